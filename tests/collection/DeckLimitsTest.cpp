// The deck's type limits and the deck places a chosen collection card may not take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/DeckLimits.h"

namespace {

using B = Deck::BonusName;
using Place = DeckLimits::Place;
using R = DeckLimits::Reason;

// Checks which deck places a chosen card may take. Decks are built as lists of Place values whose
// faction comes from the second character of the id, so "0203" is faction 2. DeckLimits::Check
// gets the deck, the card, the bonus and the current spell and building counts, and marks the
// forbidden places. The table cases boil those marks down to the kinds of place left open, while
// separate tests cover copies, empty places and the limits themselves.
Place hero(const std::string& id) { return {true, id, CardType::HERO, static_cast<Factions>(id[1] - '0')}; }
Place spell(const std::string& id) { return {true, id, CardType::SPELL, static_cast<Factions>(id[1] - '0')}; }
Place building(const std::string& id) { return {true, id, CardType::BUILDING, static_cast<Factions>(id[1] - '0')}; }

// A deck of one faction: `spells` spells, `buildings` buildings, heroes for the rest.
std::vector<Place> deckOf(char faction, int spells, int buildings) {
  // The layout is fixed, and tests below index into it: spells first, then buildings, then heroes
  // up to twelve. deckOf('6', 2, 1) has spells 0612 and 0613 at 0 and 1, building 0614 at 2 and
  // heroes 0600 to 0608 at 3 to 11.
  std::string f(1, faction);
  std::vector<Place> deck;
  for (int i = 0; i < spells; ++i) deck.push_back(spell("0" + f + (i % 2 ? "13" : "12")));
  for (int i = 0; i < buildings; ++i) deck.push_back(building("0" + f + "14"));
  for (int i = 0; deck.size() < 12; ++i) deck.push_back(hero("0" + f + "0" + std::to_string(i % 10)));
  return deck;
}

int spellsIn(const std::vector<Place>& d) {
  int n = 0;
  for (auto& p : d) n += p.type == CardType::SPELL;
  return n;
}
int buildingsIn(const std::vector<Place>& d) {
  int n = 0;
  for (auto& p : d) n += p.type == CardType::BUILDING;
  return n;
}

// Which kinds of deck place stay open for the chosen card.
std::string open(const std::vector<Place>& deck, const DeckLimits::Result& r) {
  // Letters come in order of first appearance, hence "SBH" for a fully open mixed deck. One
  // unmarked place is enough for its letter, so "S" proves that no hero or building place is open,
  // not that each spell place is.
  std::string kinds;
  for (size_t i = 0; i < deck.size(); ++i) {
    if (r.marked[i]) continue;
    char k = deck[i].type == CardType::HERO ? 'H' : deck[i].type == CardType::SPELL ? 'S' : 'B';
    if (kinds.find(k) == std::string::npos) kinds += k;
  }
  return kinds;
}

// The cases fill this by position, so the field order matters. The name becomes part of the test's
// name and must be unique, without spaces.
struct Case {
  const char* name;
  std::vector<Place> deck;
  B bonus;
  Place chosen;
  std::string openKinds;  // "" = every place marked
  R reason;
};

class DeckLimitsCases : public ::testing::TestWithParam<Case> {};

TEST_P(DeckLimitsCases, MarksThePlacesTheCardMayNotTake) {
  const Case& c = GetParam();
  auto r = DeckLimits::Check(c.deck, c.chosen, c.bonus, spellsIn(c.deck), buildingsIn(c.deck));
  EXPECT_EQ(open(c.deck, r), c.openKinds);
  EXPECT_EQ(r.reason, c.reason);
  // any() has to agree with the reason: marks without a reason, or a reason without marks, fail
  // here.
  EXPECT_EQ(r.any(), c.reason != R::NONE);
}

// A swap is judged by the deck it leaves. With two spells and a limit of two, a third spell in a
// hero's place would make three, but in a spell's place the count stays two: "S". With three
// spells under SORCERY, a hero of another faction may only replace a spell, which brings the deck
// back to the ordinary limit of two; a foreign building there would be a second building, so
// nothing stays open.
INSTANTIATE_TEST_SUITE_P(
    Deck, DeckLimitsCases,
    ::testing::Values(
        Case{"AnyHeroFitsAMixedDeck", deckOf('6', 2, 1), B::NONE, hero("0203"), "SBH", R::NONE},
        Case{"SecondSpellFitsAnywhere", deckOf('6', 1, 1), B::NONE, spell("0212"), "SBH", R::NONE},
        Case{"ThirdSpellOnlyReplacesASpell", deckOf('6', 2, 1), B::NONE, spell("0212"), "S", R::SPELLS},
        Case{"FirstBuildingFitsAnywhere", deckOf('6', 2, 0), B::NONE, building("0214"), "SH", R::NONE},
        Case{"SecondBuildingOnlyReplacesABuilding", deckOf('6', 2, 1), B::NONE, building("0214"), "B",
             R::BUILDINGS},
        Case{"SorceryTakesAThirdWizardSpell", deckOf('4', 2, 1), B::SORCERY, spell("0413"), "SBH", R::NONE},
        Case{"SorceryFourthWizardSpellReplacesASpell", deckOf('4', 3, 1), B::SORCERY, spell("0412"), "S",
             R::SPELLS},
        Case{"SorceryWithThreeSpellsRefusesAnyOtherSpell", deckOf('4', 3, 1), B::SORCERY, spell("0212"), "",
             R::BONUS},
        Case{"SorceryWithThreeSpellsLetsAStrangerHeroOnlyReplaceASpell", deckOf('4', 3, 1), B::SORCERY,
             hero("0203"), "S", R::BONUS},
        Case{"SorceryWithThreeSpellsRefusesAStrangerBuilding", deckOf('4', 3, 1), B::SORCERY, building("0214"), "",
             R::BONUS},
        Case{"BuilderTakesASecondFolkBuilding", deckOf('1', 2, 1), B::BUILDER, building("0114"), "SBH", R::NONE},
        Case{"BuilderWithoutBuildingsRefusesABuilding", deckOf('1', 2, 0), B::BUILDER, building("0114"), "",
             R::BUILDINGS},
        Case{"BuilderWithTwoBuildingsLetsAStrangerHeroOnlyReplaceABuilding", deckOf('1', 1, 2), B::BUILDER,
             hero("0603"), "B", R::BONUS},
        Case{"BuilderWithTwoBuildingsRefusesAStrangerBuilding", deckOf('1', 1, 2), B::BUILDER, building("0614"),
             "", R::BONUS},
        Case{"BuilderWithTwoBuildingsRefusesASecondStrangerSpell", deckOf('1', 2, 2), B::BUILDER, spell("0612"),
             "", R::BONUS}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(DeckLimits, AFourthCopyOfAHeroCanOnlyReplaceOneOfTheThree) {
  std::vector<Place> deck = deckOf('6', 2, 1);
  // Places 5, 7 and 9 hold heroes in this layout, so the counts of 2 spells and 1 building passed
  // below stay right.
  deck[5] = deck[7] = deck[9] = hero("0611");
  auto r = DeckLimits::Check(deck, hero("0611"), B::DEFENSE, 2, 1);
  for (size_t i = 0; i < deck.size(); ++i) EXPECT_EQ(r.marked[i], deck[i].id != "0611") << i;
  EXPECT_EQ(r.reason, R::COPIES);
  // A third copy is fine.
  deck[9] = hero("0601");
  // Two copies remain in the deck, at 5 and 7, so the chosen card would be the third.
  EXPECT_FALSE(DeckLimits::Check(deck, hero("0611"), B::DEFENSE, 2, 1).any());
}

TEST(DeckLimits, AnEmptyDeckPlaceIsNeverMarked) {
  std::vector<Place> deck = deckOf('6', 2, 1);
  deck[11] = Place{};
  auto r = DeckLimits::Check(deck, spell("0212"), B::NONE, 2, 1);
  EXPECT_FALSE(r.marked[11]);
  // The neighbouring hero place must be marked, which shows that the spell limit is in force;
  // otherwise the empty place would pass for the wrong reason.
  EXPECT_TRUE(r.marked[10]);
}

TEST(DeckLimits, TheBonusRaisesItsLimit) {
  EXPECT_EQ(DeckLimits::SpellsLimit(B::SORCERY), 3);
  EXPECT_EQ(DeckLimits::BuildingsLimit(B::SORCERY), 1);
  EXPECT_EQ(DeckLimits::SpellsLimit(B::BUILDER), 2);
  EXPECT_EQ(DeckLimits::BuildingsLimit(B::BUILDER), 2);
  // The other bonuses listed leave both limits at their ordinary values.
  for (B b : {B::NONE, B::FRENZY, B::STEALTH, B::PLAGUE, B::DEFENSE}) {
    EXPECT_EQ(DeckLimits::SpellsLimit(b), 2);
    EXPECT_EQ(DeckLimits::BuildingsLimit(b), 1);
  }
}

}  // namespace
