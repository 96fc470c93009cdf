// The four sub-screens of the collection screen.
#pragma once

enum class InventoryScreens {
  MAIN = 0,       // deck, collection grid, counters and the main button bar
  EDIT_DECK = 1,  // moving cards between the collection and the deck
  UPGRADE = 2,    // the anvil: three equal cards merge into one of the next rarity
  SELL = 3,       // the sell slots
};
