// The menu's presentation: slides the strip of screens, turns swipes into screen changes, shows the
// sound switches' icons, the deck-bonus info popup, the input blocker and the coin animation.
#pragma once
#include <vector>

#include "cards/Deck.h"
#include "menu/MenuScreens.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Text.h"

class CoinAnimator;
class MenuManager;

class MenuUIManager : public eng::Component {
 public:
  // The strip that carries the three screens side by side: STORE, MAIN, INVENTORY from left to right.
  eng::Ref<eng::GameObject> screens;
  // Slide duration, also the delay of several menu steps.
  float screenSwitchTime = 1;
  bool dragged = false;
  eng::Vec2 startDragPosition;
  // The screen last slid to; INVENTORY until the first switch.
  MenuScreens currScreen = MenuScreens::INVENTORY;
  // Swipes allowed by the tutorial state.
  bool dragAllowed = false;
  // The least horizontal travel of a swipe in pixels: screen width / 5.
  int requiredDifference = 0;
  // A second switch for swipes, set by the scene.
  bool CanDrag = false;
  eng::Ref<eng::GameObject> claimAlert;
  // Index 0 = on, 1 = off.
  std::vector<eng::SpriteRef> musicIcons;
  std::vector<eng::SpriteRef> effectsIcons;
  eng::Ref<eng::Image> musicImage;
  eng::Ref<eng::Image> effectsImage;
  // The deck-bonus info text; its parent object is the popup.
  eng::Ref<eng::Text> bonusPopupText;
  eng::Ref<eng::GameObject> inputBlocker;

  void Init(MenuManager* menuManager);
  void SwitchScreen(MenuScreens screen);
  bool NextScreen();
  bool PreviousScreen();
  void CheckForDrag();
  bool ShouldSwipe(float diff) const;
  bool isCurrentlySwitching() const;
  void SetMusicEnabled(bool enable);
  void SetEfectsEnabled(bool enable);
  void ToggleBonusPopup(bool enable, Deck::BonusName bonus);
  void ToggleInputBlocker(bool enabled);
  // A popup over the screens holds the swipes while it is up, so that a drag across it does not
  // slide the screens away behind it. Holds of several popups add up; each gives back its own.
  void HoldSwipes(bool hold);
  bool swipesHeld() const { return swipeHolds_ > 0; }
  void PlayCoinAnimation();
  void PlayClickSound();

  // The strip's x (window pixels) that shows a screen; the strip is pivoted at its centre.
  static float StripX(MenuScreens screen, float screenWidth);
  // The localization key of the deck-bonus info text.
  static std::string BonusKey(Deck::BonusName bonus);

  MenuManager* menuManager() const;

 private:
  void evaluateSwipe(eng::Vec2 end);
  eng::Ref<MenuManager> menuManager_;
  eng::Ref<CoinAnimator> coinAnimator_;
  bool blocking_ = false;
  int swipeHolds_ = 0;
};
