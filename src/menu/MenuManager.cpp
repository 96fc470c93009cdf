// The menu's start-up order, gold, name popup, sound switches, arena choice, screen routing and the
// play button.
#include "menu/MenuManager.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "audio/SoundBoard.h"
#include "board/ArenaManager.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "collection/InventoryManager.h"
#include "menu/ArenaSelector.h"
#include "menu/CoinAnimator.h"
#include "menu/MenuUIManager.h"
#include "menu/Pack.h"
#include "menu/PackAnimator.h"
#include "menu/RewardManager.h"
#include "menu/ShopReward.h"
#include "menu/TimeComparator.h"
#include "platform/Application.h"
#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/Input.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Tweener.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedText.h"
#include "tutorial/TutorialManager.h"

using namespace eng;

namespace {
// Runs the main menu: it owns the player data and passes gold, stars, cards, the arena choice and
// screen changes on to the screens and labels that show them. Start sets up the sound and the
// player data and then calls Init, whose steps build on each other; after that the buttons drive
// the menu. AddGold and AddStars change the data and refresh the labels in one go, and changes
// that belong together are saved in one PrefsStore transaction. Find returns the running menu from
// the reference kept here.
eng::Ref<MenuManager> liveMenu;


// A key whose lookup throws is logged and shown as it stands, so one missing text does not stop
// the menu.
std::string localized(const std::string& key) {
  try {
    return LocalizationManager::Localize(key);
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return key;
  }
}

// The face that draws every character of a typed name: the game's own, or the one with Cyrillic.
std::string fontFor(const std::string& name) {
  return Font::HasGlyphs(LocalizationManager::NORMAL_FONT, name) ? LocalizationManager::NORMAL_FONT
                                                                 : LocalizationManager::RUSSIAN_FONT;
}

// Binds a button to a member function of the menu. A null button is ignored, and the listener
// looks the menu up again at each tap, so a tap that comes after the menu is gone does nothing.
template <class F>
void onClick(Button* button, MenuManager* menu, F handler) {
  if (!button) return;
  Ref<MenuManager> self = menu->ref<MenuManager>();
  button->onClick.AddListener([self, handler] {
    if (MenuManager* m = self.get()) (m->*handler)();
  });
}
}  // namespace

std::string ToString(MenuScreens screen) {
  switch (screen) {
    case MenuScreens::INVENTORY: return "INVENTORY";
    case MenuScreens::MAIN: return "MAIN";
    case MenuScreens::STORE: return "STORE";
    case MenuScreens::SETTINGS: return "SETTINGS";
  }
  // Reached only by a value outside the four screens, which is then logged as its number.
  return std::to_string(static_cast<int>(screen));
}

// Null until a menu's Start has run, so the result has to be checked.
MenuManager* MenuManager::Find() { return liveMenu.get(); }

void MenuManager::Start() {
  liveMenu = ref<MenuManager>();
  Engine::Get().setTargetFrameRate(TARGET_FRAME_RATE);
  Input::multiTouchEnabled = false;

  // The player data has to exist before Init, which reads the stars, the name, the deck and the
  // gold from it without a check.
  playerData = std::make_unique<PlayerData>(true);
  MenuUIManager* ui = uiManager.get();
  if (ui) ui->Init(this);

  // A missing key reads as 1, so the music, like the effects below, is on until a saved setting
  // says otherwise.
  const int music = PrefsStore::GetInt(SoundBoard::MUSIC_ENABLED_KEY, 1);
  Log::Info("Music enabled:" + std::to_string(music));
  SoundBoard::SetMenuMusic();
  if (music == 1) {
    SoundBoard::SetMenuMusic();
    SoundBoard::ToggleMusic(true);
    SoundBoard::musicEnabled = true;
  }
  if (ui) ui->SetMusicEnabled(music == 1);

  const int sound = PrefsStore::GetInt(SoundBoard::SOUND_ENABLED_KEY, 1);
  SoundBoard::ToggleEffects(sound == 1);
  SoundBoard::soundEnabled = sound == 1;
  if (ui) ui->SetEfectsEnabled(sound == 1);

  Init();
}

// The order matters. UnlockArenas has to count before ChooseArena compares an arena with that
// count, and initPacksScreen looks up the star track and its bar, which initRewardTrack and
// initStarsBar then use.
void MenuManager::Init() {
  TimeComparator timer;
  timer.PrintTimeCheckpoint("playerData");

  MenuUIManager* ui = uiManager.get();
  // Only the beginning of the stored list is tested: a value that starts with True hides the
  // alert, whatever the later entries say.
  if (PrefsStore::GetString("shopClaims", "False,False,False").rfind("True", 0) == 0 && ui)
    if (GameObject* alert = ui->claimAlert.get()) alert->SetActive(false);

  chooseTutorialPhase();
  initMainButtons();
  initNamePopup();
  timer.PrintTimeCheckpoint("UIManager, tutorialACtive, initMainButtons");

  UnlockArenas();
  const int saved = ArenaManager::SelectedArena(-1);
  if (saved >= 0) {
    // ChooseArena(true) moves one arena to the right, so starting one below the saved arena lands
    // on it: a saved 2 becomes 1 and then 2 again. A saved 0 starts from -1, a case that
    // ChooseArena handles.
    chosenArena = saved - 1;
    ChooseArena(true);
  }

  menuButtons.clear();
  // The order has to match the numbers of MenuScreens, as colourBottomButtons compares an index in
  // this list with the screen. The null in the middle stands for the main button, which is found
  // by its path.
  for (Button* b : {rightButton.get(), static_cast<Button*>(nullptr), leftButton.get()}) {
    // The size tells the placeholder from a missing side button. A picture that is not found still
    // gets an empty reference, so the indices of the others do not shift.
    if (!b && menuButtons.size() == 1) {
      GameObject* middle = SceneManager::Find(MIDDLE_BUTTON_PATH);
      Image* image = middle ? middle->GetComponent<Image>() : nullptr;
      menuButtons.push_back(image ? image->ref<Image>() : Ref<Image>());
      continue;
    }
    Image* image = b ? b->GetComponent<Image>() : nullptr;
    menuButtons.push_back(image ? image->ref<Image>() : Ref<Image>());
  }
  if (ui) colourBottomButtons(ui->currScreen);

  initPacksScreen();

  timer.PrintTimeCheckpoint("Before initDeckPanel");
  InitDeckPanel();
  timer.PrintTimeCheckpoint("After initDeckPanel");

  // The deck and the collection are in place from here on, so the cover can go.
  if (GameObject* cover = blinkCoverImage.get()) cover->SetActive(false);
  // This comes after the shopClaims test and overrides it: once the reset time has passed, the
  // alert shows even if the stored list starts with True.
  if (playerData->ShopResetTimePassed() && ui)
    if (GameObject* alert = ui->claimAlert.get()) alert->SetActive(true);

  initRewardTrack();
  // Adding 0 leaves the balance as it is; the call is there to fill the gold labels.
  AddGold(0, false);
  initStarsBar();

  timer.PrintTimeCheckpoint("rewardManager, arena, packScreens");
  Log::Info("==== MENU INITIALIZED =====");
}

