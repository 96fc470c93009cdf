// The collection screen: set-up, sub-screens, the grid, deck editing with its limits and bonus
// preview, the chosen-card popup, pending moves, saving, merging on the anvil and selling.
#include "collection/InventoryManager.h"

#include <algorithm>
#include <cstdlib>

#include "audio/SoundBoard.h"
#include "cards/BonusVisualizer.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "collection/InventorySorter.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "platform/Application.h"
#include "platform/CanvasGroup.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Palette.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "profile/PlayerData.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedText.h"
#include "tutorial/TutorialManager.h"

using namespace eng;
using Bonus = Deck::BonusName;

namespace {

// Palette names: counter colours against a deck limit, the cost label, the anvil's preview.
constexpr const char* BELOW_LIMIT_COLOR = "white";
constexpr const char* AT_LIMIT_COLOR = "cyan";
constexpr const char* OVER_LIMIT_COLOR = "red";
constexpr const char* COST_AFFORDABLE_COLOR = "white";
constexpr const char* COST_TOO_HIGH_COLOR = "red";
constexpr const char* PREVIEW_COLOR = "white";
// Ends the cost label; getUpgradeCost cuts exactly this suffix off again to read the number back.
constexpr const char* SPRITE_GOLD = "<sprite=1>";
constexpr float NOTICE_FADE = 0.15f;
constexpr float REFUSE_SHAKE = 14;
constexpr float REFUSE_SHAKE_TIME = 0.06f;


// Does nothing when the reference no longer leads to an object, so optional panels need no check
// at the call.
void setActive(const Ref<GameObject>& o, bool active) {
  if (GameObject* g = o.get()) g->SetActive(active);
}

Ref<CardSlot> refOf(CardSlot* slot) { return slot ? slot->ref<CardSlot>() : Ref<CardSlot>(); }

// Goes in list order and skips dead references. Null means that no slot is free, which callers
// have to expect.
CardSlot* firstEmpty(const std::vector<Ref<CardSlot>>& slots) {
  for (auto& s : slots)
    if (CardSlot* slot = s.get())
      if (slot->IsEmpty()) return slot;
  return nullptr;
}

// A slot's own button; a slot in a hidden panel has not looked for it yet.
Button* buttonOf(CardSlot* slot) { return slot ? slot->gameObject()->GetComponent<Button>() : nullptr; }

// Takes the last two characters as the number: "0312" gives 12. Ids shorter than four characters
// give -1.
int cardNumber(const std::string& id) {
  if (id.size() < 4) return -1;
  return std::atoi(id.substr(id.size() - 2).c_str());
}

}  // namespace

// The constructor and destructor are defined here, where InventorySorter is a complete type,
// because the unique_ptr in `sorter` needs that to delete it.
InventoryManager::InventoryManager() = default;
InventoryManager::~InventoryManager() = default;

MenuManager* InventoryManager::menu() const { return menuManager.get(); }

int InventoryManager::currentGold() const {
  MenuManager* m = menu();
  return m ? m->GetCurrentGold() : 0;
}

// True only when both the menu and its tutorial manager exist, which is why code behind this check
// follows those pointers without testing them again.
bool InventoryManager::tutorialActive() const {
  MenuManager* m = menu();
  TutorialManager* t = m ? m->tutorialManager.get() : nullptr;
  return t && t->isActive();
}

// The language listener holds a reference handle instead of `this` and looks the manager up on
// each change. It redraws the texts that setLocalized has recorded.
void InventoryManager::Awake() {
  // Before the menu sets the screen up: a new player follows the guide, who scrolls for them.
  ToggleSroll(!tutorialActive());
  Ref<InventoryManager> self = ref<InventoryManager>();
  languageListener_ = LocalizationManager::LocalizationChanged.AddListener([self] {
    if (InventoryManager* m = self.get())
      for (const DynamicText& d : m->dynamicTexts_) m->renderLocalized(d);
  });
}

// An id of 0 stands for no listener, so the removal is skipped if nothing was added or it was
// already taken off.
void InventoryManager::OnDestroy() {
  noticeTween_.Kill();
  if (languageListener_) LocalizationManager::LocalizationChanged.RemoveListener(languageListener_);
  languageListener_ = 0;
}

// ---- Set-up ----

void InventoryManager::SetDeckSlots(const std::vector<Ref<CardSlot>>& slots) { deckSlots = slots; }

// Shared by Init and ModifyRows, so slots of rows added later answer taps just like the first
// ones. A slot without a button is left alone.
void InventoryManager::listenInventorySlot(CardSlot* slot) {
  if (!buttonOf(slot)) return;
  Ref<InventoryManager> self = ref<InventoryManager>();
  Ref<CardSlot> s = slot->ref<CardSlot>();
  buttonOf(slot)->onClick.AddListener([self, s] {
    if (InventoryManager* m = self.get()) m->ClickInventorySlot(s.get());
  });
}

// Needs the deck slots from SetDeckSlots beforehand, since their tap listeners are added here. The
// order inside matters too: the bars are looked up before initAnvil and initSellPanel search them
// for buttons, and `initialised_` is raised last because Update waits for it.
void InventoryManager::Init() {
  if (GameObject* r = row.get()) rowRect = r->transform().rect();
  inventorySlots.clear();
  for (CardSlot* s : gameObject()->GetComponentsInChildren<CardSlot>(true)) inventorySlots.push_back(s->ref<CardSlot>());

  Ref<InventoryManager> self = ref<InventoryManager>();
  for (auto& s : inventorySlots) listenInventorySlot(s.get());
  for (auto& s : deckSlots) {
    CardSlot* slot = s.get();
    if (!buttonOf(slot)) continue;
    buttonOf(slot)->onClick.AddListener([self, s] {
      if (InventoryManager* m = self.get()) m->ClickDeckSlot(s.get());
    });
  }

  // Button bars.
  auto bind = [self](GameObject* o, std::function<void(InventoryManager&)> action) {
    // An absent bar child or button simply gets no listener, so the calls below can pass the
    // result of Find directly.
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) return;
    b->onClick.AddListener([self, action] {
      if (InventoryManager* m = self.get()) action(*m);
    });
  };
  if (GameObject* bar = midBar.get()) {
    GameObject* mainB = bar->Find("Main");
    GameObject* editB = bar->Find("EditDeck");
    GameObject* upgradeB = bar->Find("Upgrade");
    GameObject* sellB = bar->Find("Sell");
    mainBar = mainB ? mainB->ref() : Ref<GameObject>();
    editBar = editB ? editB->ref() : Ref<GameObject>();
    upgradeBar = upgradeB ? upgradeB->ref() : Ref<GameObject>();
    sellBar = sellB ? sellB->ref() : Ref<GameObject>();
    if (mainB) {
      bind(mainB->Find("Edit"), [](InventoryManager& m) { m.ChangeInventoryScreen(InventoryScreens::EDIT_DECK); });
      bind(mainB->Find("SellCards"), [](InventoryManager& m) { m.ChangeInventoryScreen(InventoryScreens::SELL); });
    }
    for (GameObject* b : {editB, upgradeB, sellB})
      if (b) bind(b->Find("Back"), [](InventoryManager& m) { m.clickBtnBack(); });
  }
  if (Button* b = btn_upgrade.get())
    b->onClick.AddListener([self] {
      InventoryManager* m = self.get();
      if (!m) return;
      m->ChangeInventoryScreen(InventoryScreens::UPGRADE);
      // Called by name after a delay, so the string has to stay equal to the name registered at
      // the end of the file.
      if (m->tutorialActive()) m->Invoke("ActivateSameCards", SAME_CARDS_TUTORIAL_DELAY);
    });

  if (ScrollRect* sr = scrollPanel.get())
    sr->onValueChanged.AddListener([self](Vec2 v) {
      if (InventoryManager* m = self.get()) m->updateScrollArrow(v.y);
    });
  if (ScrollRect* sr = scrollPanel.get()) updateScrollArrow(sr->verticalNormalizedPosition());

  updateCounter();
  Bonus bonus = checkForDeckBonus();
  // Only these three bonuses are displayed at start-up, whereas SwapCards displays whichever bonus
  // the deck has after a move.
  if (bonus == Bonus::FRENZY || bonus == Bonus::SORCERY || bonus == Bonus::DEFENSE) ActivateBonus(bonus);

  initAnvil();
  initSellPanel();

  // The sorter receives the address of `inventorySlots`, not a copy, so the member has to outlive
  // it.
  sorter = std::make_unique<InventorySorter>(this, &inventorySlots);
  if (tutorialActive()) sorter->ChangeSort(Sorting::KNIGHT);

  if (Button* b = saveButton.get())
    b->onClick.AddListener([self] {
      if (InventoryManager* m = self.get()) m->SaveChanges();
    });
  setUpgradeHint("collection_upgrade_hint");
  TurnOffLayoutGroups(true);
  initialised_ = true;
}

