// Rendering a localized label and keeping it up to date.
#include "shell/LocalizedText.h"

#include <exception>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"

namespace {
// A text missing from the tables shows its key, so that the screen still says something and the
// gap is easy to find.
std::string lookup(const std::string& key, const eng::GameObject* where) {
  try {
    return LocalizationManager::Localize(key);
  } catch (const std::exception& e) {
    eng::Log::Error("LocalizedText on " + (where ? where->name : std::string("?")) + ": " + e.what());
    return key;
  }
}
}  // namespace

void LocalizedText::Localize() {
  // The texts are looked up first: the first lookup of a run reads the tables and may switch the
  // language, and the font has to suit the language the text came from.
  std::string text = LocalizationKey == NONE ? "" : lookup(LocalizationKey, gameObject());
  if (AdditionalText != NONE) text += " " + AdditionalText;
  if (AdditionalKey != NONE) text += lookup(AdditionalKey, gameObject());
  if (upperCase) text = LocalizationManager::ToUpper(text);

  eng::Text* label = GetComponent<eng::Text>();
  if (!label) {
    eng::Log::Warning("LocalizedText on " + gameObject()->name + " has no Text to show");
    return;
  }
  const std::string& font = LocalizationManager::CurrentFont();
  if (!font.empty()) label->setFont(font);
  label->setText(text);
}

namespace {
const bool registered = [] {
  eng::ComponentType<LocalizedText>("LocalizedText")
      .field("LocalizationKey", &LocalizedText::LocalizationKey)
      .field("AdditionalText", &LocalizedText::AdditionalText)
      .field("AdditionalKey", &LocalizedText::AdditionalKey)
      .field("upperCase", &LocalizedText::upperCase)
      .method("Localize", &LocalizedText::Localize);
  return true;
}();
}  // namespace
