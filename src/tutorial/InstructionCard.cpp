// Help-page cards made from the catalogue.
#include "tutorial/InstructionCard.h"

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

// Fills the slot on its own object with one card built from the component's fields. A missing slot
// is logged, while an occupied slot or a missing card ends the start-up quietly.
void InstructionCard::Start() {
  CardSlot* slot = GetComponent<CardSlot>();
  if (!slot) {
    eng::Log::Warning("InstructionCard on " + gameObject()->name + " needs a CardSlot");
    return;
  }
  if (!slot->IsEmpty()) return;
  Card* card = CardLoader::GetEmptyCard();
  if (!card) return;
  // Init runs before the insertion, so the slot receives a card that already has its id, side and
  // rarity.
  card->Init(cardId, friendly, rarity);
  slot->InsertCard(card);
  slot->SetBoundsToZero();
}

namespace {
const bool registered = [] {
  using I = InstructionCard;
  eng::ComponentType<I>("InstructionCard")
      .field("cardId", &I::cardId)
      .field("rarity", &I::rarity)
      .field("friendly", &I::friendly);
  return true;
}();
}  // namespace