// ScrollToTop uses 1 for the top, so high positions hide the arrow. The negated comparison shows
// it at exactly the threshold as well.
void InventoryManager::updateScrollArrow(float verticalPosition) {
  setActive(scrollArrow, !(verticalPosition > SCROLL_ARROW_THRESHOLD));
}

// ---- Sub-screens ----

void InventoryManager::ChangeInventoryScreen(InventoryScreens screen) {
  // Everything is hidden first and the switch then shows what the screen needs. The switch raises
  // the mode flag of the new screen but lowers none of the others; clickBtnBack and SaveChanges do
  // that before they come here with MAIN.
  for (auto* bar : {&mainBar, &editBar, &upgradeBar, &sellBar}) setActive(*bar, false);
  setActive(deck, screen == InventoryScreens::MAIN || screen == InventoryScreens::EDIT_DECK);
  setCardsCounter(screen == InventoryScreens::MAIN);
  if (screen != InventoryScreens::UPGRADE) setActive(anvilPanel, false);
  if (screen != InventoryScreens::SELL) {
    setActive(sellPanel, false);
    if (Text* t = sellButtonText.get()) t->setText("+ 0");
  }
  switch (screen) {
    case InventoryScreens::EDIT_DECK:
      editAllowed = true;
      setActive(editBar, true);
      break;
    case InventoryScreens::MAIN:
      setActive(mainBar, true);
      break;
    case InventoryScreens::UPGRADE:
      clearAnvil();
      // With a price of 0 the cost counts as affordable and the merge button is enabled, so the
      // call that disables it has to come after this one.
      setUpgradeCost(0);
      craftingAllowed = true;
      setActive(upgradeBar, true);
      setActive(anvilPanel, true);
      setMergeInteractable(false);
      setUpgradeHint("collection_upgrade_hint");
      break;
    case InventoryScreens::SELL:
      setActive(sellBar, true);
      setActive(sellPanel, true);
      sellingAllowed = true;
      break;
  }
}

// The card counters and the gold panel are always shown in opposite states.
void InventoryManager::setCardsCounter(bool visible) {
  setActive(counterBar, visible);
  setActive(goldPanel, !visible);
}

// ---- Counters, limits and the deck bonus ----

void InventoryManager::updateCounter() {
  // The bonus comes first because both limits depend on it. The limits and counts stored here are
  // what checkForMaxCards and the refusal notices use later, so this has to run after each change
  // to the deck.
  Bonus bonus = checkForDeckBonus();
  spellsLimit = DeckLimits::SpellsLimit(bonus);
  buildingsLimit = DeckLimits::BuildingsLimit(bonus);
  int heroes = 0, spells = 0, buildings = 0;
  for (auto& s : deckSlots) {
    CardSlot* slot = s.get();
    Card* c = slot ? slot->heldCard() : nullptr;
    if (!c) continue;
    if (c->cardType == CardType::SPELL)
      ++spells;
    else if (c->cardType == CardType::BUILDING)
      ++buildings;
    else
      ++heroes;
  }
  spellsCount = spells;
  buildingsCount = buildings;
  auto colour = [](int count, int limit) {
    // Exactly at the limit has its own colour. With a limit of 2, one card gives
    // BELOW_LIMIT_COLOR, two give AT_LIMIT_COLOR and three give OVER_LIMIT_COLOR.
    return Palette::Get(count > limit ? OVER_LIMIT_COLOR : count == limit ? AT_LIMIT_COLOR : BELOW_LIMIT_COLOR);
  };
  // `cardsCounters` must list the labels in this order: heroes, spells, buildings. Heroes have no
  // type limit, so only the other two labels are coloured.
  int counts[3] = {heroes, spells, buildings};
  for (size_t i = 0; i < cardsCounters.size() && i < 3; ++i)
    if (Text* t = cardsCounters[i].get()) t->setText(std::to_string(counts[i]));
  if (cardsCounters.size() > 1)
    if (Text* t = cardsCounters[1].get()) t->color = colour(spells, spellsLimit);
  if (cardsCounters.size() > 2)
    if (Text* t = cardsCounters[2].get()) t->color = colour(buildings, buildingsLimit);
}

// A bonus needs every deck slot filled with cards of one faction. Comparing each card with the one
// before it is enough, since equal neighbours all along mean that all are equal. One empty slot
// gives NONE. The call also updates the badge and `activeBonus`, so it is more than a query.
Bonus InventoryManager::checkForDeckBonus() {
  Bonus result = Bonus::NONE;
  bool whole = !deckSlots.empty();
  for (size_t i = 0; i < deckSlots.size() && whole; ++i) {
    CardSlot* slot = deckSlots[i].get();
    Card* c = slot ? slot->heldCard() : nullptr;
    if (!c) {
      whole = false;
      break;
    }
    if (i > 0) {
      CardSlot* prev = deckSlots[i - 1].get();
      Card* p = prev ? prev->heldCard() : nullptr;
      if (!p || p->fraction != c->fraction) whole = false;
    }
  }
  if (whole) {
    Card* first = deckSlots[0]->heldCard();
    // A preset bonus replaces the faction's own, but only for a whole deck. Otherwise the
    // faction's number is used directly as the bonus number, so the two enums must keep matching
    // values.
    result = presetDeckBonus != Bonus::NONE ? presetDeckBonus : static_cast<Bonus>(static_cast<int>(first->fraction));
  }
  int index = static_cast<int>(result);
  // A bonus without a sprite at its index leaves the badge as it was.
  if (Image* badge = bonusImage.get())
    if (index >= 0 && index < static_cast<int>(bonusSprites.size())) badge->setSprite(bonusSprites[index]);
  activeBonus = result;
  return result;
}

// Takes the old display off each card before adding a new one, so calling this after every swap
// does not pile up visualizers.
void InventoryManager::ActivateBonus(Bonus bonus) {
  for (auto& s : deckSlots) {
    CardSlot* slot = s.get();
    Card* c = slot ? slot->heldCard() : nullptr;
    if (!c) continue;
    removeBonusDisplay(c);
    c->gameObject()->AddComponent<BonusVisualizer>()->Init(c, bonus);
  }
}

void InventoryManager::DeactivateBonus() {
  for (auto& s : deckSlots) {
    CardSlot* slot = s.get();
    Card* c = slot ? slot->heldCard() : nullptr;
    if (c) removeBonusDisplay(c);
  }
}

void InventoryManager::removeBonusDisplay(Card* card) {
  // A visualizer taken off earlier in this frame is still attached until the frame ends; taking
  // it off again changes nothing.
  for (auto* v : card->gameObject()->GetComponents<BonusVisualizer>()) v->DeactivateBonus();
}

// Keeps one entry for each deck slot, even empty ones, so that an index in the limit check's
// `marked` list is also the index in `deckSlots`.
std::vector<DeckLimits::Place> InventoryManager::deckPlaces() const {
  std::vector<DeckLimits::Place> places;
  for (auto& s : deckSlots) {
    DeckLimits::Place p;
    CardSlot* slot = s.get();
    if (Card* c = slot ? slot->heldCard() : nullptr) {
      p.filled = true;
      p.id = c->id;
      p.type = c->cardType;
      p.faction = c->fraction;
    }
    places.push_back(p);
  }
  return places;
}

// Turns the limit check into overlays on the deck cards. ClickDeckSlot later reads the overlay
// itself to decide whether a tap is refused, and refuseDeckSlot explains it from `lastRefusal_`.
// The spell and building counts are those of the last updateCounter.
void InventoryManager::checkForMaxCards(Card* checkingCard) {
  if (!checkingCard) return;
  Bonus bonus = checkForDeckBonus();
  DeckLimits::Place chosen{true, checkingCard->id, checkingCard->cardType, checkingCard->fraction};
  DeckLimits::Result result = DeckLimits::Check(deckPlaces(), chosen, bonus, spellsCount, buildingsCount);
  for (size_t i = 0; i < result.marked.size() && i < deckSlots.size(); ++i)
    if (result.marked[i]) disableSlot(deckSlots[i].get());
  lastRefusal_ = result.reason;
  showChosenCardHint(result, checkingCard);
}

void InventoryManager::disableSlot(CardSlot* slot) {
  Card* c = slot ? slot->heldCard() : nullptr;
  if (!c) return;
  c->SetDisabledOverlay(true);
  // The slot is remembered, not the card, so clearOverlays has to run before cards change places.
  overlayedSlots.push_back(slot->ref<CardSlot>());
}

// Lifts the overlay from whatever card each remembered slot holds now. SwapCards therefore calls
// this before it moves anything.
void InventoryManager::clearOverlays() {
  for (auto& s : overlayedSlots)
    if (CardSlot* slot = s.get())
      if (Card* c = slot->heldCard()) c->SetDisabledOverlay(false);
  overlayedSlots.clear();
}

// ---- Taps ----

