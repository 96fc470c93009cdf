// The collection screen: the active deck above a scrolling grid of every other owned card, with
// deck editing (limits, bonus preview, the chosen-card popup), merging three equal cards on the
// anvil, selling cards and sorting the grid. It writes the owned cards back to the saved state.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cards/CardSwap.h"
#include "cards/Deck.h"
#include "collection/DeckLimits.h"
#include "collection/InventoryScreens.h"
#include "collection/Sorting.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/LayoutGroup.h"
#include "platform/VerticalLayoutGroup.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ScrollRect.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Tweener.h"

class Card;
class CardSlot;
class MenuManager;
class InventorySorter;

class InventoryManager : public eng::Component {
 public:
  static constexpr const char* OWNED_CARDS_KEY = "ownedCards";
  static constexpr const char* EMPTY_DECK_ENTRY = "00000";
  static constexpr const char* ROW_TEMPLATE = "Prefabs/CollectionRow";
  // The scroll position (1 = top) above which the scroll arrow hides.
  static constexpr float SCROLL_ARROW_THRESHOLD = 0.95f;
  static constexpr float SWAP_POP_SCALE = 1.1f;
  static constexpr float SWAP_POP_DURATION = 1.0f;
  static constexpr float PLACEHOLDER_ALPHA = 0.3f;
  static constexpr float PREVIEW_ALPHA = 0.3f;
  static constexpr float UPGRADE_COST_SHARE = 0.3f;
  static constexpr float SELL_SHARE = 0.5f;
  static constexpr int SAME_CARDS_LIMIT = 5;
  static constexpr float MERGE_GROW_SCALE = 1.2f;
  static constexpr float MERGE_GROW_DURATION = 0.7f;
  static constexpr float MERGE_HOLD = 1.0f;
  static constexpr float MERGE_SETTLE_DURATION = 0.7f;
  static constexpr float SAME_CARDS_TUTORIAL_DELAY = 0.1f;
  static constexpr float SAME_CARDS_SCROLL = 0.8f;
  // How long a refusal notice stays up (it fades in and out within this time).
  static constexpr float NOTICE_SECONDS = 2.2f;

  // Scene fields, in the order the screen's design lists them.
  Deck::BonusName presetDeckBonus = Deck::BonusName::NONE;
  eng::Ref<eng::GameObject> content;
  eng::Ref<eng::GameObject> row;
  eng::Ref<eng::GameObject> inventoryPanel;
  eng::Ref<eng::GameObject> sellPanel;
  eng::Ref<eng::GameObject> sortPanel;
  eng::Ref<eng::GameObject> midBar;
  eng::Ref<eng::GameObject> inventoryBounds;
  std::string rowTemplate = ROW_TEMPLATE;
  Deck::BonusName activeBonus = Deck::BonusName::NONE;
  eng::Ref<eng::ScrollRect> scrollPanel;
  eng::Ref<eng::VerticalLayoutGroup> inventoryLayout;
  eng::Ref<eng::GameObject> deck;
  std::vector<eng::Ref<CardSlot>> deckSlots;
  std::vector<eng::Ref<CardSlot>> anvilSlots;
  std::vector<eng::Ref<CardSlot>> sellSlots;
  eng::Ref<CardSlot> craftingSlot;
  eng::Ref<eng::GameObject> scrollArrow;
  std::vector<eng::Ref<CardSlot>> inventorySlots;
  eng::Ref<CardSlot> selectedInvSlot;
  eng::Ref<CardSlot> selectedDeckSlot;
  eng::Ref<eng::GameObject> anvilPanel;
  eng::Ref<eng::Image> bonusImage;
  eng::Ref<eng::Text> upgradeCost;
  eng::Ref<eng::GameObject> sellPopup;
  std::vector<eng::Ref<eng::LayoutGroup>> rows;
  eng::Ref<eng::Button> saveButton;
  std::vector<CardSwap> pendingSwaps;
  eng::Ref<eng::GameObject> mainBar, editBar, upgradeBar, sellBar;
  bool editAllowed = false;
  bool craftingAllowed = false;
  bool sellingAllowed = false;
  eng::Ref<eng::GameObject> counterBar;
  eng::Ref<eng::GameObject> goldPanel;
  std::vector<eng::Ref<eng::Text>> cardsCounters;
  eng::Ref<MenuManager> menuManager;
  eng::Ref<eng::Text> sellButtonText;
  int spellsCount = 0;
  int buildingsCount = 0;
  int spellsLimit = 2;
  int buildingsLimit = 1;
  std::unique_ptr<InventorySorter> sorter;
  std::vector<eng::SpriteRef> bonusSprites;
  eng::Ref<CardSlot> chosenCardSlot;
  eng::Ref<eng::GameObject> chosenCardPopup;
  eng::Ref<eng::Button> mergeButton;
  std::vector<eng::Ref<CardSlot>> overlayedSlots;
  eng::Rect rowRect;
  eng::Ref<eng::Button> btn_upgrade;
  eng::Ref<eng::Text> sortText;
  // Feedback of this screen beyond the fields above: the line that says why a move was refused
  // (a deck limit, not enough gold), the chosen-card popup's lines (the card's rarity, faction and
  // type; the deck places it can take), and the upgrade bar's line about what a merge needs.
  eng::Ref<eng::Text> noticeText;
  eng::Ref<eng::Text> chosenCardHint;
  eng::Ref<eng::Text> chosenCardInfo;
  eng::Ref<eng::Text> upgradeHint;

