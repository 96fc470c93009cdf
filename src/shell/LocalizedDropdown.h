// The options and caption of the dropdown on the same object in the current language: option i
// shows the text of key i. Follows every language change, like LocalizedText.
#pragma once
#include <string>
#include <vector>

#include "shell/LanguageFollower.h"

class LocalizedDropdown : public LanguageFollower {
 public:
  std::vector<std::string> LocalizationKeys;

  // Renders the options; a failed lookup throws and leaves the rest as it was.
  void Localize() override;

  // The open list is built from the scene file's item, so its copies get the font here.
  void LateUpdate() override;
};
