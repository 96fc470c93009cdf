// The deck's type limits (spells and buildings a deck may hold, by its bonus) and which deck
// places a card chosen in the collection may not take: it must neither break a limit nor, in a
// BUILDER or SORCERY deck, the bonus that raises the limit, and a fourth copy of a hero can only
// replace one of the three.
#pragma once
#include <string>
#include <vector>

#include "cards/CardEnums.h"
#include "cards/Deck.h"

class DeckLimits {
 public:
  static constexpr int MAX_HERO_COPIES = 3;

  // One deck place: empty, or the card it holds.
  struct Place {
    bool filled = false;
    std::string id;
    CardType type = CardType::HERO;
    Factions faction = static_cast<Factions>(0);
  };

  // The rule that marked places, for telling the player why a move is refused.
  enum class Reason { NONE, COPIES, SPELLS, BUILDINGS, BONUS };

  struct Result {
    std::vector<bool> marked;  // one flag per deck place
    Reason reason = Reason::NONE;
    bool any() const;
  };

  static int SpellsLimit(Deck::BonusName bonus);
  static int BuildingsLimit(Deck::BonusName bonus);

  // The places `chosen` may not replace, given the deck, its bonus and its current spell and
  // building counts.
  static Result Check(const std::vector<Place>& deck, const Place& chosen, Deck::BonusName bonus, int spells,
                      int buildings);
};