  InventoryManager();
  ~InventoryManager() override;

  // Called by the menu at start-up: SetDeckSlots, Init, the owned cards with AddItem and
  // SaveChanges, then ScrollToTop and SortInventory.
  void SetDeckSlots(const std::vector<eng::Ref<CardSlot>>& deckSlots);
  void Init();
  // Shows the card and puts it into the first free grid slot, adding a row when the grid is full.
  void AddItem(Card* card);
  void FillInventory(const std::vector<Card*>& cards);
  // Writes the owned cards (the deck, then the grid) under "ownedCards", forgets the pending
  // moves and goes back to MAIN.
  void SaveChanges();
  // Sorts the grid by the current order and shows its label.
  void SortInventory();
  // The sort control: the next order, and its label.
  void ChangeSort();
  void ScrollToTop();
  void ToggleSroll(bool enable);
  void TurnOffLayoutGroups(bool enabled);
  void UpdateGold(int gold);
  void CloseChosenCardPopup();
  void ActivateBonus(Deck::BonusName bonus);
  void DeactivateBonus();
  void ModifyRows(bool adding);
  void NullParrent();
  void RevertParrent();
  // A card id of which the player owns exactly two COMMON copies (chosen at random), or "" for none.
  std::string GetCardForUpgrade();
  void ActivateInventoryLayout();
  void ActivateSameCards();

  // The owned-card list as SaveChanges writes it, with `extra` cards appended (a merge saves its
  // result before the animation puts the card into the grid).
  std::string OwnedCardsString(const std::vector<const Card*>& extra = {}) const;

  // Sub-screens, taps and moves (also bound to the screen's controls).
  void ChangeInventoryScreen(InventoryScreens screen);
  void ClickInventorySlot(CardSlot* slot);
  void ClickDeckSlot(CardSlot* slot);
  void SwapCards(CardSlot* slotOne, CardSlot* slotTwo);
  void checkForMaxCards(Card* checkingCard);
  Deck::BonusName checkForDeckBonus();
  void updateCounter();
  void reverPendingChanges();
  void clickBtnBack();
  void openChosenCardPopup(Card* card);
  void clearOverlays();
  void disableSlot(CardSlot* slot);
  CardSlot* getEmptyInventorySlot() const;
  bool isSlotAvailable() const;
  CardSlot* getSelectedSlot() const;
  void setCardsCounter(bool visible);

  // Merging.
  void initAnvil();
  void addCardToCrafting();
  std::vector<CardSlot*> getSameCards(const std::string& id, bool includeSelectedSlot) const;
  CardSlot* getEmptyCraftingSlot() const;
  void setUpgradeCost(int price);
  int getUpgradeCost() const;
  void upgradeCard();

  // Selling.
  void initSellPanel();
  void initSellPopup();
  int GetSellingValue() const;
  void SetSellingText(int value);
  CardSlot* getEmptySellingSlot() const;
  void sellCards();

  // Shows a short refusal notice (localized key, with arguments).
  void ShowNotice(const std::string& key, const std::vector<std::string>& args = {});

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  MenuManager* menu() const;
  int currentGold() const;
  bool tutorialActive() const;
  void listenInventorySlot(CardSlot* slot);
  static void removeBonusDisplay(Card* card);
  // Empties the anvil: placeholder and preview cards are destroyed, a real card goes back to the grid.
  void clearAnvil();
  // Cards waiting on the anvil or in the sell slots go back to the grid (before a save).
  void takeBackPendingCards();
  Card* makeCard(const std::string& id, Rarity rarity);
  // Texts this screen fills itself (labels without a LocalizedText) follow language changes too.
  struct DynamicText {
    eng::Ref<eng::Text> text;
    std::string key;
    std::vector<std::string> args;
    bool argsAreKeys = false;  // the arguments are keys too, looked up in the current language
  };
  void setLocalized(eng::Text* text, const std::string& key, const std::vector<std::string>& args = {},
                    bool argsAreKeys = false);
  void renderLocalized(const DynamicText& d);
  void clickAnvilSlot(CardSlot* slot);
  void clickSellSlot(CardSlot* slot);
  void clickSellButton();
  void holdSwipes(bool hold);
  void refreshSellPopupValue();
  void clickDisabledMerge();
  void setUpgradeHint(const std::string& key, const std::vector<std::string>& args = {});
  void refuseDeckSlot(CardSlot* slot);
  void showChosenCardHint(const DeckLimits::Result& result, const Card* card);
  void clearSelections();
  void setMergeInteractable(bool value);
  std::vector<DeckLimits::Place> deckPlaces() const;
  void updateScrollArrow(float verticalPosition);
  float rowStep() const;

  bool initialised_ = false;
  // Why the last limits check marked deck places (shown when a marked place is tapped).
  DeckLimits::Reason lastRefusal_ = DeckLimits::Reason::NONE;
  eng::TweenHandle noticeTween_;
  eng::Ref<Card> mergingCard_;
  std::string upgradeHintKey_ = "collection_upgrade_hint";
  std::vector<std::string> upgradeHintArgs_;
  // The anvil's stand-ins: translucent copies filling places no real card took, and the preview.
  std::vector<eng::Ref<Card>> placeholders_;
  struct Detached {
    eng::Ref<eng::GameObject> object, parent;
    int sibling = 0;
  };
  std::vector<Detached> detached_;
  std::vector<DynamicText> dynamicTexts_;
  int languageListener_ = 0;
  bool swipesHeld_ = false;  // the menu's swipes, held while the sale's popup is up
};