// Starts the phase for the first tutorial step not yet reached, in the order match, reward, merge,
// shop, pack. Dragging between the screens is off while the tutorial is active and is allowed
// again when the star count ends it or when the callback of the PACK phase runs.
void MenuManager::chooseTutorialPhase() {
  MenuUIManager* ui = uiManager.get();
  TutorialManager* tutorial = tutorialManager.get();
  if (!tutorial || !tutorial->isActive()) {
    if (ui) ui->dragAllowed = true;
    return;
  }
  if (ui) ui->dragAllowed = false;
  // Two stars or more end the tutorial. The stage and the checkpoint are saved in one transaction,
  // so a kill cannot leave one without the other.
  if (playerData->stars >= 2) {
    PrefsStore::Transaction tx;
    PrefsStore::SetInt(TutorialManager::STAGE_KEY, TutorialManager::FINAL_STAGE);
    tutorial->SetCheckpoint(TutorialCheckpoint::ALL);
    tx.Commit();
    if (ui) ui->dragAllowed = true;
  }
  if (tutorial->SkipFirstMatch) PrefsStore::SetInt(TutorialManager::COMPLETED_KEY, 1);

  // The callbacks below run later, when these objects may be gone, so they hold references and
  // look each object up again.
  Ref<TutorialManager> t = tutorial->ref<TutorialManager>();
  Ref<MenuUIManager> u = ui ? ui->ref<MenuUIManager>() : Ref<MenuUIManager>();
  const float switchTime = ui ? ui->screenSwitchTime : 1.0f;
  if (!tutorial->tutorialGameCompleted()) {
    tutorial->ActivateTutorial(TutorialPhase::PLAY);
  } else if (!tutorial->IsCheckPointReached(TutorialCheckpoint::REWARD)) {
    // The checkpoint is set by the callback and not here. Until that has run, the next start of
    // the menu comes back to this branch.
    tutorial->ActivateTutorial(TutorialPhase::CLAIM_STAR, [t] {
      if (TutorialManager* m = t.get()) m->SetCheckpoint(TutorialCheckpoint::REWARD);
    });
  } else if (!tutorial->IsCheckPointReached(TutorialCheckpoint::MERGE)) {
    tutorial->ActivateTutorial(TutorialPhase::EDIT_DECK);
  } else if (!tutorial->IsCheckPointReached(TutorialCheckpoint::SHOP)) {
    Log::Info("Checkpoint " + ToString(TutorialCheckpoint::SHOP) + " not reached yet");
    // Three phases run as a chain, SHOP, WELCOME and CLAIM_DAILY, each started from the callback
    // of the one before. The checkpoint is set after the last of them, so a chain broken off
    // halfway starts again from SHOP.
    tutorial->ActivateTutorial(TutorialPhase::SHOP, [t, switchTime] {
      TutorialManager* m = t.get();
      if (!m) return;
      m->ActivateTutorial(
          TutorialPhase::WELCOME,
          [t] {
            TutorialManager* m2 = t.get();
            if (!m2) return;
            m2->ActivateTutorial(TutorialPhase::CLAIM_DAILY, [t] {
              if (TutorialManager* m3 = t.get()) m3->SetCheckpoint(TutorialCheckpoint::SHOP);
            });
          },
          switchTime);
    });
  } else if (!tutorial->IsCheckPointReached(TutorialCheckpoint::PACK)) {
    tutorial->ActivateTutorial(TutorialPhase::SHOP);
    Button* store = leftButton.get();
    // The store button takes no taps until the delayed call below turns it on again and starts the
    // PACK phase.
    if (store) store->setInteractable(false);
    Ref<Button> storeRef = store ? store->ref<Button>() : Ref<Button>();
    Tweener::DelayedCall(
        switchTime,
        [storeRef, t, u] {
          if (Button* b = storeRef.get()) b->setInteractable(true);
          Log::Info("delayed call");
          if (TutorialManager* m = t.get())
            m->ActivateTutorial(TutorialPhase::PACK, [u] {
              if (MenuUIManager* ui2 = u.get()) ui2->dragAllowed = true;
            });
        },
        gameObject());
  } else {
    Log::Info("Tutorial should be inactive by now");
  }
}

