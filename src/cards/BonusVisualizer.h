// Previews a deck bonus on one card of the collection's deck panel, and takes the preview back.
#pragma once
#include "cards/Deck.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Card;

class BonusVisualizer : public eng::Component {
 public:
  Deck::BonusName activeBonus = Deck::BonusName::NONE;
  eng::Ref<Card> attachedCard;

  void Init(Card* card, Deck::BonusName bonus);
  // Undoes what Init showed and removes the visualizer from the card.
  void DeactivateBonus();
};