CardSlot* InventoryManager::getSelectedSlot() const {
  // A deck selection takes precedence over one in the grid when both are set.
  if (CardSlot* d = selectedDeckSlot.get()) return d;
  return selectedInvSlot.get();
}

// The same tap means three things: on the anvil screen it loads the card for merging, on the sell
// screen it moves the card to a free sell slot, and otherwise it opens the popup. Crafting is
// tested first. Setting `editAllowed` lets the next tap on a deck slot place the chosen card.
void InventoryManager::ClickInventorySlot(CardSlot* slot) {
  if (CardSlot* selected = getSelectedSlot()) selected->ResetHighlight(false);
  clearOverlays();
  selectedInvSlot = refOf(slot);
  selectedDeckSlot.reset();
  editAllowed = true;
  if (craftingAllowed) {
    addCardToCrafting();
    ScrollToTop();
  } else if (sellingAllowed) {
    // An empty grid slot does nothing here, with or without room; the notice about full sell slots
    // appears only if there was a card to move.
    if (CardSlot* free = getEmptySellingSlot()) {
      if (slot && slot->heldCard()) {
        SwapCards(free, slot);
        SetSellingText(0);
      }
    } else if (slot && slot->heldCard()) {
      ShowNotice("collection_sell_full");
    }
  } else {
    SoundBoard::PlaySoundEffect(SoundEffect::CARD);
    Card* c = slot ? slot->heldCard() : nullptr;
    checkForMaxCards(c);
    openChosenCardPopup(c);
  }
  selectedDeckSlot.reset();
}

// Handles two moves. Without a card in the popup, the first tap selects a deck slot and a tap on
// another one swaps the two. With a grid card chosen, the second half puts that card into the
// tapped slot. After a deck swap, closing the popup clears the grid selection, so the second half
// ends early.
void InventoryManager::ClickDeckSlot(CardSlot* slot) {
  if (!slot) return;
  CardSlot* selectedDeck = selectedDeckSlot.get();
  CardSlot* chosen = chosenCardSlot.get();
  if (!selectedDeck) {
    if (!chosen || chosen->IsEmpty()) {
      openChosenCardPopup(slot->heldCard());
      selectedDeckSlot = slot->ref<CardSlot>();
      // The popup shows a copy, so the original is hidden until the swap or CloseChosenCardPopup
      // shows it again. The copy is made first, while the original is still active.
      if (Card* c = slot->heldCard()) c->gameObject()->SetActive(false);
      if (Text* hint = chosenCardHint.get()) setLocalized(hint, "collection_deck_swap_hint");
    }
  } else if (selectedDeck != slot) {
    // Must come before the swap: afterwards this slot holds the other card, and the hidden one
    // would no longer be found through it.
    if (Card* c = selectedDeck->heldCard()) c->gameObject()->SetActive(true);
    SwapCards(slot, selectedDeck);
    CloseChosenCardPopup();
    SaveChanges();
    selectedDeckSlot.reset();
  }

  CardSlot* selectedInv = selectedInvSlot.get();
  if (!editAllowed || !selectedInv) return;
  Card* here = slot->heldCard();
  // The overlay is the mark that checkForMaxCards left on places the chosen card may not take. The
  // selection stays, so the player can try another place.
  if (here && here->IsOverlayVisible()) {
    refuseDeckSlot(slot);
    return;
  }
  clearOverlays();
  if (!selectedInv->heldCard()) return;
  selectedDeckSlot.reset();
  // The card is about to leave the deck, and ActivateBonus and DeactivateBonus only visit deck
  // slots, so its display has to go now.
  if (here) removeBonusDisplay(here);
  SoundBoard::PlaySoundEffect(SoundEffect::CARD_DRAW);
  SwapCards(slot, selectedInv);
  SaveChanges();
  SortInventory();
  CloseChosenCardPopup();
  selectedInvSlot.reset();
}

void InventoryManager::refuseDeckSlot(CardSlot* slot) {
  // The tap is refused: the place shakes and the notice says which rule keeps the card out.
  if (Card* c = slot->heldCard()) {
    GameObject* o = c->gameObject();
    Tweener::Kill(o, true);
    // Read only after earlier tweens on the card are ended, since a position taken during a shake
    // would become the new resting place.
    Vec3 home = o->transform().localPosition();
    // The middle move covers twice the distance, 28 units from +14 to -14, and so gets twice the
    // time. The whole shake lasts 0.06 + 0.12 + 0.06 = 0.24 seconds.
    Tweener::Sequence(o)
        .Append(Tweener::LocalMove(o, home + Vec3{REFUSE_SHAKE, 0, 0}, REFUSE_SHAKE_TIME))
        .Append(Tweener::LocalMove(o, home - Vec3{REFUSE_SHAKE, 0, 0}, REFUSE_SHAKE_TIME * 2))
        .Append(Tweener::LocalMove(o, home, REFUSE_SHAKE_TIME));
  }
  SoundBoard::PlaySoundEffect(SoundEffect::UI_CLICK);
  // The reason belongs to the card checked last by checkForMaxCards. BONUS has no case of its own
  // and falls under the default.
  switch (lastRefusal_) {
    case DeckLimits::Reason::COPIES:
      ShowNotice("collection_limit_copies", {std::to_string(DeckLimits::MAX_HERO_COPIES)});
      break;
    case DeckLimits::Reason::SPELLS:
      ShowNotice("collection_limit_spells", {std::to_string(spellsCount), std::to_string(spellsLimit)});
      break;
    case DeckLimits::Reason::BUILDINGS:
      ShowNotice("collection_limit_buildings", {std::to_string(buildingsCount), std::to_string(buildingsLimit)});
      break;
    default:
      ShowNotice("collection_limit_bonus");
      break;
  }
}

// Uses the same keys and arguments as refuseDeckSlot, so the popup's hint and the notice for a
// refused tap agree. With no place closed it gives the ordinary edit hint.
void InventoryManager::showChosenCardHint(const DeckLimits::Result& result, const Card* card) {
  Text* hint = chosenCardHint.get();
  if (!hint) return;
  switch (result.reason) {
    case DeckLimits::Reason::NONE: setLocalized(hint, "collection_edit_hint"); break;
    case DeckLimits::Reason::COPIES:
      setLocalized(hint, "collection_limit_copies", {std::to_string(DeckLimits::MAX_HERO_COPIES)});
      break;
    case DeckLimits::Reason::SPELLS:
      setLocalized(hint, "collection_limit_spells", {std::to_string(spellsCount), std::to_string(spellsLimit)});
      break;
    case DeckLimits::Reason::BUILDINGS:
      setLocalized(hint, "collection_limit_buildings",
                   {std::to_string(buildingsCount), std::to_string(buildingsLimit)});
      break;
    case DeckLimits::Reason::BONUS: setLocalized(hint, "collection_limit_bonus"); break;
  }
}

// ---- Moving cards ----

void InventoryManager::SwapCards(CardSlot* slotOne, CardSlot* slotTwo) {
  // Overlays go first, even if a slot turns out to be null. Null slots are accepted because
  // callers pass the result of a search for a free slot directly; in that case no card moves.
  clearOverlays();
  if (!slotOne || !slotTwo) return;
  slotOne->ResetHighlight(true);
  slotTwo->ResetHighlight(true);
  Card* one = slotOne->heldCard();
  Card* two = slotTwo->heldCard();
  // Two empty slots leave no entry in `pendingSwaps`. With one empty slot the swap is simply a
  // move.
  if (!one && !two) return;
  slotOne->SwapCards(slotTwo);
  for (Card* c : {one, two}) {
    if (!c) continue;
    GameObject* o = c->gameObject();
    // An earlier tween would fight over the scale, so it is ended before the card is enlarged and
    // bounced back to 1.
    Tweener::Kill(o);
    o->transform().localScale = {SWAP_POP_SCALE, SWAP_POP_SCALE, SWAP_POP_SCALE};
    Tweener::Scale(o, 1.0f, SWAP_POP_DURATION).SetEase(Ease::OutBounce);
  }
  CardSwap swap(slotOne, slotTwo);
  // Any move may complete or break the deck, so the bonus display is rebuilt each time, and the
  // counters follow because the limits change with the bonus.
  Bonus bonus = checkForDeckBonus();
  if (bonus != Bonus::NONE)
    ActivateBonus(bonus);
  else
    DeactivateBonus();
  updateCounter();
  // Recorded so that Back can undo the move through reverPendingChanges. SaveChanges empties the
  // list, which makes the moves final.
  pendingSwaps.push_back(swap);
}

// While selling, the cards go to any free grid slots instead of their former ones, since the grid
// may have changed under them. In the other modes each recorded swap reverts itself.
void InventoryManager::reverPendingChanges() {
  if (sellingAllowed) {
    for (auto& s : sellSlots) {
      CardSlot* sell = s.get();
      if (!sell || !sell->heldCard()) continue;
      // A full grid first gets another row. If that fails, the search below returns null,
      // SwapCards moves nothing and the card stays in its sell slot.
      if (!getEmptyInventorySlot()) ModifyRows(true);
      SwapCards(getEmptyInventorySlot(), sell);
    }
  } else {
    for (CardSwap& swap : pendingSwaps) swap.RevertChange();
  }
  // Also drops the entries that the SwapCards calls above have just added; otherwise a later Back
  // would undo the return.
  pendingSwaps.clear();
}