void MenuManager::initMainButtons() {
  onClick(playButton.get(), this, &MenuManager::PlayGame);
  onClick(rightButton.get(), this, &MenuManager::OpenInventory);
  // The middle button is looked up by its path, as Init does for its picture; the other three come
  // from fields.
  GameObject* middle = SceneManager::Find(MIDDLE_BUTTON_PATH);
  onClick(middle ? middle->GetComponent<Button>() : nullptr, this, &MenuManager::OpenMain);
  onClick(leftButton.get(), this, &MenuManager::OpenStore);
}

void MenuManager::OpenInventory() {
  SwitchScreen(MenuScreens::INVENTORY);
  openCollection();
  TutorialManager* tutorial = tutorialManager.get();
  // With the tutorial active, the upgrade phase starts after the slide instead of the scrolling
  // being enabled. Invoke finds ActivateUpgradeTutorial by the name registered at the end of the
  // file, so the two spellings have to agree.
  const bool active = tutorial && tutorial->isActive();
  if (active)
    Invoke("ActivateUpgradeTutorial", uiManager ? uiManager->screenSwitchTime : 1.0f);
  else
    enableCollectionScroll();
  Log::Info(std::string(active ? "True" : "False") + " should be active");
}

void MenuManager::OpenMain() { SwitchScreen(MenuScreens::MAIN); }
void MenuManager::OpenStore() { SwitchScreen(MenuScreens::STORE); }

// Null when the panel, its Icon child or the text is missing. Inactive children are searched as
// well.
Text* MenuManager::nameText() const {
  GameObject* panel = playerInfoPanel.get();
  GameObject* icon = panel ? panel->Find("Icon") : nullptr;
  return icon ? icon->GetComponentInChildren<Text>(true) : nullptr;
}

void MenuManager::showName(const std::string& name) {
  if (Text* label = nameText()) {
    label->setText(name);
    label->setFont(fontFor(name));
  }
}

// The controls are taken by their position under the popup's first child: 0 is the input field, 1
// confirms and 2 cancels. Putting them in another order in the scene would give the taps to the
// wrong handlers.
void MenuManager::initNamePopup() {
  showName(playerData->name);
  GameObject* panel = playerInfoPanel.get();
  GameObject* open = panel ? panel->Find("Button") : nullptr;
  onClick(open ? open->GetComponent<Button>() : nullptr, this, &MenuManager::OpenNamePopup);
  GameObject* popup = inputPopup.get();
  GameObject* body = popup && popup->childCount() > 0 ? popup->child(0) : nullptr;
  // The name and the button that opens the popup are already set up here, so a popup with missing
  // parts costs only its confirm and cancel buttons.
  if (!body || body->childCount() < 3) {
    Log::Warning("MenuManager: the name popup needs an input field, a confirm and a cancel button");
    return;
  }
  onClick(body->child(1)->GetComponent<Button>(), this, &MenuManager::ConfirmName);
  onClick(body->child(2)->GetComponent<Button>(), this, &MenuManager::CancelName);
}

// Each opening fills the field with the current name, so text that was typed and then cancelled
// does not come back.
void MenuManager::OpenNamePopup() {
  GameObject* popup = inputPopup.get();
  if (!popup) return;
  GameObject* body = popup->childCount() > 0 ? popup->child(0) : nullptr;
  if (InputField* field = body && body->childCount() > 0 ? body->child(0)->GetComponent<InputField>() : nullptr)
    field->setText(playerData->name);
  popup->SetActive(true);
}

void MenuManager::CancelName() {
  if (GameObject* popup = inputPopup.get()) popup->SetActive(false);
}

// Gives back the old name when the typed one is empty or all white space; all_of is true for an
// empty string, so that case needs no test of its own. Any other text is taken as typed, with
// spaces at its ends kept.
std::string MenuManager::AcceptedName(const std::string& typed, const std::string& oldName) {
  // The unsigned char matters: the bytes of a non-ASCII letter can be negative as plain char, and
  // isspace is undefined for such values.
  const bool blank = std::all_of(typed.begin(), typed.end(), [](unsigned char c) { return std::isspace(c); });
  return blank ? oldName : typed;
}

void MenuManager::ConfirmName() {
  GameObject* popup = inputPopup.get();
  if (!popup) return;
  GameObject* body = popup->childCount() > 0 ? popup->child(0) : nullptr;
  InputField* field = body && body->childCount() > 0 ? body->child(0)->GetComponent<InputField>() : nullptr;
  // The popup closes even when the input field is missing, so the player is not stuck in it.
  popup->SetActive(false);
  if (!field) return;
  const std::string name = AcceptedName(field->text(), playerData->name);
  showName(name);
  // An unchanged name is not written again.
  if (name != playerData->name) playerData->ChangeName(name);
}

// Puts deck card i into slot i, sorts the owned cards and then fills the collection. The sort has
// to come before initCollection, which adds the cards in the order of that list.
void MenuManager::InitDeckPanel() {
  deckSlots.clear();
  if (GameObject* panel = deckPanel.get())
    for (CardSlot* slot : panel->GetComponentsInChildren<CardSlot>(true)) deckSlots.push_back(slot->ref<CardSlot>());
  const auto& deck = playerData->activeDeckCards;
  for (int i = 0; i < Deck::DECK_SIZE && i < static_cast<int>(deck.size()); ++i) {
    Card* card = deck[i].get();
    if (!card) continue;
    // Three cases end here: the card that marks an empty place, a deck longer than the list of
    // slots, and a slot that no longer exists.
    if (card->GetId() == Card::EMPTY_ID || i >= static_cast<int>(deckSlots.size()) || !deckSlots[i]) {
      // An empty deck place: its card object is never shown.
      if (GameObject* o = card->gameObject()) o->SetActive(false);
      continue;
    }
    deckSlots[i]->InsertCard(card);
  }
  // Highest rarity first; equal rarities keep their order.
  std::stable_sort(playerData->ownedCards.begin(), playerData->ownedCards.end(),
                   [](const Ref<Card>& a, const Ref<Card>& b) {
                     // A missing card counts as -1 and so goes behind the real ones: levels 2,
                     // null, 3 become 3, 2, null.
                     const int ra = a ? static_cast<int>(a->GetLevel()) : -1;
                     const int rb = b ? static_cast<int>(b->GetLevel()) : -1;
                     return ra > rb;
                   });
  initCollection();
}

