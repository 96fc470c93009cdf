// Decks: rarity counts by tier, the computer opponent's deck make-up, the shuffle's rule for early
// spells, drawing, the faction bonuses and their preview in the collection.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cards/BonusVisualizer.h"
#include "cards/Card.h"
#include "cards/CardsFixture.h"
#include "cards/Deck.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace eng;
using Values = std::array<int, 8>;

namespace {

// Checks Deck on real Card objects built from the shipped definitions. A test either lists ids for
// cards() and passes the result to FillDeck or Shuffle, or lets the deck generate its own cards;
// it then reads counts, owners, flags and label texts back from them. The assertions lean on the
// id layout: the second character is the faction and the digits after it are the number within
// that faction. Tests of random results repeat many rounds and check bounds or the set of values
// seen. In the bonus tests a preset is set and the deck filled before ApplyBonus runs.
class Decks : public test::ShippedCardsTest {
 protected:
  Deck* deck(const std::string& name = "Deck") { return GameObject::Create(name)->AddComponent<Deck>(); }

  // Twelve cards of the given ids, in order.
  std::vector<Ref<Card>> cards(const std::vector<std::string>& ids, bool friendly = true) {
    std::vector<Ref<Card>> out;
    for (auto& id : ids) out.push_back(make(id, friendly)->ref<Card>());
    return out;
  }

  // Drops the two leading characters, so "0212" gives 12. The rest of the id must start with a
  // digit, or std::stoi throws.
  static int number(const Card* c) { return std::stoi(c->id.substr(2)); }

