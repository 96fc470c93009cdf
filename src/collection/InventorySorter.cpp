// The collection's sort orders, packing the grid and the sort label's key.
#include "collection/InventorySorter.h"

#include <algorithm>
#include <map>

#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "collection/InventoryManager.h"
#include "platform/PrefsStore.h"

using namespace eng;

namespace {

// Turns the grid's slots into a list of cards, orders that list and writes it back from the first
// slot on. A sort request saves its order, gathers the held cards, passes them through the static
// Order and reinserts them, and only then asks the collection screen to remove rows. Order touches
// neither slots nor saved state, so it can be used on a plain list of cards. The current order may
// step past the last one; the range check here lets SortInventory bring it back to the first.
bool inRange(Sorting s) {
  int v = static_cast<int>(s);
  return v >= 0 && v < SORTING_COUNT;
}

// The faction whose cards a faction-first order puts in front.
Factions factionOf(Sorting s) {
  // ROGUE is the one order whose faction has another name, HUNTER. FOLK has no case of its own and
  // comes from the default.
  switch (s) {
    case Sorting::KNIGHT: return Factions::KNIGHT;
    case Sorting::GOBLIN: return Factions::GOBLIN;
    case Sorting::ROGUE: return Factions::HUNTER;
    case Sorting::UNDEAD: return Factions::UNDEAD;
    case Sorting::WIZARD: return Factions::WIZARD;
    default: return Factions::FOLK;
  }
}

int rank(Rarity r) { return static_cast<int>(r); }

// One primary key, then the id as text.
template <class Key, class Compare>
void byKeyThenId(std::vector<Card*>& cards, Key key, Compare better) {
  // The comparison must be strict: cards equal in both key and id compare false both ways, and the
  // stable sort then keeps their grid order.
  std::stable_sort(cards.begin(), cards.end(), [&](const Card* a, const Card* b) {
    auto ka = key(a), kb = key(b);
    if (ka != kb) return better(ka, kb);
    return a->id < b->id;
  });
}

void byQuantity(std::vector<Card*>& cards) {
  // Groups in the order of their first card; a card and its upgraded copy are different groups.
  std::vector<std::vector<Card*>> groups;
  // Maps id plus rarity to an index in groups. Indexes stay valid while groups grows, where
  // pointers to its elements would not.
  std::map<std::string, size_t> groupOf;
  for (Card* c : cards) {
    std::string key = c->id + std::to_string(rank(c->rarity));
    auto [it, added] = groupOf.try_emplace(key, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(c);
  }
  // Larger groups come first, and equal sizes keep the order of their first cards. A grid of A B A
  // C B A gives groups of 3, 2 and 1, so the result is A A A B B C.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  cards.clear();
  for (auto& g : groups) cards.insert(cards.end(), g.begin(), g.end());
}

void factionFirst(std::vector<Card*>& cards, Factions faction) {
  std::vector<Card*> mine, rest;
  for (Card* c : cards) (c->fraction == faction ? mine : rest).push_back(c);
  // With no card of the faction the list is left exactly as it was; the rest is not sorted either.
  if (mine.empty()) return;
  std::stable_sort(mine.begin(), mine.end(), [](const Card* a, const Card* b) { return a->id < b->id; });
  // The other cards follow by faction, then id, then highest rarity, so copies of one card stand
  // together with the upgraded ones in front.
  std::stable_sort(rest.begin(), rest.end(), [](const Card* a, const Card* b) {
    if (a->fraction != b->fraction) return a->fraction < b->fraction;
    if (a->id != b->id) return a->id < b->id;
    return rank(a->rarity) > rank(b->rarity);
  });
  cards = std::move(mine);
  cards.insert(cards.end(), rest.begin(), rest.end());
}

}  // namespace

InventorySorter::InventorySorter(InventoryManager* manager, std::vector<Ref<CardSlot>>* slotsToSort)
    : inventorySlots(slotsToSort) {
  if (manager) inventoryManager = manager->ref<InventoryManager>();
  // The saved number is cast unchecked; a value outside the orders is dealt with at the next
  // SortInventory.
  currSorting = static_cast<Sorting>(PrefsStore::GetInt(SORT_KEY, 0));
}

void InventorySorter::SortInventory() { SortInventory(currSorting); }

void InventorySorter::NextSort() {
  // From FOLK (12) this gives 13, which is no order: SortInventory then sets currSorting to
  // RARITY, so the steps go round.
  currSorting = static_cast<Sorting>(static_cast<int>(currSorting) + 1);
  SortInventory(currSorting);
}

void InventorySorter::ChangeSort(Sorting sortingType) {
  currSorting = sortingType;
  SortInventory(currSorting);
}

std::vector<Card*> InventorySorter::Order(std::vector<Card*> cards, Sorting s) {
  auto higher = [](int a, int b) { return a > b; };
  auto lower = [](int a, int b) { return a < b; };
  switch (s) {
    case Sorting::RARITY: byKeyThenId(cards, [](const Card* c) { return rank(c->rarity); }, higher); break;
    case Sorting::HEALTH: byKeyThenId(cards, [](const Card* c) { return c->hp; }, higher); break;
    case Sorting::DAMAGE: byKeyThenId(cards, [](const Card* c) { return c->maxDmg; }, higher); break;
    case Sorting::HEALING: byKeyThenId(cards, [](const Card* c) { return c->maxHeal; }, lower); break;
    case Sorting::SPECIAL:
      byKeyThenId(cards, [](const Card* c) { return static_cast<int>(c->cardType); }, higher);
      break;
    case Sorting::RARITY_INVERTED: byKeyThenId(cards, [](const Card* c) { return rank(c->rarity); }, lower); break;
    case Sorting::QUANTITY: byQuantity(cards); break;
    case Sorting::KNIGHT:
    case Sorting::GOBLIN:
    case Sorting::ROGUE:
    case Sorting::UNDEAD:
    case Sorting::WIZARD:
    case Sorting::FOLK: factionFirst(cards, factionOf(s)); break;
    default:
      std::stable_sort(cards.begin(), cards.end(),
                       [](const Card* a, const Card* b) { return rank(a->rarity) > rank(b->rarity); });
      break;
  }
  return cards;
}

void InventorySorter::SortInventory(Sorting sortingType) {
  PrefsStore::SetInt(SORT_KEY, static_cast<int>(sortingType));
  if (!inventorySlots) return;
  // All cards are collected before any slot is written, because the second pass overwrites slots
  // whose cards may belong further back.
  std::vector<Card*> cards;
  int emptySlots = 0;
  for (auto& s : *inventorySlots) {
    CardSlot* slot = s.get();
    if (!slot) continue;
    if (Card* c = slot->heldCard())
      cards.push_back(c);
    else
      ++emptySlots;
  }
  // Only currSorting is reset; sortingType keeps its value, and Order's default case sorts it by
  // rarity.
  if (!inRange(sortingType)) currSorting = Sorting::RARITY;
  cards = Order(std::move(cards), sortingType);

  size_t i = 0;
  for (auto& s : *inventorySlots) {
    CardSlot* slot = s.get();
    if (!slot) continue;
    // Slots past the last card receive null, which leaves all the empty ones at the end.
    slot->InsertCard(i < cards.size() ? cards[i] : nullptr);
    ++i;
  }
  if (static_cast<int>(cards.size()) < MIN_CARDS_FOR_ROW_REMOVAL) return;
  InventoryManager* manager = inventoryManager.get();
  if (!manager) return;
  // Whole rows only: 17 cards in 24 slots leave 7 empty, and 7 / 4 removes one row. This runs
  // after the loops over the slot list, since removing rows changes that shared list.
  for (int r = emptySlots / SLOTS_PER_ROW; r > 0; --r) manager->ModifyRows(false);
}

std::string InventorySorter::LabelKey(Sorting s) {
  int v = static_cast<int>(s);
  switch (s) {
    case Sorting::RARITY_INVERTED: return "Sort_7";
    case Sorting::QUANTITY: return "Sort_8";
    case Sorting::KNIGHT: return "Sort_Knight";
    case Sorting::GOBLIN: return "Sort_Goblin";
    case Sorting::ROGUE: return "Sort_Rogue";
    case Sorting::UNDEAD: return "Sort_Undead";
    case Sorting::WIZARD: return "Sort_Wizard";
    case Sorting::FOLK: return "Sort_Folk";
    // The first five orders use their value plus one, so HEALTH (1) gives "Sort_2".
    // RARITY_INVERTED (5) would give "Sort_6" here, hence its own case above.
    default: return "Sort_" + std::to_string(v + 1);
  }
}

std::string InventorySorter::GetCurrentSort() const { return LabelKey(currSorting); }