// The owned cards without those in the active deck, in the order of ownedCards. Cards are compared
// as objects and not by id, so a second copy of a deck card is still listed.
std::vector<Card*> MenuManager::collectionCards() const {
  std::vector<Card*> out;
  const auto& deck = playerData->activeDeckCards;
  for (const Ref<Card>& owned : playerData->ownedCards) {
    Card* card = owned.get();
    if (!card) continue;
    const bool inDeck = std::any_of(deck.begin(), deck.end(), [card](const Ref<Card>& d) { return d.get() == card; });
    if (!inDeck) out.push_back(card);
  }
  return out;
}

// A negative amount pays, as in buyPack, and 0 only refreshes. The labels are written from the
// balance after the change, so they show what the player data holds.
void MenuManager::AddGold(int gold, bool doAnimation) {
  playerData->AddGold(gold);
  if (doAnimation && uiManager) uiManager->PlayCoinAnimation();
  const std::string shown = std::to_string(playerData->gold) + "<sprite=1>";
  if (Text* t = storeGoldText.get()) t->setText(shown);
  if (Text* t = mainGoldText.get()) t->setText(shown);
  updateCollectionGold(playerData->gold);
}

// Gives 0 as long as Start has not created the player data.
int MenuManager::GetCurrentGold() const { return playerData ? playerData->gold : 0; }

// With modifyPlayerData false the card goes into the collection grid but is not added to the
// player's owned cards.
void MenuManager::AddCard(Card* card, bool modifyPlayerData) {
  addToCollection(card);
  if (modifyPlayerData) playerData->AddOwnedCard(card);
}

bool MenuManager::settingsShown() const {
  GameObject* panel = settingsPanel.get();
  return panel && panel->activeSelf();
}

// Shows the chosen screen at once and hides the others only after the slide, so that both can be
// seen while they move. The call is ignored while a slide is running or the settings panel is
// open.
void MenuManager::SwitchScreen(MenuScreens screen) {
  MenuUIManager* ui = uiManager.get();
  if ((ui && ui->isCurrentlySwitching()) || settingsShown()) return;
  if (screen != MenuScreens::INVENTORY) leaveCollection();
  Log::Info("PICKING :" + ToString(screen));

  const float delay = ui ? ui->screenSwitchTime : 1.0f;
  for (size_t i = 0; i < menuScreens.size(); ++i) {
    GameObject* o = menuScreens[i].get();
    if (!o) continue;
    // The place in menuScreens is the number of the screen, so the list has to be filled in the
    // order of MenuScreens.
    if (static_cast<int>(i) == static_cast<int>(screen)) {
      o->SetActive(true);
      continue;
    }
    Ref<GameObject> hide = o->ref();
    Ref<MenuManager> self = ref<MenuManager>();
    const bool inventoryChosen = screen == MenuScreens::INVENTORY;
    Tweener::DelayedCall(
        delay,
        [hide, self, inventoryChosen] {
          if (GameObject* h = hide.get()) h->SetActive(false);
          // This can run once for each screen being hidden; the repeats ask the collection for the
          // same state again.
          if (inventoryChosen)
            if (MenuManager* m = self.get()) m->collectionShown();
        },
        o);
  }

  if (screen == MenuScreens::MAIN && playerData->ShopResetTimePassed() && ui)
    if (GameObject* alert = ui->claimAlert.get()) alert->SetActive(true);
  // SETTINGS takes no part in the slide or in the colouring of the bottom buttons.
  if (screen == MenuScreens::SETTINGS) return;
  if (ui) ui->SwitchScreen(screen);
  colourBottomButtons(screen);
  if (screen == MenuScreens::STORE) openShop();
}

// The place in menuButtons is compared with the screen's number. A screen with no button there
// leaves all of them in the unchosen colour.
void MenuManager::colourBottomButtons(MenuScreens screen) {
  for (size_t i = 0; i < menuButtons.size(); ++i)
    if (Image* image = menuButtons[i].get())
      image->setColor(static_cast<int>(i) == static_cast<int>(screen) ? chosenButtonColor : otherButtonColor);
}

void MenuManager::ToggleSettings() {
  if (GameObject* panel = settingsPanel.get()) panel->SetActive(!panel->activeSelf());
}

// Flips the flag in SoundBoard, which holds the current state, and passes the new value on to the
// switch on screen and to the music itself. ToggleSound does the same for the effects.
void MenuManager::ToggleMusic() {
  const bool enabled = !SoundBoard::musicEnabled;
  SoundBoard::musicEnabled = enabled;
  Log::Info(std::string("MusicEnabled: ") + (enabled ? "True" : "False") + "   " +
            (SoundBoard::musicEnabled ? "True" : "False"));
  if (uiManager) uiManager->SetMusicEnabled(enabled);
  SoundBoard::ToggleMusic(enabled);
}