void InventoryManager::clickBtnBack() {
  clearOverlays();
  // Has to run before the flags are lowered, because `sellingAllowed` decides how the cards are
  // returned.
  reverPendingChanges();
  editAllowed = craftingAllowed = sellingAllowed = false;
  clearSelections();
  updateCounter();
  ChangeInventoryScreen(InventoryScreens::MAIN);
}

void InventoryManager::clearSelections() {
  selectedInvSlot.reset();
  selectedDeckSlot.reset();
}

// ---- The chosen-card popup ----

void InventoryManager::openChosenCardPopup(Card* card) {
  if (!card) return;
  CardSlot* slot = chosenCardSlot.get();
  if (!slot) return;
  // Drops the copy from an earlier opening before the new one is inserted.
  slot->ClearSlot();
  ScrollToTop();
  // The grid stays still while the popup is open; CloseChosenCardPopup lets it scroll again.
  ToggleSroll(false);
  // The popup holds a copy so that the real card keeps its slot and remains part of what
  // OwnedCardsString writes.
  if (Card* copy = CardLoader::CopyCard(card)) {
    copy->gameObject()->SetActive(true);
    slot->InsertCard(copy);
  }
  if (Text* info = chosenCardInfo.get()) {
    const char* rarity = NameKey(card->rarity);
    const char* faction = NameKey(card->fraction);
    const char* type = NameKey(card->cardType);
    // The three arguments are translation keys themselves, so a language change translates them
    // again too. If one of the names has no key, the old text stays.
    if (rarity && faction && type) setLocalized(info, "collection_card_info", {rarity, faction, type}, true);
  }
  setActive(midBar, false);
  setActive(inventoryPanel, false);
  setActive(sortPanel, false);
  setActive(chosenCardPopup, true);
}

void InventoryManager::CloseChosenCardPopup() {
  CardSlot* slot = chosenCardSlot.get();
  // An empty popup counts as closed: nothing is reset then, not even the selections.
  if (!slot || slot->IsEmpty()) return;
  ToggleSroll(true);
  if (CardSlot* selected = getSelectedSlot()) selected->ResetHighlight(false);
  clearOverlays();
  selectedInvSlot.reset();
  // The deck card hidden by ClickDeckSlot can only be found through this selection, so it is shown
  // before the selection is dropped.
  if (CardSlot* d = selectedDeckSlot.get())
    if (Card* c = d->heldCard()) c->gameObject()->SetActive(true);
  selectedDeckSlot.reset();
  slot->ClearSlot();
  setActive(midBar, true);
  setActive(inventoryPanel, true);
  setActive(sortPanel, true);
  setActive(chosenCardPopup, false);
}

// ---- Saving ----

std::string InventoryManager::OwnedCardsString(const std::vector<const Card*>& extra) const {
  // The deck comes first, with one entry for each slot, so a card's position in the string is its
  // deck place. A deck of A and an empty slot with B and C in the grid gives A, EMPTY_DECK_ENTRY,
  // B, C, joined by the separator. Grid gaps are not written.
  std::string deckPart;
  for (auto& s : deckSlots) {
    CardSlot* slot = s.get();
    Card* c = slot ? slot->heldCard() : nullptr;
    deckPart += (c ? PlayerData::Entry(*c) : std::string(EMPTY_DECK_ENTRY)) + PlayerData::SEPARATOR;
  }
  std::string inventoryPart;
  auto add = [&](const Card& c) {
    if (!inventoryPart.empty()) inventoryPart += PlayerData::SEPARATOR;
    inventoryPart += PlayerData::Entry(c);
  };
  for (auto& s : inventorySlots)
    if (CardSlot* slot = s.get())
      if (Card* c = slot->heldCard()) add(*c);
  // `extra` is for owned cards that no slot holds at this moment, such as the one just merged.
  for (const Card* c : extra)
    if (c) add(*c);
  return deckPart + inventoryPart;
}

// Only real cards on the anvil count; placeholders alone need no return, as the player does not
// own them.
void InventoryManager::takeBackPendingCards() {
  bool onAnvil = false;
  for (auto& s : anvilSlots)
    if (CardSlot* slot = s.get())
      if (Card* c = slot->heldCard())
        if (std::none_of(placeholders_.begin(), placeholders_.end(), [c](const Ref<Card>& p) { return p.get() == c; }))
          onAnvil = true;
  bool forSale = std::any_of(sellSlots.begin(), sellSlots.end(), [](const Ref<CardSlot>& s) {
    return s.get() && s.get()->heldCard();
  });
  if (!onAnvil && !forSale) return;
  // A save while cards wait on the anvil or in the sell slots (a shop purchase, a reward) would
  // leave them out of the owned cards: they go back to the grid first, as Back would.
  bool selling = sellingAllowed;
  // reverPendingChanges chooses its way of returning cards by this flag, so it is set to match
  // where the cards really are and put back afterwards.
  sellingAllowed = forSale;
  reverPendingChanges();
  sellingAllowed = selling;
  // Removes the placeholders and the preview, and sends any real card still on the anvil to the
  // grid.
  clearAnvil();
}

void InventoryManager::SaveChanges() {
  // Must come before the string is built, which reads only the deck and the grid.
  takeBackPendingCards();
  // Once saved, these moves must not be undone by a later Back.
  pendingSwaps.clear();
  // The save ends on MAIN, where no tap may go to a hidden anvil or sell slot.
  craftingAllowed = sellingAllowed = false;
  PrefsStore::SetString(OWNED_CARDS_KEY, OwnedCardsString());
  ChangeInventoryScreen(InventoryScreens::MAIN);
}

// ---- The grid ----

float InventoryManager::rowStep() const {
  VerticalLayoutGroup* layout = inventoryLayout.get();
  // The height one row adds to the grid: the row itself and the gap to the next.
  return rowRect.h + (layout ? layout->spacing : 0);
}

CardSlot* InventoryManager::getEmptyInventorySlot() const { return firstEmpty(inventorySlots); }

bool InventoryManager::isSlotAvailable() const { return getEmptyInventorySlot() != nullptr; }

// Expects a card that no slot holds any more and puts it into the first free grid slot, adding a
// row if there is none. A null card is ignored, so a failed makeCard can be passed straight in.
void InventoryManager::AddItem(Card* card) {
  if (!card) return;
  card->gameObject()->SetActive(true);
  if (!isSlotAvailable()) ModifyRows(true);
  if (CardSlot* slot = getEmptyInventorySlot()) {
    slot->InsertCard(card);
    return;
  }
  Log::Info("slot unavailable");
  size_t start = inventorySlots.size() >= InventorySorter::SLOTS_PER_ROW
                     ? inventorySlots.size() - InventorySorter::SLOTS_PER_ROW
                     : 0;
  for (size_t i = start; i < inventorySlots.size(); ++i)
    if (CardSlot* slot = inventorySlots[i].get())
      if (slot->IsEmpty()) {
        slot->InsertCard(card);
        return;
      }
}

void InventoryManager::FillInventory(const std::vector<Card*>& cards) {
  for (Card* c : cards) AddItem(c);
}

