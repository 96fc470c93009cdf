// Deck limits and the places a chosen collection card may not take.
#include "collection/DeckLimits.h"

#include <algorithm>

using B = Deck::BonusName;

bool DeckLimits::Result::any() const { return std::find(marked.begin(), marked.end(), true) != marked.end(); }

int DeckLimits::SpellsLimit(B bonus) { return bonus == B::SORCERY ? 3 : 2; }

int DeckLimits::BuildingsLimit(B bonus) { return bonus == B::BUILDER ? 2 : 1; }

// Each case applies its rules in order to the filled places; empty ones stay open. `spells` and
// `buildings` must be the counts of the same deck, as the cases work out what a swap would leave.
DeckLimits::Result DeckLimits::Check(const std::vector<Place>& deck, const Place& chosen, B bonus, int spells,
                                     int buildings) {
  Result r;
  r.marked.assign(deck.size(), false);
  const int spellsLimit = SpellsLimit(bonus);
  const int buildingsLimit = BuildingsLimit(bonus);
  const bool folk = chosen.faction == Factions::FOLK;
  const bool wizard = chosen.faction == Factions::WIZARD;

  // The first rule that marks names the reason, unless a later one says more (overrides).
  auto mark = [&](Reason why, auto&& applies, bool overrides = false) {
    bool marked = false;
    // A place marked by an earlier rule is skipped, so a rule that closes nothing new leaves the
    // reason alone.
    for (size_t i = 0; i < deck.size(); ++i)
      if (deck[i].filled && !r.marked[i] && applies(deck[i])) r.marked[i] = marked = true;
    if (marked && (r.reason == Reason::NONE || overrides)) r.reason = why;
  };
  auto markAll = [&](Reason why) { mark(why, [](const Place&) { return true; }); };
  // Only places holding a card of this type may be replaced.
  auto keepOnly = [&](CardType type, Reason why) { mark(why, [type](const Place& p) { return p.type != type; }); };
  // Places of the one type left open are closed too: the swap would end the bonus.
  auto markType = [&](CardType type) { mark(Reason::BONUS, [type](const Place& p) { return p.type == type; }, true); };

  switch (chosen.type) {
    case CardType::HERO: {
      const int copies = static_cast<int>(
          std::count_if(deck.begin(), deck.end(), [&](const Place& p) { return p.filled && p.id == chosen.id; }));
      // Giving up one of the two buildings leaves 1, which BuildingsLimit still allows once the
      // bonus is gone.
      if (bonus == B::BUILDER && buildings == 2 && !folk) {
        keepOnly(CardType::BUILDING, Reason::BONUS);
        if (copies == MAX_HERO_COPIES) markAll(Reason::COPIES);
      } else if (bonus == B::SORCERY && spells == 3 && !wizard) {
        keepOnly(CardType::SPELL, Reason::BONUS);
        if (copies == MAX_HERO_COPIES) markAll(Reason::COPIES);
      }
      // At three copies, swapping one for another keeps the count at three; any other place would
      // make it four.
      if (copies >= MAX_HERO_COPIES) mark(Reason::COPIES, [&](const Place& p) { return p.id != chosen.id; });
      break;
    }
    case CardType::SPELL:
      if (bonus == B::BUILDER && buildings == 2 && !folk) {
        // Replacing a building takes buildings from 2 to 1, but two spells would become three,
        // over the plain limit of 2. With one spell the result is 2 and 1, which fits.
        if (spells > 1)
          markAll(Reason::BONUS);
        else
          keepOnly(CardType::BUILDING, Reason::BONUS);
      }
      if (bonus != B::SORCERY && spells < spellsLimit) break;
      if (bonus == B::SORCERY && spells <= 2 && wizard) break;
      keepOnly(CardType::SPELL, Reason::SPELLS);
      // The line above closed the non-spells; this closes the spells too, so no filled place is
      // left.
      if (bonus == B::SORCERY && spells >= 3 && !wizard) markType(CardType::SPELL);
      break;
    case CardType::BUILDING:
      if (bonus == B::SORCERY && spells == 3 && !wizard) {
        // Replacing a spell leaves 2 spells, but one building would become two, over the plain
        // limit of 1. Only a deck without buildings can pay with a spell.
        if (buildings != 0)
          markAll(Reason::BONUS);
        else
          keepOnly(CardType::SPELL, Reason::BONUS);
      }
      if (bonus != B::BUILDER && buildings < buildingsLimit) break;
      if (bonus == B::BUILDER && buildings == 1 && folk) break;
      keepOnly(CardType::BUILDING, Reason::BUILDINGS);
      if ((bonus == B::BUILDER && buildings >= 2 && !folk) || (spells == 3 && !wizard))
        markType(CardType::BUILDING);
      break;
  }
  return r;
}
