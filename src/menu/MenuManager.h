// The menu scene's controller: loads the profile, starts every menu subsystem in order, owns the
// gold display, the name popup, the settings and sound switches, the deck-bonus popup, the arena
// choice and the play button, and routes the three screens.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/Deck.h"
#include "menu/MenuScreens.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "profile/PlayerData.h"

class ArenaSelector;
class Card;
class CardSlot;
class InventoryManager;
class MenuUIManager;
class Pack;
class PackAnimator;
class RewardManager;
class ShopReward;
class TutorialManager;

class MenuManager : public eng::Component {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;
  static constexpr int DEV_GOLD = 10000;
  static constexpr const char* GAME_SCENE = "GamePlay";
  static constexpr const char* MIDDLE_BUTTON_PATH = "GUI/BottomPanel/MiddleButton";
  // Stars needed to unlock each arena.
  static constexpr int ARENA_THRESHOLDS[] = {0, 10, 25, 50, 100, 150, 250, 500, 750, 1000};
  static constexpr int LAST_ARENA = 9;
  // How long the "deck not full" notice stays before it fades.
  static constexpr float NOTICE_SECONDS = 2.5f;
  static constexpr float NOTICE_FADE = 0.3f;

  // The live menu controller of the scene, or null outside the menu.
  static MenuManager* Find();

  std::unique_ptr<PlayerData> playerData;
  std::vector<eng::Ref<CardSlot>> deckSlots;
  int chosenArena = 0;
  int unlockedArenas = 0;
  // The images of the right, middle and left bottom buttons (index = the screen each opens).
  std::vector<eng::Ref<eng::Image>> menuButtons;
  // The three pack price buttons (filled by the pack screen).
  std::vector<eng::Ref<eng::Button>> shopButtons = std::vector<eng::Ref<eng::Button>>(3);

  // Scene references.
  eng::Ref<MenuUIManager> uiManager;
  eng::Ref<TutorialManager> tutorialManager;
  // The three screens, indexed by MenuScreens value (INVENTORY, MAIN, STORE).
  std::vector<eng::Ref<eng::GameObject>> menuScreens;
  eng::Ref<eng::GameObject> deckPanel;
  eng::Ref<InventoryManager> inventoryManager;
  eng::Ref<eng::GameObject> playerInfoPanel;
  eng::Ref<eng::GameObject> inputPopup;
  eng::Ref<eng::GameObject> settingsPanel;
  eng::Ref<eng::GameObject> blinkCoverImage;
  eng::Ref<eng::GameObject> deckNotFullNotice;
  eng::Ref<eng::Button> playButton;
  eng::Ref<eng::Button> rightButton;
  eng::Ref<eng::Button> leftButton;
  eng::Ref<eng::Text> storeGoldText;
  eng::Ref<eng::Text> mainGoldText;
  eng::Ref<eng::Text> starsText;
  // Arena choice.
  eng::Ref<eng::GameObject> leftArrow;
  eng::Ref<eng::GameObject> rightArrow;
  eng::Ref<eng::Text> arenaText;
  eng::Ref<eng::Text> arenaWinBonusText;
  eng::Ref<ArenaSelector> arenaSelector;
  // The arena card's ground, one picture per arena.
  eng::Ref<eng::Image> arenaGround;
  std::vector<eng::SpriteRef> arenaGrounds;
  // Bottom button tints: the open screen's button and the others.
  eng::Color chosenButtonColor{0.62f, 0.66f, 0.75f, 1};
  eng::Color otherButtonColor{1, 1, 1, 1};

  void Start() override;
  void Update() override;

  void Init();
  void AddGold(int gold, bool doAnimation);
  int GetCurrentGold() const;
  void AddCard(Card* card, bool modifyPlayerData);
  void SwitchScreen(MenuScreens screen);
  void ToggleSettings();
  void ToggleMusic();
  void ToggleSound();
  void ShowBonusPopup();
  void HideBonusPopup();
  void ActivateUpgradeTutorial();
  void PlayGame();
  // The bottom buttons.
  void OpenInventory();
  void OpenMain();
  void OpenStore();

  // Arena choice.
  void UnlockArenas();
  void ChooseArena(bool right);
  static int ArenaThreshold(int arena);

  // Name popup.
  void OpenNamePopup();
  void ConfirmName();
  void CancelName();
  // The name a typed text gives: the typed text, or the old name when it holds only blanks.
  static std::string AcceptedName(const std::string& typed, const std::string& oldName);

  // The stars total on the main screen.
  void AddStars(int stars);
  void UpdateStars() { AddStars(0); }

  // The owned cards that go into the collection at start: every owned card that is not one of the
  // active deck's card objects, highest rarity first (equal rarities keep their order).
  std::vector<Card*> collectionCards() const;
  eng::Text* nameText() const;

  // ---- Star track, packs, shop (store) ----
  static constexpr const char* STAR_TRACK_PATH = "GUI/Screens/Main/StarTrack";
  static constexpr const char* SHOP_PATH = "GUI/Screens/Store/Offers";
  static constexpr const char* PACKS_PATH = "GUI/Screens/Store/Packs";
  static constexpr const char* STORE_POPUPS_PATH = "GUI/StorePopups";
  static constexpr int PACK_COUNT = 3;
  // Found at start by those paths unless the scene sets them.
  eng::Ref<RewardManager> rewardManager;
  eng::Ref<ShopReward> shopReward;
  eng::Ref<PackAnimator> packAnimator;
  eng::Ref<eng::GameObject> starsFill;   // the bar's fill, scaled along x by the progress
  eng::Ref<eng::Text> starsFillText;     // "progress/target"
  std::vector<eng::Ref<eng::GameObject>> packSlots;
  std::vector<eng::Ref<eng::GameObject>> packInfoPopups;

  void claimReward();
  void buyPack(Pack* pack);
  void ShowPackOpening(Pack* pack);
  void ShowInfo(int index);
  void HideInfo(int index);
  // The stars since the current tier started, as the bar shows them.
  int starsProgress() const;
  // The collection's part in claims and purchases.
  void saveCollection();
  void sortCollection();
  // A card id of which the player holds exactly two COMMON copies, or none.
  std::optional<std::string> cardForUpgrade();
  // The owned-card list as the collection would save it with the card added.
  std::string ownedCardsWith(const Card* card);

 private:
  void chooseTutorialPhase();
  void findStoreParts();
  void initMainButtons();
  void initNamePopup();
  // The name on the main screen, in a face that has its characters.
  void showName(const std::string& name);
  void InitDeckPanel();
  void showDeckNotFull();
  bool settingsShown() const;
  void colourBottomButtons(MenuScreens screen);

  // Calls into subsystems built by other screens; each replaces its gap when it lands.
  void initPacksScreen();
  void initCollection();
  void initRewardTrack();
  void initStarsBar();
  void updateCollectionGold(int gold);
  void addToCollection(Card* card);
  void leaveCollection();
  void collectionShown();
  void openShop();
  void openCollection();
  void enableCollectionScroll();
  Deck::BonusName collectionBonus() const;
};