void MenuManager::ToggleSound() {
  const bool enabled = !SoundBoard::soundEnabled;
  SoundBoard::soundEnabled = enabled;
  if (uiManager) uiManager->SetEfectsEnabled(enabled);
  SoundBoard::ToggleEffects(enabled);
}

// The popup gets the bonus that the collection has at this moment, or NONE without a collection.
void MenuManager::ShowBonusPopup() {
  if (uiManager) uiManager->ToggleBonusPopup(true, collectionBonus());
}

void MenuManager::HideBonusPopup() {
  if (uiManager) uiManager->ToggleBonusPopup(false, Deck::BonusName::NONE);
}

void MenuManager::ActivateUpgradeTutorial() {
  if (TutorialManager* t = tutorialManager.get()) t->ActivateTutorial(TutorialPhase::UPGRADE, nullptr, 0);
}

void MenuManager::PlayGame() {
  // The size has to be tested as well, because all_of is true for an empty list and a panel
  // without slots would pass as a full deck.
  const bool full = deckSlots.size() >= static_cast<size_t>(Deck::DECK_SIZE) &&
                    std::all_of(deckSlots.begin(), deckSlots.end(), [](const Ref<CardSlot>& s) {
                      return s && !s->IsEmpty();
                    });
  if (!full) {
    Log::Warning("DECK NOT FULL");
    showDeckNotFull();
    return;
  }
  // ChooseArena stores the same key, but Init calls it only when an arena was already saved, so
  // the value is written here too.
  PrefsStore::SetInt("mapSelected", chosenArena);
  SceneManager::LoadScene(GAME_SCENE);
}

void MenuManager::showDeckNotFull() {
  GameObject* notice = deckNotFullNotice.get();
  if (!notice) return;
  // A second tap while the notice is fading stops that fade and shows it at full strength again,
  // for the whole NOTICE_SECONDS.
  Tweener::Kill(notice);
  notice->SetActive(true);
  CanvasGroup* group = notice->GetComponent<CanvasGroup>();
  if (group) group->alpha = 1;
  Ref<GameObject> n = notice->ref();
  Tweener::Fade(notice, 0, NOTICE_FADE)
      .SetDelay(NOTICE_SECONDS)
      .SetTarget(notice)
      .OnComplete([n] {
        if (GameObject* o = n.get()) {
          o->SetActive(false);
          if (CanvasGroup* g = o->GetComponent<CanvasGroup>()) g->alpha = 1;
        }
      });
}

// ---- Arena choice ----

int MenuManager::ArenaThreshold(int arena) {
  // An arena below 0 needs no stars, and one past the end gets the threshold of LAST_ARENA, so the
  // table is not read beyond that index.
  if (arena < 0) return 0;
  return ARENA_THRESHOLDS[std::min(arena, LAST_ARENA)];
}

// Counts the thresholds the player has reached: with 0, 10 and 30 in the table, 12 stars open 2
// arenas. It adds to unlockedArenas instead of setting it, so it must run just once for each menu;
// Init does that.
void MenuManager::UnlockArenas() {
  for (int threshold : ARENA_THRESHOLDS)
    if (playerData->stars >= threshold) ++unlockedArenas;
}

// Moves the choice one arena to the right or left, then redraws the card, the play button and the
// labels for it. An unlock that has not been shown yet overrides the step and jumps to the newest
// arena.
void MenuManager::ChooseArena(bool right) {
  // The arena whose unlock was shown and the chosen arena are saved together.
  PrefsStore::Transaction tx;
  Log::Info(" SelectedArena: " + std::to_string(chosenArena) + " ,Unlocked arena: " + std::to_string(unlockedArenas));
  auto show = [](const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
  };
  if (right) {
    show(leftArrow, true);
    // At LAST_ARENA a step to the right changes nothing. Arriving at 0 from the left happens only
    // from the -1 that Init sets, and as nothing lies to the left of 0 the arrow goes off again.
    if (chosenArena <= LAST_ARENA - 1) {
      ++chosenArena;
      if (chosenArena == 0) show(leftArrow, false);
    }
    if (chosenArena == LAST_ARENA) show(rightArrow, false);
  } else {
    show(rightArrow, true);
    if (chosenArena >= 1) --chosenArena;
    if (chosenArena == 0) show(leftArrow, false);
    if (chosenArena == LAST_ARENA) show(rightArrow, false);
  }

  ArenaSelector* selector = arenaSelector.get();
  bool unlocking = false;
  const int newest = unlockedArenas - 1;
  // With 3 arenas unlocked, newest is 2. A stored 1 is smaller, so the choice jumps to 2 and the
  // animation plays; 2 is then stored, and later calls take the other branch until another arena
  // opens.
  if (PrefsStore::GetInt("seenArenaUnlocked", 0) < newest) {
    chosenArena = newest;
    PrefsStore::SetInt("seenArenaUnlocked", newest);
    if (selector) selector->UnlockArenaAnimation();
    unlocking = true;
    show(leftArrow, true);
    if (chosenArena == LAST_ARENA) show(rightArrow, false);
    else show(rightArrow, true);
  } else if (selector) {
    selector->HideShine();
  }

  const Arena arena = ArenaManager::GetArena(chosenArena);
  if (selector) selector->ShowMinimap(arena);
  if (Image* ground = arenaGround.get())
    if (chosenArena >= 0 && chosenArena < static_cast<int>(arenaGrounds.size())) ground->setSprite(arenaGrounds[chosenArena]);

  Button* play = playButton.get();
  Text* playText = play ? play->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
  LocalizedText* playLabel = playText ? playText->GetComponent<LocalizedText>() : nullptr;
  // Arenas count from 0, so with 2 unlocked, 0 and 1 can be played and 2 is locked.
  if (chosenArena < unlockedArenas) {
    // During an unlock the lock has to stay visible, as the running animation fades it out and
    // switches it off itself.
    if (selector && !unlocking) selector->ToggleArenaLock(false);
    if (selector) selector->ToggleMinimap(true);
    if (play) play->setInteractable(true);
    if (playText) playText->setText(localized("play"));
    // NONE clears the star count and the second key that a locked arena may have left in the
    // label, or Localize would add them to the play text.
    if (playLabel) {
      playLabel->LocalizationKey = "play";
      playLabel->AdditionalText = LocalizedText::NONE;
      playLabel->AdditionalKey = LocalizedText::NONE;
    }
  } else {
    // For a locked arena the play button cannot be tapped and tells the player how many stars are
    // needed. The label gets the same text in parts, two keys with the number between them, so
    // that it can be put together again in another language.
    const std::string threshold = std::to_string(ArenaThreshold(chosenArena));
    if (selector) selector->ToggleArenaLock(true);
    if (selector) selector->ToggleMinimap(false);
    if (play) play->setInteractable(false);
    if (playText) playText->setText(localized("get") + " " + threshold + " <sprite=0> \n" + localized("to_unlock"));
    if (playLabel) {
      playLabel->LocalizationKey = "get";
      playLabel->AdditionalText = threshold + " <sprite=0> \n";
      playLabel->AdditionalKey = "to_unlock";
    }
  }

  if (Text* t = arenaText.get()) {
    t->setText(localized("arena") + " " + std::to_string(chosenArena + 1));
    if (LocalizedText* label = t->GetComponent<LocalizedText>()) label->AdditionalText = std::to_string(chosenArena + 1);
  }
  if (Text* t = arenaWinBonusText.get()) {
    const std::string bonus = std::to_string(ArenaManager::GetWinBonus(chosenArena)) + "<sprite=1>";
    t->setText(localized("win") + ": " + bonus);
    if (LocalizedText* label = t->GetComponent<LocalizedText>()) label->AdditionalText = bonus;
  }
  // The labels render what was just set, so a later language change shows the same texts.
  for (Text* t : {playText, arenaText.get(), arenaWinBonusText.get()})
    if (LocalizedText* label = t ? t->GetComponent<LocalizedText>() : nullptr) label->Localize();

  PrefsStore::SetInt("mapSelected", chosenArena);
  tx.Commit();
}

