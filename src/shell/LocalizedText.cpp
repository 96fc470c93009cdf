// Rendering a localized label and keeping it up to date.
#include "shell/LocalizedText.h"

#include <exception>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"

void LocalizedText::Localize() {
  // The texts are looked up first: the first lookup of a run reads the tables and may switch the
  // language, and the font has to suit the language the text came from.
  std::string text = LocalizationKey == NONE ? "" : LocalizationManager::Localize(LocalizationKey);
  if (AdditionalText != NONE) text += " " + AdditionalText;
  if (AdditionalKey != NONE) text += LocalizationManager::Localize(AdditionalKey);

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
      .method("Localize", &LocalizedText::Localize);
  return true;
}();
}  // namespace
