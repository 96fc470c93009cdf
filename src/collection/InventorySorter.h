// Sorts the collection grid in one of thirteen orders, packs the cards to the front and drops the
// empty rows left at the end; the chosen order is saved and comes back at the next start.
#pragma once
#include <string>
#include <vector>

#include "collection/Sorting.h"
#include "platform/Ref.h"

class Card;
class CardSlot;
class InventoryManager;

class InventorySorter {
 public:
  static constexpr const char* SORT_KEY = "selectedSort";
  // Below this many cards the grid keeps all its rows (the first screenful stays laid out).
  static constexpr int MIN_CARDS_FOR_ROW_REMOVAL = 13;
  static constexpr int SLOTS_PER_ROW = 4;

  // Reads the saved order. `slotsToSort` is the grid's slot list, shared with the collection
  // screen (rows it adds or removes are seen here); the screen may be none (no rows removed).
  InventorySorter(InventoryManager* inventoryManager, std::vector<eng::Ref<CardSlot>>* slotsToSort);

  eng::Ref<InventoryManager> inventoryManager;
  std::vector<eng::Ref<CardSlot>>* inventorySlots;
  Sorting currSorting = Sorting::RARITY;

  void SortInventory();
  void NextSort();
  void ChangeSort(Sorting sortingType);
  void SortInventory(Sorting sortingType);
  // The localization key of the current order's label.
  std::string GetCurrentSort() const;

  // The cards in the given order; every order is stable (equal keys keep the grid order). A value
  // outside the thirteen orders gives rarity, highest first, and nothing else.
  static std::vector<Card*> Order(std::vector<Card*> cards, Sorting sortingType);
  static std::string LabelKey(Sorting sortingType);
};