// The drag check runs every frame. The n key for gold and the s key for a star work only when
// Application reports a development run.
void MenuManager::Update() {
  if (Application::isDev()) {
    if (Input::GetKeyDown("n")) AddGold(DEV_GOLD, true);
    if (Input::GetKeyDown("s")) AddStars(1);
  }
  if (MenuUIManager* ui = uiManager.get()) ui->CheckForDrag();
}

// ---- Calls into the screens built by the collection, the store and the star track ----

void MenuManager::initCollection() {
  InventoryManager* collection = inventoryManager.get();
  if (!collection) {
    // Without a collection screen the cards have no place to go, so their objects are hidden and
    // the rest of the start-up goes on.
    Log::Error("the menu has no collection screen");
    for (Card* card : collectionCards())
      if (GameObject* o = card->gameObject()) o->SetActive(false);
    return;
  }
  collection->SetDeckSlots(deckSlots);
  collection->Init();
  {
    // Every card goes into the grid and the list is saved after each one; all of it lands
    // together, so a kill during the start-up never leaves a list missing the later cards.
    PrefsStore::Transaction tx;
    for (Card* card : collectionCards()) {
      collection->AddItem(card);
      collection->SaveChanges();
    }
    // A failed save is logged and nothing more; the cards are already in the grid and the menu
    // carries on with them.
    if (!tx.Commit()) Log::Error("the collection could not be saved at start-up");
  }
  collection->ScrollToTop();
  for (size_t i = 0; i < static_cast<size_t>(Deck::DECK_SIZE) && i < collection->inventorySlots.size(); ++i)
    if (CardSlot* slot = collection->inventorySlots[i].get()) slot->SetBoundsToZero();
  collection->SortInventory();
}

void MenuManager::updateCollectionGold(int gold) {
  if (InventoryManager* c = inventoryManager.get()) c->UpdateGold(gold);
}

void MenuManager::addToCollection(Card* card) {
  if (InventoryManager* c = inventoryManager.get()) c->AddItem(card);
}

// SwitchScreen calls this for each target but the inventory. It closes the card popup, scrolls
// back to the top and gives TurnOffLayoutGroups the opposite of the value that openCollection
// passes.
void MenuManager::leaveCollection() {
  InventoryManager* c = inventoryManager.get();
  if (!c) return;
  c->CloseChosenCardPopup();
  c->ScrollToTop();
  c->TurnOffLayoutGroups(false);
}

// Called when the slide to the inventory is over, from the delayed call in SwitchScreen.
void MenuManager::collectionShown() {
  if (InventoryManager* c = inventoryManager.get()) c->TurnOffLayoutGroups(true);
}

void MenuManager::openShop() {
  if (ShopReward* shop = shopReward.get()) shop->Init(playerData.get(), this);
}

// The cards are sorted at each opening, since AddCard may have put new ones into the grid since
// the last time.
void MenuManager::openCollection() {
  InventoryManager* c = inventoryManager.get();
  if (!c) return;
  c->ActivateInventoryLayout();
  // Laid out from the first frame of the slide in, so cards added meanwhile never show unplaced.
  c->TurnOffLayoutGroups(true);
  c->SortInventory();
}

void MenuManager::enableCollectionScroll() {
  if (InventoryManager* c = inventoryManager.get()) c->ToggleSroll(true);
}

