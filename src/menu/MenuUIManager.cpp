// Sliding the strip of screens, swipes, the sound icons, the bonus popup and the input blocker.
#include "menu/MenuUIManager.h"

#include <cmath>
#include <cstdlib>

#include "audio/SoundBoard.h"
#include "menu/CoinAnimator.h"
#include "menu/MenuManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Tweener.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedText.h"

using namespace eng;

// The strip's x grows by one screen width per enum step: at a width of 1080 the three positions
// are -540, 540 and 1620. SETTINGS has no place on the strip and gives NAN, so callers must test
// for it before using the result.
float MenuUIManager::StripX(MenuScreens screen, float w) {
  switch (screen) {
    case MenuScreens::INVENTORY: return -0.5f * w;
    case MenuScreens::MAIN: return 0.5f * w;
    case MenuScreens::STORE: return 1.5f * w;
    default: return NAN;
  }
}

// The cast works only while BonusName and Factions give matching entries the same number, so
// change both enums together. Letters after the first are lowered: a faction name ABC would give
// "Abc_bonus".
std::string MenuUIManager::BonusKey(Deck::BonusName bonus) {
  if (bonus == Deck::BonusName::NONE) return "Info_2";
  std::string name = ToString(static_cast<Factions>(static_cast<int>(bonus)));
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name + "_bonus";
}

MenuManager* MenuUIManager::menuManager() const { return menuManager_.get(); }

void MenuUIManager::Init(MenuManager* menu) {
  const int width = Engine::Get().screenWidth();
  // Integer pixels: a width of 1080 gives 216. It is computed here once, so Init must run before
  // swipes are judged.
  requiredDifference = width / 5;
  if (CoinAnimator* coins = GetComponent<CoinAnimator>()) coinAnimator_ = coins->ref<CoinAnimator>();
  menuManager_ = menu ? menu->ref<MenuManager>() : Ref<MenuManager>();
  // The screen the strip shows as the scene starts, so that the first swipe goes from there.
  if (GameObject* strip = screens.get()) {
    const float x = strip->transform().position().x;
    // The one-pixel tolerance absorbs float rounding. If no position matches, currScreen keeps the
    // value it had.
    for (MenuScreens s : {MenuScreens::INVENTORY, MenuScreens::MAIN, MenuScreens::STORE})
      if (std::fabs(x - StripX(s, static_cast<float>(width))) < 1.0f) currScreen = s;
  }
}

void MenuUIManager::SwitchScreen(MenuScreens screen) {
  Log::Info("Switich screen to " + ToString(screen));
  // Set before the slide begins, so a swipe made during the slide counts from the destination. It
  // is also set when there is no strip to move.
  currScreen = screen;
  GameObject* strip = screens.get();
  const float x = StripX(screen, static_cast<float>(Engine::Get().screenWidth()));
  if (!strip || std::isnan(x)) return;
  // The strip is named as the tween's target because isCurrentlySwitching asks Tweener about that
  // same object.
  Tweener::MoveX(strip, x, screenSwitchTime).SetTarget(strip);
}

// Goes down the enum, which moves the strip left. The switch goes through MenuManager rather than
// straight to this class's SwitchScreen. False means the strip is already at its end.
bool MenuUIManager::NextScreen() {
  Log::Info("Next screen");
  if (currScreen == MenuScreens::INVENTORY) return false;
  if (MenuManager* m = menuManager()) m->SwitchScreen(static_cast<MenuScreens>(static_cast<int>(currScreen) - 1));
  return true;
}

bool MenuUIManager::PreviousScreen() {
  Log::Info("Previous screen");
  if (currScreen == MenuScreens::STORE) return false;
  if (MenuManager* m = menuManager()) m->SwitchScreen(static_cast<MenuScreens>(static_cast<int>(currScreen) + 1));
  return true;
}

bool MenuUIManager::ShouldSwipe(float diff) const { return std::fabs(diff) > static_cast<float>(requiredDifference); }

bool MenuUIManager::isCurrentlySwitching() const {
  GameObject* strip = screens.get();
  return strip && Tweener::IsTweening(strip);
}

// A swipe must be more horizontal than vertical and longer than the threshold. With a threshold of
// 216, a drag from x 800 to x 500 with dy 40 gives dx 300 and calls NextScreen, so the strip
// follows the finger left.
void MenuUIManager::evaluateSwipe(Vec2 end) {
  const float dx = startDragPosition.x - end.x;
  const float dy = startDragPosition.y - end.y;
  Log::Info("dist x: " + std::to_string(dx) + ", dist y " + std::to_string(dy));
  if (std::fabs(dx) > std::fabs(dy) && ShouldSwipe(dx)) {
    if (dx < 0)
      PreviousScreen();
    else
      NextScreen();
  }
  // Cleared for rejected drags too, so each press is judged at most once.
  dragged = false;
}

