// The loading line: the language's word for it and the percentage.
#include "shell/LoadingText.h"

#include <stdexcept>

#include "shell/LocalizationManager.h"

std::string LoadingText::Of(float progress) {
  // The language's own word when its table has one, else the fixed English line.
  std::string word = FALLBACK_LOADING;
  try {
    word = LocalizationManager::Localize(LOADING_KEY);
  } catch (const std::exception&) {
  }
  return word + " " + std::to_string(static_cast<int>(progress * 100)) + "%";
}

void LoadingText::Show(eng::Text* text, float progress) {
  if (!text) return;
  // Written here rather than by a localized label, so it takes the language's face itself.
  text->setFont(LocalizationManager::CurrentFont());
  text->setText(Of(progress));
}