Deck::BonusName MenuManager::collectionBonus() const {
  InventoryManager* c = inventoryManager.get();
  return c ? c->activeBonus : Deck::BonusName::NONE;
}

// ---- Star track, packs, shop (store) ----

void MenuManager::findStoreParts() {
  // The store's parts are looked up by their scene paths. One that is already set is kept, and one
  // that is not found stays empty, which the methods using it check for.
  auto at = [](const char* path) { return SceneManager::Find(path); };
  if (!rewardManager)
    if (GameObject* o = at(STAR_TRACK_PATH))
      if (auto* r = o->GetComponent<RewardManager>()) rewardManager = r->ref<RewardManager>();
  if (!starsFill)
    if (GameObject* o = at((std::string(STAR_TRACK_PATH) + "/Bar/Fill").c_str())) starsFill = o->ref();
  if (!starsFillText)
    if (GameObject* o = at((std::string(STAR_TRACK_PATH) + "/Bar/Text").c_str()))
      if (auto* t = o->GetComponent<Text>()) starsFillText = t->ref<Text>();
  if (!shopReward)
    if (GameObject* o = at(SHOP_PATH))
      if (auto* s = o->GetComponent<ShopReward>()) shopReward = s->ref<ShopReward>();
  if (!packAnimator)
    if (GameObject* o = at((std::string(STORE_POPUPS_PATH) + "/PackOpening").c_str()))
      if (auto* a = o->GetComponent<PackAnimator>()) packAnimator = a->ref<PackAnimator>();
  if (packSlots.empty())
    for (int i = 0; i < PACK_COUNT; ++i)
      if (GameObject* o = at((std::string(PACKS_PATH) + "/Pack" + std::to_string(i)).c_str())) packSlots.push_back(o->ref());
  if (packInfoPopups.empty())
    for (int i = 0; i < PACK_COUNT; ++i)
      if (GameObject* o = at((std::string(STORE_POPUPS_PATH) + "/PackInfo" + std::to_string(i)).c_str()))
        packInfoPopups.push_back(o->ref());
}

// Counts the stars since the current tier began and wraps at LATER_PASS_STARS: if that were 50,
// then 130 stars with a tier begun at 70 would give 60 % 50 = 10. Without player data or a star
// track it is 0.
int MenuManager::starsProgress() const {
  const RewardManager* r = rewardManager.get();
  if (!playerData || !r) return 0;
  // The remainder keeps the sign of the stars, as a count of stars since the tier began.
  return (playerData->stars - r->currStars()) % RewardManager::LATER_PASS_STARS;
}

// Changes the star count and then refreshes the label, the claim and the bar from the new total.
// Adding 0 only refreshes, which is how initStarsBar fills the bar at the start.
void MenuManager::AddStars(int stars) {
  playerData->AddStars(stars);
  if (Text* t = starsText.get()) t->setText(std::to_string(playerData->stars) + "<sprite=0>");
  RewardManager* r = rewardManager.get();
  if (!r) return;
  const int progress = starsProgress();
  const int target = r->targetStars();
  // Reaching the target exactly is enough. This method only switches the claim on; it does not
  // take it back.
  if (progress >= target) {
    Log::Info("Claim");
    r->SetClaimAvailable(true);
  }
  if (Text* t = starsFillText.get()) t->setText(std::to_string(progress) + "/" + std::to_string(target));
  // Progress 3 of 4 scales the bar to 0.75. A target of 0 counts as full, which avoids a division
  // by zero, and negative progress is held at an empty bar.
  if (GameObject* fill = starsFill.get()) {
    // The bar stops at full: more stars than the target still read as a full bar.
    const float share = target > 0 ? static_cast<float>(progress) / static_cast<float>(target) : 1.0f;
    fill->transform().localScale.x = std::clamp(share, 0.0f, 1.0f);
  }
}

void MenuManager::initStarsBar() {
  AddStars(0);
  if (RewardManager* r = rewardManager.get())
    if (GameObject* panel = r->claimPanel.get())
      if (auto* b = panel->GetComponent<Button>()) {
        // Listeners already on the button are removed first, so that one tap makes one claim.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { claimReward(); });
      }
}

void MenuManager::initRewardTrack() {
  if (RewardManager* r = rewardManager.get()) r->Init(this, playerData.get());
}

void MenuManager::claimReward() {
  if (RewardManager* r = rewardManager.get()) r->ClaimReward();
  SoundBoard::PlaySoundEffect(SoundEffect::CLAIM_REWARD);
}

void MenuManager::initPacksScreen() {
  // This has to come first, since it fills packSlots, which the loop reads.
  findStoreParts();
  for (int i = 0; i < PACK_COUNT && i < static_cast<int>(packSlots.size()); ++i) {
    GameObject* slot = packSlots[i].get();
    Pack* pack = slot ? slot->GetComponent<Pack>() : nullptr;
    if (!pack) continue;
    // The place in the list is the quality of the pack, so the order of the slots decides what
    // each of them sells.
    pack->Init(static_cast<PackQuality>(i));
    if (GameObject* name = slot->Find("PackName"))
      if (auto* t = name->GetComponent<Text>()) t->setText(LocalizationManager::ToUpper(pack->packName()));
    GameObject* price = slot->Find("Price");
    if (GameObject* label = slot->Find("Price/Text"))
      if (auto* t = label->GetComponent<Text>()) t->setText(std::to_string(pack->cost()));
    Button* button = price ? price->GetComponent<Button>() : nullptr;
    // A slot without a price button still shows its name and price but cannot be bought.
    if (!button) continue;
    Ref<Pack> ref = pack->ref<Pack>();
    button->onClick.AddListener([this, ref] {
      // A pack whose opening is still on screen cannot be bought again.
      if (Pack* p = ref.get())
        if (!p->IsOpening()) buyPack(p);
    });
    shopButtons[i] = button->ref<Button>();
  }
}

