// The start-up language of the texts.
#include "shell/MultiLanguage.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "shell/LocalizationManager.h"

// Sets a fixed start-up language: Awake passes English to GetLanguage and hands the returned name
// straight to LocalizationManager.
std::string MultiLanguage::GetLanguage(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::English:
    case SystemLanguage::German:
    case SystemLanguage::Italian:
    case SystemLanguage::Portuguese:
    case SystemLanguage::Russian:
    case SystemLanguage::Spanish:
      return SystemLanguageName(language);
    default:
      eng::Log::Info("Language unrecognized");
      return "English";
  }
}

// The argument is a constant, so the switch returns from its first group and the "unrecognized"
// log line is not reached from here.
void MultiLanguage::Awake() { LocalizationManager::SetLanguage(GetLanguage(SystemLanguage::English)); }

namespace {
const bool registered = [] {
  eng::ComponentType<MultiLanguage>("MultiLanguage");
  return true;
}();
}  // namespace