// Adds a row at the end or removes the last one, and keeps four things in step: the row objects,
// `inventorySlots`, `rows` and the heights of the panel and its scroll content. Each early return
// happens before any of them is touched.
void InventoryManager::ModifyRows(bool adding) {
  GameObject* first = row.get();
  GameObject* panel = inventoryPanel.get();
  if (!first || !panel) return;
  const float step = rowStep();
  if (adding) {
    GameObject* added = SceneLoader::InstantiatePrefab(rowTemplate, first->parent());
    if (!added) {
      Log::Error("the collection row template \"" + rowTemplate + "\" could not be made");
      return;
    }
    added->name = "Row" + std::to_string(rows.size() + 1);
    // The new row copies size, spacing and padding from the first one, so each row takes up the
    // same step.
    added->transform().setSize(first->transform().size());
    auto* firstGroup = first->GetComponent<HorizontalLayoutGroup>();
    auto* group = added->GetComponent<HorizontalLayoutGroup>();
    if (firstGroup && group) {
      group->spacing = firstGroup->spacing;
      group->padding = firstGroup->padding;
    }
    if (group) rows.push_back(group->ref<LayoutGroup>());
    for (CardSlot* s : added->GetComponentsInChildren<CardSlot>(true)) {
      // Appending keeps the last SLOTS_PER_ROW entries equal to the last row, which the removal
      // below relies on.
      inventorySlots.push_back(s->ref<CardSlot>());
      listenInventorySlot(s);
    }
  } else {
    GameObject* last = panel->childCount() > 0 ? panel->child(panel->childCount() - 1) : nullptr;
    // The first row is the model for new rows and their measurements, so it is never removed.
    if (!last || last == first || inventorySlots.size() < InventorySorter::SLOTS_PER_ROW) {
      Log::Warning("the collection grid keeps its first row");
      return;
    }
    auto tail = inventorySlots.end() - InventorySorter::SLOTS_PER_ROW;
    // Removing a row that still holds a card would lose that card, so such a row stays.
    if (std::any_of(tail, inventorySlots.end(), [](const Ref<CardSlot>& s) { return s.get() && s.get()->heldCard(); })) {
      Log::Warning("the last collection row holds cards and is kept");
      return;
    }
    inventorySlots.erase(tail, inventorySlots.end());
    if (auto* group = last->GetComponent<LayoutGroup>())
      rows.erase(std::remove_if(rows.begin(), rows.end(), [group](const Ref<LayoutGroup>& r) { return r.get() == group; }),
                 rows.end());
    // Detaching takes the row out of the panel's children at once, whenever the object itself is
    // destroyed.
    last->SetParent(nullptr, false);
    GameObject::Destroy(last);
  }
  const float change = adding ? step : -step;
  // The content has to grow with the panel, or the scroll range would no longer match the rows.
  for (GameObject* o : {panel, content.get()}) {
    if (!o) continue;
    Vec2 size = o->transform().size();
    o->transform().setSize({size.x, size.y + change});
  }
}

void InventoryManager::ScrollToTop() {
  if (ScrollRect* sr = scrollPanel.get()) {
    // Left-over scroll movement would carry the grid away from the top again.
    sr->StopMovement();
    sr->setVerticalNormalizedPosition(1);
  }
}

void InventoryManager::ToggleSroll(bool enable) {
  if (ScrollRect* sr = scrollPanel.get()) {
    sr->vertical = enable;
    if (!enable) sr->StopMovement();
  }
}

// In spite of the name, the argument is passed on unchanged: true switches the layout groups on,
// as Init does, and false switches them off.
void InventoryManager::TurnOffLayoutGroups(bool enabled) {
  for (auto& s : inventorySlots)
    if (CardSlot* slot = s.get())
      if (auto* g = slot->layoutGroup.get()) g->SetEnabled(enabled);
  if (auto* g = inventoryLayout.get()) g->SetEnabled(enabled);
  for (auto& r : rows)
    if (auto* g = r.get()) g->SetEnabled(enabled);
}

void InventoryManager::ActivateInventoryLayout() {}

void InventoryManager::UpdateGold(int gold) {
  GameObject* panel = goldPanel.get();
  if (!panel) return;
  if (Text* t = panel->GetComponentInChildren<Text>(true)) t->setText(std::to_string(gold) + SPRITE_GOLD);
}

// Call RevertParrent before calling this a second time: the record is cleared at the start, and
// parts that are already detached have no parent left to note.
void InventoryManager::NullParrent() {
  detached_.clear();
  std::vector<GameObject*> parts{gameObject(), sellPanel.get(),      sortPanel.get(),      deck.get(),
                                 midBar.get(), anvilPanel.get(),     inventoryPanel.get(), inventoryBounds.get()};
  for (GameObject* o : parts) {
    if (!o || !o->parent()) continue;
    // Two of the references may lead to the same object, which must be noted only once.
    if (std::any_of(detached_.begin(), detached_.end(), [o](const Detached& d) { return d.object.get() == o; })) continue;
    detached_.push_back({o->ref(), o->parent()->ref(), o->siblingIndex()});
  }
  // Detaching waits until all parts are noted, because removing one shifts the sibling indices of
  // those after it.
  for (Detached& d : detached_)
    if (GameObject* o = d.object.get()) o->SetParent(nullptr, true);
}

void InventoryManager::RevertParrent() {
  // Back under the parents they were taken from, in their former places.
  for (auto it = detached_.rbegin(); it != detached_.rend(); ++it) {
    GameObject* o = it->object.get();
    GameObject* p = it->parent.get();
    if (!o || !p) continue;
    o->SetParent(p, true);
    o->SetSiblingIndex(it->sibling);
  }
  detached_.clear();
}

// ---- Sorting ----

void InventoryManager::SortInventory() {
  // Before Init has made the sorter there is nothing to sort, so early calls do nothing.
  if (!sorter) return;
  sorter->SortInventory();
  LocalizedText* label = nullptr;
  if (Text* t = sortText.get()) label = t->GetComponent<LocalizedText>();
  if (label) {
    // A label with its own LocalizedText gets the new key through that component; a plain one goes
    // through setLocalized, which remembers it for language changes.
    label->LocalizationKey = sorter->GetCurrentSort();
    try {
      label->Localize();
    } catch (const std::exception& e) {
      Log::Error(e.what());
    }
  } else if (Text* t = sortText.get()) {
    setLocalized(t, sorter->GetCurrentSort());
  }
}

void InventoryManager::ChangeSort() {
  if (!sorter) return;
  SoundBoard::PlaySoundEffect(SoundEffect::UI_CLICK);
  sorter->NextSort();
  // The label follows the order just chosen (SortInventory also refreshes it).
  SortInventory();
}

// ---- Merging ----

void InventoryManager::initAnvil() {
  // The anvil is found by name next to the deck panel, and its parts by the names below, so
  // renaming these objects cuts the link. The merge button is searched in `upgradeBar`, which Init
  // must have set.
  GameObject* deckPanel = deck.get();
  GameObject* anvil = deckPanel && deckPanel->parent() ? deckPanel->parent()->Find("Anvil") : nullptr;
  anvilPanel = anvil ? anvil->ref() : Ref<GameObject>();
  anvilSlots.clear();
  if (GameObject* crafting = anvil ? anvil->Find("CraftingPanel") : nullptr)
    for (CardSlot* s : crafting->GetComponentsInChildren<CardSlot>(true)) anvilSlots.push_back(s->ref<CardSlot>());
  // `craftingSlot` is the place for the result, separate from the `anvilSlots` that take the
  // copies.
  if (GameObject* result = anvil ? anvil->Find("ResultCard") : nullptr)
    if (CardSlot* s = result->GetComponentInChildren<CardSlot>(true)) craftingSlot = s->ref<CardSlot>();
  Ref<InventoryManager> self = ref<InventoryManager>();
  if (GameObject* bar = upgradeBar.get())
    if (GameObject* b = bar->Find("MergeButton")) {
      if (Button* button = b->GetComponent<Button>()) {
        mergeButton = button->ref<Button>();
        button->onClick.AddListener([self] {
          if (InventoryManager* m = self.get()) m->upgradeCard();
        });
      }
      // A press on the greyed-out button says what is missing.
      auto* trigger = b->GetComponent<EventTrigger>();
      if (!trigger) trigger = b->AddComponent<EventTrigger>();
      trigger->pointerClick.AddListener([self] {
          if (InventoryManager* m = self.get()) m->clickDisabledMerge();
        });
    }
  for (auto& s : anvilSlots) {
    CardSlot* slot = s.get();
    if (!buttonOf(slot)) continue;
    buttonOf(slot)->onClick.AddListener([self, s] {
      if (InventoryManager* m = self.get()) m->clickAnvilSlot(s.get());
    });
  }
}

// A tap on any filled slot empties the whole anvil. The real cards go back through their recorded
// swaps first, so clearAnvil then mostly finds placeholders and the preview.
void InventoryManager::clickAnvilSlot(CardSlot* slot) {
  if (!slot || slot->IsEmpty()) return;
  reverPendingChanges();
  clearAnvil();
  setUpgradeCost(0);
  setMergeInteractable(false);
}

void InventoryManager::clearAnvil() {
  std::vector<CardSlot*> slots;
  for (auto& s : anvilSlots) slots.push_back(s.get());
  slots.push_back(craftingSlot.get());
  for (CardSlot* slot : slots) {
    if (!slot) continue;
    Card* c = slot->heldCard();
    if (!c) continue;
    bool standIn =
        std::any_of(placeholders_.begin(), placeholders_.end(), [c](const Ref<Card>& p) { return p.get() == c; });
    // Placeholders and the preview exist only for show, so they are dropped with their slot's
    // content.
    if (standIn || slot == craftingSlot.get()) {
      slot->ClearSlot();
    } else {
      // A real card never disappears with the anvil.
      slot->InsertCard(nullptr);
      AddItem(c);
    }
  }
  placeholders_.clear();
}

// The card belongs to no slot yet, so the caller has to insert it. Null means that the loader gave
// no card.
Card* InventoryManager::makeCard(const std::string& id, Rarity rarity) {
  Card* c = CardLoader::GetEmptyCard();
  if (!c) return nullptr;
  c->Init(id, true, rarity);
  c->gameObject()->SetActive(true);
  return c;
}

