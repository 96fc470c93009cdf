// The card's rules: building it, mirroring for the enemy, damage, heals and overheal, destruction,
// gold value and the log line.
#include <gtest/gtest.h>

#include "cards/Card.h"
#include "cards/CardsFixture.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace eng;
using Values = std::array<int, 8>;

namespace {

// Checks the arithmetic of a card apart from its looks. Each card holds eight signed values, one
// per direction clockwise from north-west, where a positive one hurts and a negative one heals.
// Damage is counted upwards in damageTaken, and the health left is hp minus that count. Several
// tests overwrite these public fields first and then call one method, so each case starts from a
// known state.
class CardRules : public test::CardsTest {};

TEST_F(CardRules, EnemyCardsHoldTheirValuesTurnedByHalfATurn) {
  // Catalogue: N 3, E 1, SE -2.
  Card* mine = make("0103", true);
  // Turning moves a value four places on, wrapping at eight: 3 goes from index 1 to 5, 1 from 3 to
  // 7 and -2 from 4 to 0.
  Card* theirs = make("0103", false);
  EXPECT_EQ(mine->owner, PlayerIndex::PLAYER);
  EXPECT_EQ(mine->damages, (Values{0, 3, 0, 1, -2, 0, 0, 0}));
  EXPECT_EQ(theirs->owner, PlayerIndex::ENEMY);
  EXPECT_EQ(theirs->damages, (Values{-2, 0, 0, 0, 0, 3, 0, 1}));
  // Upgraded first, mirrored after: the EPIC deltas land turned as well.
  Card* epic = make("0103", false, Rarity::EPIC);
  // The upgrade makes north 6 and east 2, which land at 5 and 7. Mirroring first would add the
  // deltas at 1 and 3, where the turned card has zeros.
  EXPECT_EQ(epic->damages, (Values{-2, 0, 0, 0, 0, 6, 0, 2}));

  const std::pair<int, int> opposite[] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 0}, {5, 1}, {6, 2}, {7, 3}};
  for (auto [i, o] : opposite) EXPECT_EQ(Card::getInvertedIndex(i), o);
}

