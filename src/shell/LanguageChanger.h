// The language picker: a round flag between a left and a right arrow. The player steps through the
// offered languages; the choice is applied at once and saved as "chosenLanguage".
#pragma once
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Sprite.h"
#include "shell/SystemLanguage.h"

class LanguageChanger : public eng::Component {
 public:
  // The language matched at start-up.
  SystemLanguage chosenLanguage = SystemLanguage::English;
  // The offered languages in picker order. The saved index is read back at start-up as an index
  // into LocalizationManager::LANGUAGES, so the list keeps that order.
  std::vector<SystemLanguage> availbleLanguages = {SystemLanguage::English, SystemLanguage::German,
                                                   SystemLanguage::Spanish, SystemLanguage::French,
                                                   SystemLanguage::Italian, SystemLanguage::Portuguese,
                                                   SystemLanguage::Russian};
  // One flag per language, same order.
  std::vector<eng::SpriteRef> flagSprites;
  eng::Ref<eng::Button> leftButton;
  eng::Ref<eng::Button> rightButton;
  eng::Ref<eng::Image> flag;
  int chosenIndex = 0;

  // Applies entry `index`: the language, its flag, and the saved choice.
  void SetLanguage(int index);
  void CycleRight();
  void CycleLeft();

  void Start() override;
};