// With `includeSelectedSlot` the selected slot comes first and the others must match its rarity as
// well as the id; without it the id alone counts. The grid loop meets the selected slot again,
// hence the pass that removes duplicates. That repeat also uses up one place of SAME_CARDS_LIMIT.
std::vector<CardSlot*> InventoryManager::getSameCards(const std::string& id, bool includeSelectedSlot) const {
  std::vector<CardSlot*> found;
  CardSlot* selected = selectedInvSlot.get();
  Card* selectedCard = selected ? selected->heldCard() : nullptr;
  if (includeSelectedSlot && selected) found.push_back(selected);
  for (auto& s : inventorySlots) {
    if (found.size() >= static_cast<size_t>(SAME_CARDS_LIMIT)) break;
    CardSlot* slot = s.get();
    Card* c = slot ? slot->heldCard() : nullptr;
    if (!c || c->id != id) continue;
    if (!includeSelectedSlot || (selectedCard && c->rarity == selectedCard->rarity)) found.push_back(slot);
  }
  std::vector<CardSlot*> unique;
  for (CardSlot* s : found)
    if (std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(s);
  return unique;
}

CardSlot* InventoryManager::getEmptyCraftingSlot() const { return firstEmpty(anvilSlots); }

void InventoryManager::addCardToCrafting() {
  reverPendingChanges();
  clearAnvil();
  // Read only after the anvil's cards have gone back: the tapped slot may have been empty because
  // its card was on the anvil, and now holds it again.
  CardSlot* selected = selectedInvSlot.get();
  Card* chosen = selected ? selected->heldCard() : nullptr;
  if (!chosen) {
    setUpgradeCost(0);
    setMergeInteractable(false);
    setUpgradeHint("collection_upgrade_hint");
    return;
  }
  std::vector<CardSlot*> same = getSameCards(chosen->id, true);
  const size_t n = same.size();
  // With two copies, both move to the anvil and the loop below fills the third slot with one
  // placeholder. More than three copies stay in the grid.
  for (size_t i = 0; i < std::min<size_t>(n, 3); ++i) SwapCards(getEmptyCraftingSlot(), same[i]);
  CardSlot* first = anvilSlots.empty() ? nullptr : anvilSlots[0].get();
  Card* base = first ? first->heldCard() : nullptr;
  if (!base) return;
  for (size_t i = n; i < 3 && i < anvilSlots.size(); ++i) {
    CardSlot* slot = anvilSlots[i].get();
    Card* stand = slot ? makeCard(base->id, base->rarity) : nullptr;
    if (!stand) continue;
    auto* group = stand->GetComponent<CanvasGroup>();
    if (!group) group = stand->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = PLACEHOLDER_ALPHA;
    // The placeholder takes no taps itself, so it does not cover its slot's button.
    group->blocksRaycasts = false;
    slot->InsertCard(stand);
    // This list is how clearAnvil, takeBackPendingCards and upgradeCard tell placeholders from
    // owned cards, so each one has to be entered here.
    placeholders_.push_back(stand->ref<Card>());
  }
  // There is no rarity above this one, so the method ends before the line below would count past
  // the enum's last value.
  if (base->rarity == Rarity::LEGENDARY) {
    setUpgradeCost(0);
    setMergeInteractable(false);
    setUpgradeHint("collection_max_level");
    return;
  }
  Card* preview = makeCard(base->id, static_cast<Rarity>(static_cast<int>(base->rarity) + 1));
  if (preview) {
    Color tint = Palette::Get(PREVIEW_COLOR);
    tint.a = PREVIEW_ALPHA;
    for (auto* img : {preview->background.get(), preview->icon.get()})
      if (img) img->color = tint;
    if (CardSlot* result = craftingSlot.get()) result->InsertCard(preview);
  }
  // The price is a share of the value of the card to be made, not of the copies given up, with the
  // fraction cut off.
  int price = preview ? static_cast<int>(preview->GetGoldValue() * UPGRADE_COST_SHARE) : 0;
  setUpgradeCost(price);
  // setUpgradeCost looks at the gold alone and may just have enabled the button, so with too few
  // copies both the button and the hint are set again here.
  if (n < 3) {
    setMergeInteractable(false);
    setUpgradeHint("collection_need_copies", {std::to_string(n), "3"});
    return;
  }
  if (tutorialActive()) {
    ScrollToTop();
    if (TutorialManager* t = menu()->tutorialManager.get()) t->ActivateTutorial(TutorialPhase::MERGE);
  }
}

void InventoryManager::setMergeInteractable(bool value) {
  if (Button* b = mergeButton.get()) b->setInteractable(value);
}

// Shows a positive price as a deduction: 120 becomes "-120" followed by the coin sprite. It
// enables the merge button whenever the gold suffices, so a caller whose anvil is not ready must
// disable it afterwards. A price of 0 leaves the hint unchanged.
void InventoryManager::setUpgradeCost(int price) {
  Text* label = upgradeCost.get();
  if (label) label->setText("-" + std::to_string(price) + SPRITE_GOLD);
  const bool affordable = currentGold() >= std::abs(price);
  setMergeInteractable(affordable);
  if (label) label->color = Palette::Get(affordable ? COST_AFFORDABLE_COLOR : COST_TOO_HIGH_COLOR);
  if (!affordable)
    setUpgradeHint("collection_not_enough_gold", {std::to_string(std::abs(price))});
  else if (price != 0)
    setUpgradeHint("collection_ready_to_merge");
}

// The label is the only place the price is kept. From "-120<sprite=1>" the ten characters of the
// sprite are cut and -120 remains, so the result is negative and can be handed to AddGold as it
// is. Without a readable label it is 0.
int InventoryManager::getUpgradeCost() const {
  Text* label = upgradeCost.get();
  if (!label) return 0;
  const std::string& text = label->getText();
  const size_t suffix = std::string(SPRITE_GOLD).size();
  if (text.size() <= suffix) return 0;
  try {
    return std::stoi(text.substr(0, text.size() - suffix));
  } catch (const std::exception&) {
    Log::Warning("upgrade cost label \"" + text + "\" holds no cost");
    return 0;
  }
}

void InventoryManager::clickDisabledMerge() {
  Button* b = mergeButton.get();
  // The press that starts a merge closes the button too: that one is no refusal.
  if (!b || b->IsInteractable() || !craftingAllowed || mergingCard_) return;
  SoundBoard::PlaySoundEffect(SoundEffect::UI_CLICK);
  ShowNotice(upgradeHintKey_, upgradeHintArgs_);
}

// The key and arguments are kept beside the label because clickDisabledMerge repeats them as a
// notice.
void InventoryManager::setUpgradeHint(const std::string& key, const std::vector<std::string>& args) {
  upgradeHintKey_ = key;
  upgradeHintArgs_ = args;
  setLocalized(upgradeHint.get(), key, args);
}

// Works in three steps: it checks that each anvil slot holds a real copy of one card, then pays
// and saves the result at once, and only then plays the animation. The crafted card enters the
// grid when the animation ends.
void InventoryManager::upgradeCard() {
  std::vector<Card*> cards;
  for (auto& s : anvilSlots) {
    CardSlot* slot = s.get();
    Card* c = slot ? slot->heldCard() : nullptr;
    if (!c) return;
    cards.push_back(c);
  }
  if (cards.empty()) return;
  for (Card* c : cards)
    if (c->id != cards[0]->id || c->rarity != cards[0]->rarity) return;
  // Translucent stand-ins are not cards the player owns: three real copies are needed.
  for (Card* c : cards)
    if (std::any_of(placeholders_.begin(), placeholders_.end(), [c](const Ref<Card>& p) { return p.get() == c; }))
      return;
  SoundBoard::PlaySoundEffect(SoundEffect::MERGE);
  CardSlot* result = craftingSlot.get();
  Card* crafted = result ? result->heldCard() : nullptr;
  if (!crafted) return;
  // Negative, as it comes from the label; comparisons and notices therefore take the absolute
  // value.
  const int cost = getUpgradeCost();
  if (currentGold() < std::abs(cost)) {
    ShowNotice("collection_not_enough_gold", {std::to_string(std::abs(cost))});
    return;
  }
  MenuManager* m = menu();
  {
    // The gold and the owned cards change together: a kill during the animation keeps the merge.
    PrefsStore::Transaction tx;
    if (m) m->AddGold(cost, false);
    // The indices need an anvil of at least three slots.
    for (int i : {1, 2, 0})
      if (CardSlot* slot = anvilSlots[i].get()) slot->ClearSlot();
    // Takes the crafted card out of its slot without disposing of it, so clearing the anvil later
    // cannot drop it. As no slot holds it now, it is passed to the save by hand.
    result->InsertCard(nullptr);
    PrefsStore::SetString(OWNED_CARDS_KEY, OwnedCardsString({crafted}));
    // The guide's merge step is reached with the merge itself: a kill during the animation
    // resumes at the shop step, not at a merge the cards no longer allow.
    if (tutorialActive()) m->tutorialManager->SetCheckpoint(TutorialCheckpoint::MERGE);
    if (!tx.Commit()) Log::Error("the merge could not be saved");
  }
  setMergeInteractable(false);
  // Stays set until the animation has finished and tells clickDisabledMerge that the closed button
  // is no refusal.
  mergingCard_ = crafted->ref<Card>();
  GameObject* o = crafted->gameObject();
  Ref<InventoryManager> self = ref<InventoryManager>();
  // The callbacks run later, when the card or this screen may be gone, so they hold handles and
  // look them up each time.
  Ref<Card> craftedRef = crafted->ref<Card>();
  Tweener::Scale(o, MERGE_GROW_SCALE, MERGE_GROW_DURATION)
      .SetEase(Ease::InBounce)
      .OnStart([self] {
        if (InventoryManager* im = self.get())
          if (MenuManager* mm = im->menu())
            if (MenuUIManager* ui = mm->uiManager.get()) ui->ToggleInputBlocker(true);
      })
      .OnComplete([self, craftedRef] {
        Card* c = craftedRef.get();
        if (!c) return;
        // The preview was translucent; now that the card is owned it gets its full colour back.
        for (auto* img : {c->background.get(), c->icon.get()})
          if (img) img->color = Palette::Get(PREVIEW_COLOR);
        Tweener::Scale(c->gameObject(), 1.0f, MERGE_SETTLE_DURATION)
            .SetEase(Ease::OutBounce)
            .SetDelay(MERGE_HOLD)
            .OnComplete([self, craftedRef] {
              InventoryManager* im = self.get();
              Card* card = craftedRef.get();
              if (!im) return;
              im->craftingAllowed = false;
              // The card must be in the grid before SaveChanges, which writes only what the slots
              // hold and replaces the string saved earlier.
              if (card) im->AddItem(card);
              im->SaveChanges();
              im->SortInventory();
              im->clearSelections();
              im->mergingCard_.reset();
              MenuManager* mm = im->menu();
              if (mm)
                if (MenuUIManager* ui = mm->uiManager.get()) ui->ToggleInputBlocker(false);
              if (!im->tutorialActive()) return;
              TutorialManager* t = mm->tutorialManager.get();
              Ref<TutorialManager> tr = t->ref<TutorialManager>();
              t->SetCheckpoint(TutorialCheckpoint::MERGE);
              // Each phase is handed the next one as its callback: SHOP, then WELCOME, then
              // CLAIM_DAILY. The SHOP checkpoint is set only at the end of this chain.
              t->ActivateTutorial(TutorialPhase::SHOP, [tr] {
                if (TutorialManager* t1 = tr.get())
                  t1->ActivateTutorial(TutorialPhase::WELCOME, [tr] {
                    if (TutorialManager* t2 = tr.get())
                      t2->ActivateTutorial(TutorialPhase::CLAIM_DAILY, [tr] {
                        if (TutorialManager* t3 = tr.get()) t3->SetCheckpoint(TutorialCheckpoint::SHOP);
                      });
                  });
              });
            });
      });
}

void InventoryManager::ActivateSameCards() {
  if (ScrollRect* sr = scrollPanel.get()) sr->setVerticalNormalizedPosition(SAME_CARDS_SCROLL);
  MenuManager* m = menu();
  if (TutorialManager* t = m ? m->tutorialManager.get() : nullptr) t->ActivateTutorial(TutorialPhase::SAME_CARDS);
}

// Returns a random common card that the player has exactly twice, grid and deck counted together,
// so that one more makes the three a merge needs. Returns an empty string if there is none.
std::string InventoryManager::GetCardForUpgrade() {
  constexpr int FACTIONS = 6, PER_FACTION = 15;
  int counters[FACTIONS * PER_FACTION] = {};
  auto count = [&](const std::vector<Ref<CardSlot>>& slots) {
    for (auto& s : slots) {
      CardSlot* slot = s.get();
      Card* c = slot ? slot->heldCard() : nullptr;
      if (!c || c->rarity != Rarity::COMMON) continue;
      // Factions count from 1 here. Faction 1 with number 12 gives 15 + 12 - 15 = 12, and below 12
      // / 15 + 1 and 12 % 15 turn that back into "0112". This holds for card numbers 0 to 14.
      int index = static_cast<int>(c->fraction) * PER_FACTION + cardNumber(c->id) - PER_FACTION;
      // Keeps ids that do not fit the table from writing outside it.
      if (index >= 0 && index < FACTIONS * PER_FACTION) ++counters[index];
    }
  };
  count(inventorySlots);
  count(deckSlots);
  std::vector<std::string> candidates;
  char buf[8];
  for (int i = 0; i < FACTIONS * PER_FACTION; ++i)
    if (counters[i] == 2) {
      std::snprintf(buf, sizeof buf, "%02d%02d", i / PER_FACTION + 1, i % PER_FACTION);
      candidates.push_back(buf);
    }
  if (candidates.empty()) return "";
  return candidates[Random::Range(0, static_cast<int>(candidates.size()))];
}

// ---- Selling ----

void InventoryManager::initSellPanel() {
  // Init must have found `sellBar` before this runs, or the sell button gets no listener.
  sellSlots.clear();
  if (GameObject* panel = sellPanel.get())
    for (CardSlot* s : panel->GetComponentsInChildren<CardSlot>(true)) sellSlots.push_back(s->ref<CardSlot>());
  Ref<InventoryManager> self = ref<InventoryManager>();
  if (GameObject* bar = sellBar.get())
    if (GameObject* b = bar->Find("SellButton"))
      if (Button* button = b->GetComponent<Button>())
        button->onClick.AddListener([self] {
          if (InventoryManager* m = self.get()) m->clickSellButton();
        });
  initSellPopup();
  for (auto& s : sellSlots) {
    CardSlot* slot = s.get();
    if (!buttonOf(slot)) continue;
    buttonOf(slot)->onClick.AddListener([self, s] {
      if (InventoryManager* m = self.get()) m->clickSellSlot(s.get());
    });
  }
}

// Parts are found by position: child 0 of the popup is the panel, whose children are the value's
// holder, the confirm button and the cancel button. Reordering them changes what the buttons do.
void InventoryManager::initSellPopup() {
  GameObject* popup = sellPopup.get();
  GameObject* panel = popup ? popup->child(0) : nullptr;
  if (!panel) return;
  refreshSellPopupValue();
  Ref<InventoryManager> self = ref<InventoryManager>();
  Ref<GameObject> popupRef = popup->ref();
  if (GameObject* confirm = panel->child(1))
    if (Button* b = confirm->GetComponent<Button>())
      b->onClick.AddListener([self, popupRef] {
        // The sale runs before the popup closes. Both buttons then release the swipes that
        // clickSellButton has held.
        if (InventoryManager* m = self.get()) m->sellCards();
        setActive(popupRef, false);
        if (InventoryManager* m = self.get()) m->holdSwipes(false);
      });
  if (GameObject* cancel = panel->child(2))
    if (Button* b = cancel->GetComponent<Button>())
      b->onClick.AddListener([self, popupRef] {
        setActive(popupRef, false);
        if (InventoryManager* m = self.get()) m->holdSwipes(false);
      });
}

void InventoryManager::refreshSellPopupValue() {
  GameObject* popup = sellPopup.get();
  GameObject* panel = popup ? popup->child(0) : nullptr;
  GameObject* holder = panel ? panel->child(0) : nullptr;
  GameObject* valueObject = holder ? holder->child(0) : nullptr;
  if (Text* t = valueObject ? valueObject->GetComponent<Text>() : nullptr) t->setText(std::to_string(GetSellingValue()));
}

void InventoryManager::clickSellButton() {
  CardSlot* first = sellSlots.empty() ? nullptr : sellSlots[0].get();
  if (!first || first->IsEmpty()) {
    ShowNotice("collection_sell_pick_first");
    return;
  }
  setActive(sellPopup, true);
  holdSwipes(true);
  refreshSellPopupValue();
}

void InventoryManager::holdSwipes(bool hold) {
  // A drag across the sale's popup must not slide the menu's screens away behind it.
  MenuManager* m = menu();
  MenuUIManager* ui = m ? m->uiManager.get() : nullptr;
  // Only a change is passed on, so each hold is matched by one release however often this is
  // called.
  if (!ui || hold == swipesHeld_) return;
  ui->HoldSwipes(hold);
  swipesHeld_ = hold;
}

void InventoryManager::clickSellSlot(CardSlot* slot) {
  if (!slot || slot->IsEmpty()) return;
  selectedInvSlot.reset();
  // Makes room first, so that the card taken off the sale has a grid slot to return to.
  if (!getEmptyInventorySlot()) ModifyRows(true);
  SwapCards(getEmptyInventorySlot(), slot);
  SetSellingText(0);
}

// Fractions are cut off for each card, not for the sum: two shares of 7.9 would give 14, not 15.
int InventoryManager::GetSellingValue() const {
  int value = 0;
  for (auto& s : sellSlots)
    if (CardSlot* slot = s.get())
      if (Card* c = slot->heldCard()) value += static_cast<int>(c->GetGoldValue() * SELL_SHARE);
  return value;
}

// The argument is ignored; the amount is worked out from the sell slots each time.
void InventoryManager::SetSellingText(int) {
  if (Text* t = sellButtonText.get()) t->setText("+" + std::to_string(GetSellingValue()) + " " + SPRITE_GOLD);
}

CardSlot* InventoryManager::getEmptySellingSlot() const { return firstEmpty(sellSlots); }

void InventoryManager::sellCards() {
  SoundBoard::PlaySoundEffect(SoundEffect::SELL_CARDS);
  // Taken before the slots are emptied, as the value is read from the cards in them.
  const int gold = GetSellingValue();
  {
    // The gold and the owned cards change together.
    PrefsStore::Transaction tx;
    for (auto& s : sellSlots) {
      CardSlot* slot = s.get();
      Card* c = slot ? slot->heldCard() : nullptr;
      if (!c) continue;
      // A deck card never leaves with a sale.
      bool inDeck = std::any_of(deckSlots.begin(), deckSlots.end(),
                                [c](const Ref<CardSlot>& d) { return d.get() && d.get()->heldCard() == c; });
      if (!inDeck) slot->ClearSlot();
    }
    sellingAllowed = false;
    pendingSwaps.clear();
    // Runs after the sold cards are cleared, so they are not in the saved string and are not
    // carried back to the grid by takeBackPendingCards.
    SaveChanges();
    if (MenuManager* m = menu()) m->AddGold(gold, false);
    if (!tx.Commit()) Log::Error("the sale could not be saved");
  }
  SortInventory();
  clearSelections();
}

// ---- Notices ----

void InventoryManager::setLocalized(Text* text, const std::string& key, const std::vector<std::string>& args,
                                    bool argsAreKeys) {
  // Keeps one record for each label, replacing its key and arguments on every call, so a language
  // change can render the latest text again. A null label is ignored, which lets callers pass an
  // optional reference's pointer.
  if (!text) return;
  auto it = std::find_if(dynamicTexts_.begin(), dynamicTexts_.end(),
                         [text](const DynamicText& d) { return d.text.get() == text; });
  if (it == dynamicTexts_.end()) it = dynamicTexts_.insert(dynamicTexts_.end(), {text->ref<Text>(), key, args, false});
  it->key = key;
  it->args = args;
  it->argsAreKeys = argsAreKeys;
  renderLocalized(*it);
}

void InventoryManager::renderLocalized(const DynamicText& d) {
  Text* text = d.text.get();
  if (!text || d.key.empty()) return;
  try {
    // Works on a copy, so the record keeps the keys and can be translated again for the next
    // language.
    std::vector<std::string> args = d.args;
    if (d.argsAreKeys)
      for (std::string& a : args) a = LocalizationManager::Localize(a);
    // If a translation throws, the error is logged and the label keeps its old text.
    std::string s = args.empty() ? LocalizationManager::Localize(d.key) : LocalizationManager::Localize(d.key, args);
    const std::string& font = LocalizationManager::CurrentFont();
    if (!font.empty()) text->setFont(font);
    text->setText(s);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

void InventoryManager::ShowNotice(const std::string& key, const std::vector<std::string>& args) {
  Text* t = noticeText.get();
  if (!t || key.empty()) return;
  setLocalized(t, key, args);
  // The notice's parent, if it has one, is shown and faded as a whole, so a background around the
  // text goes with it.
  GameObject* box = t->gameObject()->parent() ? t->gameObject()->parent() : t->gameObject();
  // The earlier notice's sequence would otherwise reach its end and hide the new one too soon.
  noticeTween_.Kill();
  Tweener::Kill(box);
  box->SetActive(true);
  auto* group = box->GetComponent<CanvasGroup>();
  if (!group) group = box->AddComponent<CanvasGroup>();
  // The notice lies over the screen but lets taps through to what is below.
  group->blocksRaycasts = false;
  group->alpha = 0;
  Ref<GameObject> boxRef = box->ref();
  // The parts add up to NOTICE_SECONDS: 0.15 to appear, NOTICE_SECONDS - 0.45 to stay, 0.3 to
  // vanish. The constant therefore has to be greater than 0.45.
  noticeTween_ = Tweener::Sequence(box)
                     .Append(Tweener::Fade(box, 1, NOTICE_FADE))
                     .AppendInterval(NOTICE_SECONDS - 3 * NOTICE_FADE)
                     .Append(Tweener::Fade(box, 0, 2 * NOTICE_FADE))
                     .OnComplete([boxRef] { setActive(boxRef, false); });
}

// ---- Debug keys ----

void InventoryManager::Update() {
  // These keys work only in development builds, and only after Init has built the grid and the
  // sorter.
  if (!Application::isDev() || !initialised_) return;
  static const char* const keys[] = {"f1", "f2", "f3", "f4", "f5", "f6"};
  for (int i = 0; i < 6; ++i)
    if (Input::GetKeyDown(keys[i])) {
      char id[8];
      // The key's number becomes the faction part of the id: f3 adds the common card "0301".
      std::snprintf(id, sizeof id, "0%d01", i + 1);
      AddItem(makeCard(id, Rarity::COMMON));
    }
  if (Input::GetKeyDown("l")) ModifyRows(false);
  if (Input::GetKeyDown("s")) SortInventory();
}

namespace {
// The initialiser registers the class during static initialisation; the flag itself carries no
// information. Fields and methods are registered under strings, so renaming a member in the code
// does not rename it here.
const bool registered = [] {
  ComponentType<InventoryManager>("InventoryManager")
      .field("presetDeckBonus", &InventoryManager::presetDeckBonus)
      .field("content", &InventoryManager::content)
      .field("row", &InventoryManager::row)
      .field("inventoryPanel", &InventoryManager::inventoryPanel)
      .field("sellPanel", &InventoryManager::sellPanel)
      .field("sortPanel", &InventoryManager::sortPanel)
      .field("midBar", &InventoryManager::midBar)
      .field("inventoryBounds", &InventoryManager::inventoryBounds)
      .field("rowTemplate", &InventoryManager::rowTemplate)
      .field("scrollPanel", &InventoryManager::scrollPanel)
      .field("inventoryLayout", &InventoryManager::inventoryLayout)
      .field("deck", &InventoryManager::deck)
      .field("scrollArrow", &InventoryManager::scrollArrow)
      .field("bonusImage", &InventoryManager::bonusImage)
      .field("upgradeCost", &InventoryManager::upgradeCost)
      .field("sellPopup", &InventoryManager::sellPopup)
      .field("saveButton", &InventoryManager::saveButton)
      .field("counterBar", &InventoryManager::counterBar)
      .field("goldPanel", &InventoryManager::goldPanel)
      .field("cardsCounters", &InventoryManager::cardsCounters)
      .field("menuManager", &InventoryManager::menuManager)
      .field("sellButtonText", &InventoryManager::sellButtonText)
      .field("bonusSprites", &InventoryManager::bonusSprites)
      .field("chosenCardSlot", &InventoryManager::chosenCardSlot)
      .field("chosenCardPopup", &InventoryManager::chosenCardPopup)
      .field("btn_upgrade", &InventoryManager::btn_upgrade)
      .field("sortText", &InventoryManager::sortText)
      .field("noticeText", &InventoryManager::noticeText)
      .field("chosenCardHint", &InventoryManager::chosenCardHint)
      .field("chosenCardInfo", &InventoryManager::chosenCardInfo)
      .field("upgradeHint", &InventoryManager::upgradeHint)
      .method("SaveChanges", &InventoryManager::SaveChanges)
      .method("SortInventory", static_cast<void (InventoryManager::*)()>(&InventoryManager::SortInventory))
      .method("ChangeSort", &InventoryManager::ChangeSort)
      .method("ScrollToTop", &InventoryManager::ScrollToTop)
      .method("ToggleSroll", &InventoryManager::ToggleSroll)
      .method("TurnOffLayoutGroups", &InventoryManager::TurnOffLayoutGroups)
      .method("CloseChosenCardPopup", &InventoryManager::CloseChosenCardPopup)
      .method("ModifyRows", &InventoryManager::ModifyRows)
      .method("NullParrent", &InventoryManager::NullParrent)
      .method("RevertParrent", &InventoryManager::RevertParrent)
      .method("ActivateInventoryLayout", &InventoryManager::ActivateInventoryLayout)
      .method("ActivateSameCards", &InventoryManager::ActivateSameCards)
      .method("clickBtnBack", &InventoryManager::clickBtnBack)
      .method("upgradeCard", &InventoryManager::upgradeCard)
      .method("sellCards", &InventoryManager::sellCards);
  return true;
}();
}  // namespace
