// One exchange of cards between two slots, remembered so that unsaved deck edits can be undone.
#pragma once
#include "platform/Ref.h"

class CardSlot;

class CardSwap {
 public:
  CardSwap(CardSlot* slotOne, CardSlot* slotTwo);
  // Exchanges the two slots' cards again, which puts both back.
  void RevertChange();

  eng::Ref<CardSlot> slotOne;
  eng::Ref<CardSlot> slotTwo;
};