  // Removes a generated deck's card objects so long loops stay small.
  void discard(Deck* d) {
    // Empty references are skipped, and the list is cleared afterwards so that it keeps no entries
    // for destroyed objects.
    for (auto& c : d->cards)
      if (c) GameObject::DestroyImmediate(c->gameObject());
    d->cards.clear();
  }
};

TEST_F(Decks, RarityCountsStayWithinEachTiersTable) {
  for (int tier = 0; tier < Deck::TIERS; ++tier) {
    SCOPED_TRACE("tier " + std::to_string(tier));
    // One set per rarity collects the distinct counts over the 200 rounds, so the lowest and
    // highest rolls can be checked after the loop.
    std::array<std::set<int>, 4> seen;
    for (int round = 0; round < 200; ++round) {
      auto counts = deck()->GetCardsCount(tier);
      // The result is an optional that the next lines dereference, so an empty one has to end the
      // test here.
      ASSERT_TRUE(counts.has_value());
      EXPECT_EQ((*counts)[0] + (*counts)[1] + (*counts)[2] + (*counts)[3], Deck::DECK_SIZE);
      for (int r = 0; r < 4; ++r) {
        // The limit for rarity r sits one column further along in the row, hence r + 1. A count
        // may fall below it by at most that rarity's reduction.
        int start = Deck::enemyDeckLimits[tier][r + 1];
        EXPECT_LE((*counts)[r], start);
        EXPECT_GE((*counts)[r], start - Deck::rarityReductions[tier][r]);
        seen[r].insert((*counts)[r]);
      }
    }
    // At tier 1 the two lowest rarities share the deck: 9 commons leave 3 cards for the next
    // rarity, 12 leave none, and the third rarity must not turn up in any round.
    if (tier == 1) {
      EXPECT_EQ(*seen[0].begin(), 9);
      EXPECT_EQ(*seen[0].rbegin(), 12);
      EXPECT_EQ(*seen[1].rbegin(), 3);
      EXPECT_EQ(seen[2], std::set<int>{0});
    }
    // The top tier mirrors this at the other end: the highest rarity takes 6 to 12 cards, and with
    // only 6 of them the rarity below can fill the other 6.
    if (tier == 8) {
      EXPECT_EQ(*seen[2].rbegin(), 6);
      EXPECT_EQ(*seen[3].begin(), 6);
      EXPECT_EQ(*seen[3].rbegin(), 12);
    }
  }
}

TEST_F(Decks, TierZeroIsTwelveCommonCards) {
  LogCapture log;
  auto counts = deck()->GetCardsCount(0);
  EXPECT_TRUE(log.contains("tier == 0"));
  EXPECT_EQ(*counts, (std::array<int, 4>{12, 0, 0, 0}));
}

TEST_F(Decks, TiersOutsideTheTableAreClampedWithAWarning) {
  LogCapture log;
  auto counts = deck()->GetCardsCount(12);
  EXPECT_TRUE(log.containsSubstring("enemy deck tier 12 is outside 0 to 8"));
  ASSERT_TRUE(counts.has_value());
  // Tier 12 is treated as tier 8, where the highest rarity has at least 6 cards.
  EXPECT_GE((*counts)[3], 6);
}

// The opponent's decks over many rolls: twelve cards ordered by rarity, the make-up of one-faction
// decks by faction, and mixed decks at the lowest tiers.
TEST_F(Decks, EnemyDecksAreMadeUpByFactionAndTier) {
  Deck* d = deck("EnemyDeck");
  // Keyed by faction, each holding the different spell or building counts seen in that faction's
  // unmixed decks.
  std::map<int, std::set<int>> spells, buildings;
  for (int round = 0; round < 160; ++round) {
    // Even rounds roll tier 3 and odd rounds tier 1, 80 of each. Tier 1 has to come out mixed
    // every time, so only tier 3 can feed the two maps.
    int tier = round % 2 == 0 ? 3 : 1;
    // A new capture each round keeps the message of an earlier mixed deck from marking this one as
    // mixed.
    LogCapture log;
    d->GenerateEnemyDeck(false, tier);
    ASSERT_EQ(d->availableCards(), 12);
    std::set<int> factions;
    int spellCount = 0, buildingCount = 0;
    std::vector<int> heroes;
    int lastRarity = 0;
    for (auto& ref : d->cards) {
      Card* c = ref.get();
      EXPECT_EQ(c->owner, PlayerIndex::ENEMY);
      EXPECT_FALSE(c->gameObject()->activeSelf());
      EXPECT_EQ(c->gameObject()->parent(), d->gameObject());
      EXPECT_GE(static_cast<int>(c->rarity), lastRarity);
      lastRarity = static_cast<int>(c->rarity);
      factions.insert(static_cast<int>(c->fraction));
      if (c->cardType == CardType::SPELL) ++spellCount;
      if (c->cardType == CardType::BUILDING) ++buildingCount;
      if (c->cardType == CardType::HERO) heroes.push_back(number(c));
    }
    // The log message is what tells a mixed deck from a one-faction deck here, so rewording it in
    // the generator breaks this test.
    bool mixed = log.contains("MIX OFF CARDS FOR AI");
    if (tier == 1) {
      EXPECT_TRUE(mixed);
    }
    if (!mixed) {
      ASSERT_EQ(factions.size(), 1u);
      int f = *factions.begin();
      spells[f].insert(spellCount);
      buildings[f].insert(buildingCount);
      // The lowest-numbered heroes, each once.
      std::sort(heroes.begin(), heroes.end());
      // After sorting, hero i must have number i. A repeat such as 0, 1, 1 fails at index 2, and
      // so does a gap such as 0, 1, 3.
      for (int i = 0; i < static_cast<int>(heroes.size()); ++i) EXPECT_EQ(heroes[i], i);
    }
    discard(d);
  }
  // Without a single one-faction deck the loop below would check nothing and still pass.
  ASSERT_FALSE(spells.empty());
  for (auto& [f, counts] : spells) {
    SCOPED_TRACE("faction " + std::to_string(f));
    // Wizards may hold three spells where the others stop at two; in the same way folk may hold
    // two buildings and the others one.
    int most = f == static_cast<int>(Factions::WIZARD) ? 3 : 2;
    EXPECT_GE(*counts.begin(), 1);
    EXPECT_LE(*counts.rbegin(), most);
    EXPECT_LE(*buildings[f].rbegin(), f == static_cast<int>(Factions::FOLK) ? 2 : 1);
  }
}

TEST_F(Decks, OneFactionDeckHoldsItsLowestHeroesOnce) {
  Deck* d = deck();
  // Faction 2 with two spells and one building leaves 12 - 2 - 1 = 9 places for heroes, which must
  // be numbers 0 to 8.
  d->GenerateDeck(true, 2, 2, 1, {12, 0, 0, 0});
  // A multiset keeps repeats, so a hero dealt twice makes the comparison fail; a plain set would
  // hide it.
  std::multiset<int> numbers;
  int spells = 0, buildings = 0;
  for (auto& c : d->cards) {
    EXPECT_EQ(c->id[1], '2');
    EXPECT_EQ(c->owner, PlayerIndex::PLAYER);
    if (c->cardType == CardType::HERO) numbers.insert(number(c.get()));
    if (c->cardType == CardType::SPELL) {
      ++spells;
      EXPECT_TRUE(number(c.get()) == 12 || number(c.get()) == 13);
    }
    if (c->cardType == CardType::BUILDING) ++buildings;
  }
  EXPECT_EQ(numbers, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(spells, 2);
  EXPECT_EQ(buildings, 1);

  // Rarities in order of the counts.
  Deck* r = deck();
  r->GenerateDeck(true, 3, 1, 0, {3, 4, 3, 2});
  // The counts {3, 4, 3, 2} written out: three cards of rarity 0, four of 1, three of 2 and two of
  // 3.
  const int expected[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(static_cast<int>(r->cards[i]->rarity), expected[i]) << i;
}

TEST_F(Decks, DrawingTakesTheFrontCard) {
  Deck* d = deck();
  d->FillDeck(cards({"0100", "0101", "0102"}));
  EXPECT_EQ(d->availableCards(), 3);
  // The order becomes 0102, 0101, 0100, and the draws must follow it exactly: chance belongs to
  // the shuffle, not to GetRandomCard.
  d->Swap(0, 2);
  EXPECT_EQ(d->GetRandomCard()->id, "0102");
  EXPECT_EQ(d->GetRandomCard()->id, "0101");
  EXPECT_EQ(d->GetRandomCard()->id, "0100");
  EXPECT_EQ(d->availableCards(), 0);
  // Opened only now, so the single warning counted is the one from drawing on an empty deck.
  LogCapture log;
  EXPECT_EQ(d->GetRandomCard(), nullptr);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(Decks, ShuffleKeepsALoneSpellOutOfTheOpeningDraw) {
  std::vector<std::string> ids = {"0100", "0101", "0102", "0103", "0104", "0105",
                                  "0106", "0107", "0108", "0109", "0112", "0110"};
  std::vector<Ref<Card>> list = cards(ids);
  // Counts how often the spell ends on each place. If all places are equally likely at first, 300
  // rounds give about 25 each; moving the 75 from places 0 to 2 onto 4 and 5 brings those two to
  // about 125, against 50 for 6 and 7. The bound of one and a half times, about 75, leaves room
  // for chance.
  std::map<int, int> where;
  for (int round = 0; round < 300; ++round) {
    Deck::Shuffle(list);
    ASSERT_EQ(list.size(), 12u);
    for (int i = 0; i < 12; ++i)
      if (list[i]->cardType == CardType::SPELL) where[i] += 1;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(where[i], 0) << "place " << i;
  // A spell found in places 0 to 2 lands on place 4 or 5, which then hold it two and a half times
  // as often as places 6 and 7.
  EXPECT_GT(where[4] + where[5], 3 * (where[6] + where[7]) / 2);
  // The twelve ids all differ and the size was checked above, so equal sets mean that no card was
  // lost or doubled.
  std::set<std::string> after;
  for (auto& c : list) after.insert(c->id);
  EXPECT_EQ(after, std::set<std::string>(ids.begin(), ids.end()));
}

TEST_F(Decks, ShufflingAShortDeckIsSafe) {
  // With three cards there is no place 4 or 5 to move an early spell to, so the shuffle has to
  // cope without reaching past the end.
  std::vector<Ref<Card>> list = cards({"0112", "0113", "0112"});
  for (int round = 0; round < 20; ++round) Deck::Shuffle(list);
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(Decks, KnightDeckGetsDefenseOnItsHeroes) {
  std::vector<std::string> ids = {"0600", "0601", "0602", "0603", "0604", "0605",
                                  "0606", "0607", "0608", "0612", "0613", "0614"};
  Deck* d = deck();
  d->FillDeck(cards(ids));
  // Matched to the cards by index, which relies on ApplyBonus leaving their order alone.
  std::vector<int> hpBefore;
  for (auto& c : d->cards) hpBefore.push_back(c->hp);
  d->ApplyBonus(true);
  EXPECT_EQ(d->activeBonus, Deck::BonusName::DEFENSE);
  for (int i = 0; i < 12; ++i) {
    Card* c = d->cards[i].get();
    EXPECT_EQ(c->hp, hpBefore[i] + (c->cardType == CardType::HERO ? 1 : 0)) << c->id;
    // The label must show the new health too, not just the field.
    EXPECT_EQ(c->healthText->getText(), std::to_string(c->hp));
  }
}

TEST_F(Decks, MixedDeckHasNoBonusUnlessPreset) {
  // Eleven cards of faction 2 and one of faction 1: a single stranger is enough to lose the bonus.
  std::vector<std::string> ids(11, "0203");
  ids.push_back("0103");
  Deck* d = deck();
  d->FillDeck(cards(ids));
  d->ApplyBonus(true);
  EXPECT_EQ(d->activeBonus, Deck::BonusName::NONE);

  Deck* preset = deck();
  preset->presetBonus = Deck::BonusName::FRENZY;
  preset->FillDeck(cards(ids));
  preset->ApplyBonus(false);
  EXPECT_EQ(preset->activeBonus, Deck::BonusName::FRENZY);
  EXPECT_TRUE(preset->cards[0]->canAttackFriendly);
}

TEST_F(Decks, EachBonusChangesItsCards) {
  struct Case {
    Deck::BonusName bonus;
    const char* id;
    bool healAllowed, canAttackFriendly, canBeHealedByEnemy;
  };
  // One bonus can leave different flags on different cards: under FRENZY, 0203 ends with
  // healAllowed and canAttackFriendly, the spell 0212 with canAttackFriendly alone.
  const Case cases[] = {
      {Deck::BonusName::BUILDER, "0114", true, false, false},
      {Deck::BonusName::BUILDER, "0103", true, false, false},
      {Deck::BonusName::FRENZY, "0203", true, true, false},
      {Deck::BonusName::FRENZY, "0212", false, true, false},
      {Deck::BonusName::STEALTH, "0314", false, false, true},
      {Deck::BonusName::SORCERY, "0412", false, false, false},
      {Deck::BonusName::PLAGUE, "0512", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.bonus) + " " + c.id);
    Deck* d = deck();
    d->presetBonus = c.bonus;
    d->FillDeck(cards({c.id}));
    d->ApplyBonus(true);
    Card* card = d->cards[0].get();
    EXPECT_EQ(card->healAllowed, c.healAllowed);
    EXPECT_EQ(card->canAttackFriendly, c.canAttackFriendly);
    EXPECT_EQ(card->canBeHealedByEnemy, c.canBeHealedByEnemy);
  }
}

TEST_F(Decks, FrenzyRaisesAHerosPositiveValues) {
  Card* hero = make("0203");
  // Positive, zero and negative values side by side: 2 and 1 become 3 and 2, while 0 and -1 must
  // stay.
  hero->damages = {2, 0, -1, 1, 0, 0, 0, 0};
  Deck* d = deck();
  d->presetBonus = Deck::BonusName::FRENZY;
  d->FillDeck({hero->ref<Card>()});
  d->ApplyBonus(true);
  EXPECT_EQ(hero->damages, (Values{3, 0, -1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(hero->attackIndicatorTexts[0]->getText(), "3");
  EXPECT_EQ(hero->attackIndicatorsImages[0]->sprite->name(), "damage_purple");
}

TEST_F(Decks, EmptyDeckFindsNoBonus) {
  Deck* d = deck();
  d->ApplyBonus(true);
  EXPECT_EQ(d->activeBonus, Deck::BonusName::NONE);
}

TEST_F(Decks, BonusPreviewShowsAndTakesBack) {
  struct Case {
    Deck::BonusName bonus;
    const char* id;
    int hpChange;
    int valueChange;  // on the first positive value
    const char* arrow;
  };
  const Case cases[] = {
      {Deck::BonusName::DEFENSE, "0603", 1, 0, "damage_orange"},
      {Deck::BonusName::FRENZY, "0203", 0, 1, "damage_purple"},
      {Deck::BonusName::FRENZY, "0214", 0, 0, "damage_default"},
      {Deck::BonusName::SORCERY, "0412", 0, 0, "damage_orange"},
      {Deck::BonusName::STEALTH, "0303", 0, 0, "damage_orange"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.bonus) + " " + c.id);
    Card* card = make(c.id);
    // Index of the first positive value. If there is none the search gives 8, and the assertion
    // below stops the test before that is used as an index.
    int positive = static_cast<int>(std::find_if(card->damages.begin(), card->damages.end(), [](int v) { return v > 0; }) -
                                    card->damages.begin());
    ASSERT_LT(positive, 8);
    // Taken before the preview starts, as the figures that DeactivateBonus must bring back.
    int hp = card->hp, value = card->damages[positive];
    std::string normal = card->attackIndicatorsImages[positive]->sprite->name();

    auto* preview = card->gameObject()->AddComponent<BonusVisualizer>();
    preview->Init(card, c.bonus);
    EXPECT_EQ(preview->activeBonus, c.bonus);
    EXPECT_EQ(card->hp, hp + c.hpChange);
    EXPECT_EQ(card->damages[positive], value + c.valueChange);
    EXPECT_EQ(card->attackIndicatorsImages[positive]->sprite->name(), c.arrow);
    // The same bonus again changes nothing more.
    preview->Init(card, c.bonus);
    EXPECT_EQ(card->hp, hp + c.hpChange);

    preview->DeactivateBonus();
    EXPECT_EQ(card->hp, hp);
    EXPECT_EQ(card->damages[positive], value);
    EXPECT_EQ(card->attackIndicatorsImages[positive]->sprite->name(), normal);
    // Health, values and arrows are checked straight after DeactivateBonus, but the component
    // itself need only be gone once a frame has passed.
    run(1.0 / 60);
    EXPECT_EQ(card->gameObject()->GetComponent<BonusVisualizer>(), nullptr);
  }
}

}  // namespace