TEST_F(CardRules, FlagsFollowTheCardType) {
  struct Case {
    const char* id;
    bool canAttackFriendly, healAllowed;
  };
  // One id for each type: hero, spell, building.
  const Case cases[] = {{"0103", false, true}, {"0513", true, false}, {"0614", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Card* card = make(c.id);
    EXPECT_EQ(card->canAttackFriendly, c.canAttackFriendly);
    EXPECT_EQ(card->healAllowed, c.healAllowed);
    EXPECT_FALSE(card->canBeHealedByEnemy);
  }
}

TEST_F(CardRules, EmptyIdLoadsNoPicturesAndDoesNotMirrorButSetsTheFlags) {
  Card* card = CardLoader::GetEmptyCard();
  // These values and the type are set beforehand to show what Init does with them: the values end
  // up zero and the owner stays PLAYER despite the false, while the flags still follow SPELL.
  card->SetCardInfo(3, 0, {1, 2, 3, 4, 5, 6, 7, 8}, Factions::KNIGHT, CardType::SPELL);
  card->Init("0000", false, Rarity::COMMON);
  EXPECT_EQ(card->damages, Values{});
  EXPECT_EQ(card->owner, PlayerIndex::PLAYER);
  EXPECT_TRUE(card->canAttackFriendly);
  EXPECT_FALSE(card->healAllowed);
  EXPECT_EQ(card->icon->sprite, nullptr);
  EXPECT_EQ(card->background->sprite, nullptr);
  EXPECT_EQ(card->healthText->getText(), "");
}

TEST_F(CardRules, HealsMendDamageAndOverhealOnlyWhereAllowed) {
  struct Case {
    const char* what;
    const char* id;
    int hp, taken;
    bool healableByEnemy;
    int heal;
    int takenAfter, hpAfter;
    bool shown;
  };
  // Heals are negative. With 1 damage taken, a heal of 3 mends 1 and has 2 over; those are
  // dropped, or raise hp from 5 to 7 if the enemy may heal the card. A building refuses the heal,
  // so nothing changes and no number appears.
  const Case cases[] = {
      {"partial heal", "0103", 5, 4, false, -3, 1, 5, true},
      {"excess is lost", "0103", 5, 1, false, -3, 0, 5, true},
      {"excess raises hp", "0103", 5, 1, true, -3, 0, 7, true},
      {"heal at full health still shows", "0103", 5, 0, false, -2, 0, 5, true},
      {"building is not healed", "0614", 5, 2, false, -3, 2, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Card* card = make(c.id);
    card->hp = c.hp;
    card->damageTaken = c.taken;
    card->canBeHealedByEnemy = c.healableByEnemy;
    card->RecieveHeal(c.heal);
    EXPECT_EQ(card->damageTaken, c.takenAfter);
    EXPECT_EQ(card->hp, c.hpAfter);
    EXPECT_EQ(card->statusText->gameObject()->activeSelf(), c.shown);
  }
}

TEST_F(CardRules, DamageDestroysAtZeroHealth) {
  struct Case {
    int hp, taken, value;
    bool destroyed;
    int currHP;
  };
  const Case cases[] = {
      {4, 0, 4, true, 0},   // exactly used up
      {4, 0, 3, false, 1},  // one left
      {4, 0, 6, true, -2},  // below zero within one placement
      {4, 4, 0, true, 0},   // a zero value still reports a card already used up
      {4, 1, 0, false, 3},  // and changes nothing on a healthy one
      {4, 3, -2, false, 3}, // a heal never destroys
  };
  Card* attacker = make("0103");
  for (const Case& c : cases) {
    SCOPED_TRACE("hp " + std::to_string(c.hp) + " taken " + std::to_string(c.taken) + " value " + std::to_string(c.value));
    Card* target = make("0103");
    target->hp = c.hp;
    target->damageTaken = c.taken;
    // The result depends on the health left after the call, not on the value: 4 - 4 - 0 is 0, so
    // destroyed. A negative value goes through as a heal: taken drops from 3 to 1, leaving 3.
    EXPECT_EQ(attacker->AfflictDamage(target, c.value), c.destroyed);
    EXPECT_EQ(target->currHP(), c.currHP);
    EXPECT_GE(target->damageTaken, 0);
  }
}

TEST_F(CardRules, ZeroDamageShowsNothing) {
  Card* target = make("0103");
  make("0103")->AfflictDamage(target, 0);
  // A heal that mends nothing does show its number, so the two paths differ here.
  EXPECT_FALSE(target->statusText->gameObject()->activeSelf());
}

TEST_F(CardRules, MaxDamageIsThePlainSum) {
  Card* card = make("0103");
  card->SetCardInfo(5, 1, {2, 0, -1, 0, 3, 0, 0, 0}, Factions::FOLK, CardType::HERO);
  // Heals count against the sum: 2 - 1 + 3 = 4.
  EXPECT_EQ(card->GetMaxDamage(), 4);
  EXPECT_EQ(card->rarity, Rarity::RARE);
  // Setting the values does not redraw the card.
  EXPECT_EQ(card->healthText->getText(), "5");
  // The value at index 1 is now 0, yet the text still reads the catalogue's 3.
  EXPECT_EQ(card->attackIndicatorTexts[1]->getText(), "3");
}

TEST_F(CardRules, GoldValueByRarity) {
  // Each rarity is worth ten times the one before; numbers outside the four give 0.
  const std::pair<int, int> cases[] = {{0, 100}, {1, 1000}, {2, 10000}, {3, 100000}, {4, 0}, {-1, 0}};
  Card* card = make("0103");
  for (auto [rarity, gold] : cases) {
    card->rarity = static_cast<Rarity>(rarity);
    EXPECT_EQ(card->GetGoldValue(), gold) << rarity;
  }
}

TEST_F(CardRules, PrintInfoWritesOneLine) {
  Card* card = make("0103", false, Rarity::RARE);
  LogCapture log;
  card->PrintInfo();
  // The values are printed as the card holds them, upgraded and turned, so north's 3 + 1 appears
  // as 4 at index 5. The entry is one log call with line breaks inside it.
  EXPECT_TRUE(log.contains("ID: 0103, \nLevel: RARE, \nHP: 6, \nType: HERO,  \nFraction:FOLK\n-2 0 0 0 0 4 0 1 "));
}

}  // namespace