void MenuUIManager::CheckForDrag() {
  // This return leaves dragged untouched, which is why HoldSwipes has to clear it.
  if (!dragAllowed || !CanDrag || swipesHeld()) return;
  if (Input::GetMouseButtonDown(0)) {
    startDragPosition = Input::mousePosition();
    dragged = true;
  }
  // If one release arrives as both mouse and touch, evaluateSwipe clears dragged here and the
  // touch branch below does not switch a second time.
  if (Input::GetMouseButtonUp(0) && dragged) evaluateSwipe(Input::mousePosition());
  if (Input::touchCount() > 0) {
    const Touch touch = Input::GetTouch(0);
    if (touch.phase == Touch::Phase::Began) {
      startDragPosition = touch.position;
      dragged = true;
    } else if (touch.phase == Touch::Phase::Ended && dragged) {
      evaluateSwipe(touch.position);
    }
  }
}

// Changes just the picture: icon 0 stands for on, icon 1 for off. With fewer than two icons the
// image stays as it is.
void MenuUIManager::SetMusicEnabled(bool enable) {
  if (Image* image = musicImage.get())
    if (musicIcons.size() >= 2) image->setSprite(musicIcons[enable ? 0 : 1]);
}

void MenuUIManager::SetEfectsEnabled(bool enable) {
  if (Image* image = effectsImage.get())
    if (effectsIcons.size() >= 2) image->setSprite(effectsIcons[enable ? 0 : 1]);
}

void MenuUIManager::ToggleBonusPopup(bool enable, Deck::BonusName bonus) {
  Text* text = bonusPopupText.get();
  if (!text) return;
  if (enable) {
    const std::string key = BonusKey(bonus);
    if (LocalizedText* label = text->GetComponent<LocalizedText>()) {
      label->LocalizationKey = key;
      // Resets whatever extra text the label carried, so that only the bonus key is shown.
      label->AdditionalText = LocalizedText::NONE;
      label->AdditionalKey = LocalizedText::NONE;
      label->Localize();
    } else {
      // A failed lookup is logged and the popup still opens, with its previous text.
      try {
        text->setText(LocalizationManager::Localize(key));
      } catch (const std::exception& e) {
        Log::Error(e.what());
      }
    }
  }
  // The popup is the text's parent object, so the text must stay its direct child in the scene.
  if (GameObject* popup = text->gameObject()->parent()) popup->SetActive(enable);
}

void MenuUIManager::ToggleInputBlocker(bool enabled) {
  // While the blocker is up nothing may slide the screens; taking it down gives the swipes back as
  // the tutorial has them (a merge must not leave the menu without swipes until the next start).
  if (enabled != blocking_) HoldSwipes(enabled);
  blocking_ = enabled;
  if (GameObject* blocker = inputBlocker.get()) blocker->SetActive(enabled);
}

// Holds are counted so that several popups can overlap: swipes held twice need two releases. A
// release at zero is ignored, which keeps the count from going negative.
void MenuUIManager::HoldSwipes(bool hold) {
  if (hold) {
    ++swipeHolds_;
  } else if (swipeHolds_ > 0) {
    --swipeHolds_;
  }
  if (hold) dragged = false;  // a press begun before the popup is no swipe
}

void MenuUIManager::PlayCoinAnimation() {
  if (CoinAnimator* coins = coinAnimator_.get()) coins->ActivateAnimation();
}

void MenuUIManager::PlayClickSound() { SoundBoard::PlaySoundEffect(SoundEffect::UI_CLICK); }

namespace {
const bool registered = [] {
  using U = MenuUIManager;
  // Runs during static initialisation. The strings are separate from the C++ names, so renaming a
  // member leaves its registered name unchanged.
  eng::ComponentType<U>("MenuUIManager")
      .field("screens", &U::screens)
      .field("screenSwitchTime", &U::screenSwitchTime)
      .field("CanDrag", &U::CanDrag)
      .field("claimAlert", &U::claimAlert)
      .field("musicIcons", &U::musicIcons)
      .field("effectsIcons", &U::effectsIcons)
      .field("musicImage", &U::musicImage)
      .field("effectsImage", &U::effectsImage)
      .field("bonusPopupText", &U::bonusPopupText)
      .field("inputBlocker", &U::inputBlocker)
      .method("NextScreen", &U::NextScreen)
      .method("PreviousScreen", &U::PreviousScreen)
      .method("ToggleInputBlocker", &U::ToggleInputBlocker)
      .method("PlayCoinAnimation", &U::PlayCoinAnimation)
      .method("PlayClickSound", &U::PlayClickSound);
  return true;
}();
}  // namespace
