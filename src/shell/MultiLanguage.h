// Puts the texts into English the moment it is created, whatever the device language; the saved
// choice or the device language takes over when the tables are first read.
#pragma once
#include <string>

#include "platform/Component.h"
#include "shell/SystemLanguage.h"

class MultiLanguage : public eng::Component {
 public:
  // The name of one of English, German, Italian, Portuguese, Russian or Spanish; anything else is
  // logged as "Language unrecognized" and gives "English".
  static std::string GetLanguage(SystemLanguage language);

  void Awake() override;
};
