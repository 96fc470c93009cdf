// A label that shows the text of its key in the current language, in the font that draws that
// language, and follows every language change for as long as it lives.
#pragma once
#include <string>

#include "shell/LanguageFollower.h"

class LocalizedText : public LanguageFollower {
 public:
  static constexpr const char* NONE = "none";

  std::string LocalizationKey = NONE;  // the main text's key
  std::string AdditionalText = NONE;   // a literal appended after a blank
  std::string AdditionalKey = NONE;    // a second key's text appended directly
  bool upperCase = false;              // shown in capitals (the shop's "CLAIM")

  // Renders the label on the Text of this object; a failed lookup throws and leaves the text as it was.
  void Localize() override;
};
