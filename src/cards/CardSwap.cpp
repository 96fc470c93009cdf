// Undoing one card exchange between two slots.
#include "cards/CardSwap.h"

#include "cards/CardSlot.h"

// Keeps references to two slots and, while both still exist, swaps whatever cards they hold at
// that moment.
CardSwap::CardSwap(CardSlot* one, CardSlot* two)
    : slotOne(one ? one->ref<CardSlot>() : eng::Ref<CardSlot>()), slotTwo(two ? two->ref<CardSlot>() : eng::Ref<CardSlot>()) {}

void CardSwap::RevertChange() {
  CardSlot* one = slotOne.get();
  CardSlot* two = slotTwo.get();
  if (one && two) one->SwapCards(two);
}