void MenuManager::buyPack(Pack* pack) {
  // The purchase is refused quietly when the gold is short; gold equal to the cost is enough.
  if (!pack || playerData->gold < pack->cost()) return;
  SoundBoard::PlaySoundEffect(SoundEffect::BUY_CARD);
  // The gold and the pack's cards are saved together: a kill leaves either the gold or the cards.
  PrefsStore::Transaction tx;
  // The gold is taken before the shop refreshes its prices, so the refresh comes when the new
  // balance is in place.
  AddGold(-pack->cost(), false);
  if (ShopReward* shop = shopReward.get()) shop->UpdatePricesAvailability();
  for (const auto& ref : pack->OpenPack(cardForUpgrade())) {
    Card* card = ref.get();
    if (!card) continue;
    AddCard(card, true);
  }
  // The opening saves the collection before it shows the pack, so it has to stay ahead of the
  // commit for that save to belong to the same transaction.
  ShowPackOpening(pack);
  tx.Commit();
  Log::Info("Pack openned");
}

void MenuManager::ShowPackOpening(Pack* pack) {
  saveCollection();
  if (PackAnimator* a = packAnimator.get()) a->Init(pack);
}

// Opens one popup and closes the others in the same pass, so at most one is showing. An index
// outside the list closes them all.
void MenuManager::ShowInfo(int index) {
  for (int i = 0; i < static_cast<int>(packInfoPopups.size()); ++i)
    if (GameObject* popup = packInfoPopups[i].get()) popup->SetActive(i == index);
}

void MenuManager::saveCollection() {
  if (InventoryManager* c = inventoryManager.get()) c->SaveChanges();
}

void MenuManager::sortCollection() {
  if (InventoryManager* c = inventoryManager.get()) c->SortInventory();
}

// The collection answers with an empty id when it has no card to offer, and so does a missing
// collection; both become nullopt for the pack.
std::optional<std::string> MenuManager::cardForUpgrade() {
  InventoryManager* c = inventoryManager.get();
  std::string id = c ? c->GetCardForUpgrade() : "";
  if (id.empty()) return std::nullopt;
  return id;
}

// Gives the list of owned cards in its saved form with this card added, without changing the
// collection. Without a collection screen the stored string is extended: "a,b" and a card whose
// entry is "c" give "a,b,c". A null card then leaves the stored list as it is.
std::string MenuManager::ownedCardsWith(const Card* card) {
  if (InventoryManager* c = inventoryManager.get()) return c->OwnedCardsString({card});
  std::string list = PrefsStore::GetString("ownedCards");
  return card ? list + "," + PlayerData::Entry(*card) : list;
}

// An index outside the list or a popup that is gone is ignored.
void MenuManager::HideInfo(int index) {
  if (index >= 0 && index < static_cast<int>(packInfoPopups.size()))
    if (GameObject* popup = packInfoPopups[index].get()) popup->SetActive(false);
}

namespace {
// The registration runs as part of initialising this constant, with no call from elsewhere. The
// strings are the names by which the members are found, so renaming a method here also means
// changing each place that uses its name, such as the Invoke in OpenInventory.
const bool registered = [] {
  using M = MenuManager;
  eng::ComponentType<M>("MenuManager")
      .field("uiManager", &M::uiManager)
      .field("tutorialManager", &M::tutorialManager)
      .field("menuScreens", &M::menuScreens)
      .field("deckPanel", &M::deckPanel)
      .field("inventoryManager", &M::inventoryManager)
      .field("playerInfoPanel", &M::playerInfoPanel)
      .field("inputPopup", &M::inputPopup)
      .field("settingsPanel", &M::settingsPanel)
      .field("blinkCoverImage", &M::blinkCoverImage)
      .field("deckNotFullNotice", &M::deckNotFullNotice)
      .field("playButton", &M::playButton)
      .field("rightButton", &M::rightButton)
      .field("leftButton", &M::leftButton)
      .field("storeGoldText", &M::storeGoldText)
      .field("mainGoldText", &M::mainGoldText)
      .field("starsText", &M::starsText)
      .field("leftArrow", &M::leftArrow)
      .field("rightArrow", &M::rightArrow)
      .field("arenaText", &M::arenaText)
      .field("arenaWinBonusText", &M::arenaWinBonusText)
      .field("arenaSelector", &M::arenaSelector)
      .field("arenaGround", &M::arenaGround)
      .field("arenaGrounds", &M::arenaGrounds)
      .field("chosenButtonColor", &M::chosenButtonColor)
      .field("otherButtonColor", &M::otherButtonColor)
      .method("ToggleSettings", &M::ToggleSettings)
      .method("ToggleMusic", &M::ToggleMusic)
      .method("ToggleSound", &M::ToggleSound)
      .method("ShowBonusPopup", &M::ShowBonusPopup)
      .method("HideBonusPopup", &M::HideBonusPopup)
      .method("ActivateUpgradeTutorial", &M::ActivateUpgradeTutorial)
      .method("PlayGame", &M::PlayGame)
      .method("ChooseArena", &M::ChooseArena)
      .method("AddStars", &M::AddStars)
      .method("OpenNamePopup", &M::OpenNamePopup)
      .method("ConfirmName", &M::ConfirmName)
      .method("CancelName", &M::CancelName)
      .method("UpdateStars", &M::UpdateStars)
      .method("claimReward", &M::claimReward)
      .method("ShowInfo", &M::ShowInfo)
      .method("HideInfo", &M::HideInfo);
  return true;
}();
}  // namespace
