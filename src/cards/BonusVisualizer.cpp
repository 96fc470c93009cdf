// The deck panel's preview of a deck bonus on one card, and taking it back.
#include "cards/BonusVisualizer.h"

#include "cards/Card.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"

using namespace eng;

namespace {
// Zeros and heals stay as they are. The shift can be undone exactly: 1 becomes 2 and comes back to
// 1, so no raised value drops to 0 on the way back.
void shiftPositiveValues(Card& card, int by) {
  for (int& v : card.damages)
    if (v > 0) v += by;
  card.UpdateDamageValues();
}
}  // namespace

// A bonus equal to activeBonus is not applied again. On a new visualizer that covers NONE too, so
// nothing is shown for it.
void BonusVisualizer::Init(Card* card, Deck::BonusName bonus) {
  attachedCard = card ? card->ref<Card>() : Ref<Card>();
  if (!card || bonus == activeBonus) return;
  switch (bonus) {
    case Deck::BonusName::DEFENSE:
      if (card->cardType == CardType::HERO) {
        card->hp += 1;
        card->UpdateHealth();
      }
      break;
    case Deck::BonusName::SORCERY:
      if (card->cardType == CardType::SPELL) card->SetIndicatorsColor(Deck::BonusName::SORCERY, true);
      break;
    case Deck::BonusName::FRENZY:
      // Only heroes gain the point; the colour call is made for the other types too, and
      // SetIndicatorsColor treats buildings apart.
      if (card->cardType == CardType::HERO) shiftPositiveValues(*card, 1);
      card->SetIndicatorsColor(Deck::BonusName::FRENZY, true);
      break;
    default:
      break;
  }
  activeBonus = bonus;
}

// Mirrors Init case by case, so a change to one needs its opposite in the other. With the card
// gone only the visualizer itself is removed.
void BonusVisualizer::DeactivateBonus() {
  if (Card* card = attachedCard.get()) {
    switch (activeBonus) {
      case Deck::BonusName::DEFENSE:
        if (card->cardType == CardType::HERO) {
          card->hp -= 1;
          card->UpdateHealth();
        }
        break;
      case Deck::BonusName::FRENZY:
        if (card->cardType == CardType::HERO) shiftPositiveValues(*card, -1);
        // NONE makes SetIndicatorsColor go back to the ordinary pictures for the card's type and
        // side.
        card->SetIndicatorsColor(Deck::BonusName::NONE, true);
        break;
      case Deck::BonusName::SORCERY:
        if (card->cardType == CardType::SPELL) card->SetIndicatorsColor(Deck::BonusName::NONE, true);
        break;
      default:
        break;
    }
  }
  activeBonus = Deck::BonusName::NONE;
  GameObject::Destroy(this);
}

namespace {
const bool registered = [] {
  ComponentType<BonusVisualizer>("BonusVisualizer").method("DeactivateBonus", &BonusVisualizer::DeactivateBonus);
  return true;
}();
}  // namespace
