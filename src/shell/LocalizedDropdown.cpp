// Rendering a dropdown's options in the current language.
#include "shell/LocalizedDropdown.h"

#include <algorithm>
#include <exception>

#include "platform/ComponentRegistry.h"
#include "platform/Dropdown.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"

void LocalizedDropdown::Localize() {
  eng::Dropdown* dropdown = GetComponent<eng::Dropdown>();
  if (!dropdown) {
    eng::Log::Warning("LocalizedDropdown on " + gameObject()->name + " has no Dropdown");
    return;
  }
  // Options beyond the keys keep their texts.
  const size_t count = std::min(dropdown->options.size(), LocalizationKeys.size());
  for (size_t i = 0; i < count; ++i) dropdown->options[i].text = LocalizationManager::Localize(LocalizationKeys[i]);
  const int selected = dropdown->value();

  // The caption needs the font of the language too (Russian has its own).
  const std::string& font = LocalizationManager::CurrentFont();
  if (eng::Text* caption = dropdown->captionText.get()) {
    if (!font.empty()) caption->setFont(font);
    if (selected >= 0 && static_cast<size_t>(selected) < LocalizationKeys.size())
      caption->setText(LocalizationManager::Localize(LocalizationKeys[selected]));
  }
  // An open list shows copies of the item: bring their texts up to date as well.
  const std::vector<eng::GameObject*> items = dropdown->items();
  for (size_t i = 0; i < items.size() && i < count; ++i) {
    eng::Text* label = nullptr;
    if (eng::Text* prototype = dropdown->itemText.get())
      if (eng::GameObject* o = items[i]->FindDeep(prototype->gameObject()->name)) label = o->GetComponent<eng::Text>();
    if (!label) label = items[i]->GetComponentInChildren<eng::Text>(true);
    if (label) label->setText(dropdown->options[i].text);
  }
  LateUpdate();
}

void LocalizedDropdown::LateUpdate() {
  eng::Dropdown* dropdown = GetComponent<eng::Dropdown>();
  if (!dropdown || !dropdown->IsExpanded()) return;
  const std::string& font = LocalizationManager::CurrentFont();
  if (font.empty()) return;
  for (eng::GameObject* item : dropdown->items())
    for (eng::Text* t : item->GetComponentsInChildren<eng::Text>(true))
      if (t->font != font) t->setFont(font);
}

namespace {
const bool registered = [] {
  eng::ComponentType<LocalizedDropdown>("LocalizedDropdown")
      .field("LocalizationKeys", &LocalizedDropdown::LocalizationKeys)
      .method("Localize", &LocalizedDropdown::Localize);
  return true;
}();
}  // namespace
