// Placement and combat: the neighbour rules (sides, heals, spells, kill thresholds), mirroring of
// enemy cards, destruction and the return of cards to the end of their decks, tile health bonuses,
// the winner of a full board, and the placement timeline with its sounds and emotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/SoundBoard.h"
#include "board/ArenaManager.h"
#include "board/BoardTestSupport.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "support/KnownValues.h"

using namespace eng;
using namespace boardtest;

namespace {

using test::P;
using test::E;
constexpr CardType HERO = CardType::HERO;
constexpr CardType SPELL = CardType::SPELL;
constexpr CardType BUILDING = CardType::BUILDING;

// A value towards N only (direction index 1).
Values north(int v) { return {0, v, 0, 0, 0, 0, 0, 0}; }

// The cast makes the result a plain int, so EXPECT_EQ can set it against literals such as 0 and 1
// without a signed and unsigned mix.
int count(const std::vector<SoundEffect>& effects, SoundEffect e) {
  return static_cast<int>(std::count(effects.begin(), effects.end(), e));
}

class Combat : public BoardFixture {};

// Rounds each angle to whole degrees before printing, so float noise left by an animation doesn't
// matter: 0.2 and -0.2 both read "0", and {3, -2, 14} reads "3 -2 14".
std::string angles(Card* c) {
  const Vec3& a = c->transform().localEulerAngles;
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return n(a.x) + " " + n(a.y) + " " + n(a.z);
}

// One placed card at the centre acting on one card north of it.
TEST_F(Combat, NeighbourRules) {
  struct Case {
    const char* name;
    PlayerIndex placedSide;
    CardType placedType;
    // For a spell row true stands for the plain spell, which hits both sides, and false for a
    // sorcery spell that spares its own.
    bool canAttackFriendly;  // as a deck bonus may set it (FRENZY, SORCERY)
    int v;
    PlayerIndex targetSide;
    CardType targetType;
    // The health left is targetHp minus targetTaken, so the first row's 5 and 2 leave 3, and a
    // value of 3 is just enough to destroy.
    int targetHp, targetTaken;
    bool healableByEnemy;
    // Outcome.
    int takenAfter, hpAfter;
    // A destroyed target is expected with no damage and its own hp, because its wounds are cleared
    // when it goes back to the deck.
    bool destroyed;
    // The line reports the target's own flag, not the outcome: the spell row expects "False"
    // although the heal goes through.
    const char* healLog;  // the "Can be healed" line, or null for none
    bool attackSound, healSound;
  } cases[] = {
      {"damage kills a card with exactly that much health left", P, HERO, false, 3, E, HERO, 5, 2, false, 0, 5, true,
       nullptr, true, false},
      {"damage below the remaining health leaves it hurt", P, HERO, false, 3, E, HERO, 4, 0, false, 3, 4, false,
       nullptr, true, false},
      {"damage never reaches the own side", P, HERO, false, 3, P, HERO, 5, 0, false, 0, 5, false, nullptr, false,
       false},
      {"a frenzied hero hurts its own side", P, HERO, true, 3, P, HERO, 5, 0, false, 3, 5, false, nullptr, true, false},
      {"a heal reaches the own side", P, HERO, false, -2, P, HERO, 5, 3, false, 1, 5, false, nullptr, false, true},
      {"a heal of a full card still shows and sounds", P, HERO, false, -2, P, HERO, 5, 0, false, 0, 5, false, nullptr,
       false, true},
      {"a hero's heal never helps the other side", P, HERO, false, -2, E, HERO, 5, 3, false, 3, 5, false,
       "Can be healed: False", false, false},
      {"unless the other side's card allows it", P, HERO, false, -2, E, HERO, 5, 3, true, 1, 5, false,
       "Can be healed: True", false, true},
      {"an overheal raises hp only on a card that allows it", P, HERO, false, -3, P, HERO, 5, 1, false, 0, 5, false,
       nullptr, false, true},
      {"an overheal of a stealthy card raises its hp", P, HERO, false, -3, P, HERO, 5, 1, true, 0, 7, false, nullptr,
       false, true},
      {"a heal of a building does nothing", P, HERO, false, -2, P, BUILDING, 5, 3, false, 3, 5, false, nullptr, false,
       false},
      {"a zero value does nothing", P, HERO, false, 0, E, HERO, 5, 3, false, 3, 5, false, nullptr, false, false},
      {"a spell's heal reaches the other side", P, SPELL, true, -2, E, HERO, 5, 3, false, 1, 5, false,
       "Can be healed: False", false, true},
      {"a spell hurts its own side", P, SPELL, true, 2, P, HERO, 5, 0, false, 2, 5, false, nullptr, true, false},
      {"a sorcery spell spares its own side", P, SPELL, false, 2, P, HERO, 5, 0, false, 0, 5, false, nullptr, false,
       false},
      {"an enemy card hurts player cards", E, HERO, false, 4, P, BUILDING, 4, 0, false, 0, 4, true, nullptr, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new board for each row keeps cards, damage and deck contents of the previous row out of
    // this one.
    setUpBoard(0);
    // The target's values are all zero and it is put down without acting, so whatever changes on
    // it comes from the placed card.
    Card* target = put(1, 0, craft(c.targetSide, c.targetType, c.targetHp, {}));
    target->damageTaken = c.targetTaken;
    target->canBeHealedByEnemy = c.healableByEnemy;
    // The faction decides the attack sound, so the goblin here must match the ATTACK_GOBLIN
    // counted below.
    Card* placed = craft(c.placedSide, c.placedType, 3, north(c.v), Factions::GOBLIN);
    placed->canAttackFriendly = c.canAttackFriendly;
    // Cleared after the set-up and just before the placement, so that the counts below hold this
    // placement's sounds alone.
    SoundBoard::ClearEffectHistory();
    LogCapture log;
    place(1, 1, placed);

    std::vector<Card*> deck = deckCards(c.targetSide);
    bool inDeck = std::find(deck.begin(), deck.end(), target) != deck.end();
    // Destruction is checked from both ends: the card must be in its deck exactly when its tile is
    // empty. A card found in both places or in neither fails one of the two lines.
    EXPECT_EQ(inDeck, c.destroyed);
    EXPECT_EQ(tile(1, 0)->card.get() == nullptr, c.destroyed);
    EXPECT_EQ(target->damageTaken, c.takenAfter);
    // A heal of 3 on a card with 1 damage has 2 to spare. Without the flag the damage drops to 0
    // and hp stays 5; with canBeHealedByEnemy set the spare 2 go on top and hp becomes 7.
    EXPECT_EQ(target->hp, c.hpAfter);
    if (c.healLog)
      EXPECT_TRUE(log.contains(c.healLog));
    else
      EXPECT_FALSE(log.containsSubstring("Can be healed"));
    auto sounds = SoundBoard::requestedEffects();
    EXPECT_EQ(count(sounds, SoundEffect::ATTACK_GOBLIN), c.attackSound ? 1 : 0);
    EXPECT_EQ(count(sounds, SoundEffect::HEAL), c.healSound ? 1 : 0);
  }
}

// Places one catalogue hero for each side in the middle of eight opposing cards and reads the
// pattern back from the damage each neighbour took.
TEST_F(Combat, EnemyCardsActWithTheirValuesTurnedHalfWay) {
  // A catalogue card with different values in opposite directions: its pattern must turn.
  const CardLoader::Definition* def = nullptr;
  for (const auto& d : CardLoader::Definitions())
    if (d.type == "hero") {
      bool asymmetric = false;
      // Directions i and i + 4 are opposite, such as N (1) and S (5), so four comparisons cover
      // every pair. A pattern equal in all pairs would pass even if it were never turned.
      for (int i = 0; i < 4; ++i) asymmetric |= d.damage[i] != d.damage[i + 4];
      if (asymmetric) {
        // The pointer leads into the catalogue's own list and is still used after setUpBoard, so
        // that list must not be refilled in between.
        def = &d;
        break;
      }
    }
  ASSERT_NE(def, nullptr);

  for (bool friendly : {true, false}) {
    SCOPED_TRACE(friendly ? "player card" : "enemy card");
    setUpBoard(0);
    PlayerIndex side = friendly ? P : E;
    PlayerIndex other = friendly ? E : P;
    // From the centre (1, 1) all eight offsets stay on the board. The 50 hit points keep each
    // neighbour alive, since destruction would reset the damage that is read below.
    std::array<Card*, 8> around{};
    for (int d = 0; d < 8; ++d)
      around[d] = put(1 + BoardManager::COLUMN_OFFSETS[d], 1 + BoardManager::ROW_OFFSETS[d], craft(other, HERO, 50, {}));
    // Loaded through Init and not crafted, because craft takes values already in board orientation
    // and would leave the turning untested.
    Card* placed = CardLoader::GetEmptyCard();
    placed->Init(def->id, friendly, Rarity::COMMON);
    place(1, 1, placed);
    for (int d = 0; d < 8; ++d) {
      // The catalogue describes the player's orientation; the far side sees it turned.
      int v = def->damage[friendly ? d : Card::getInvertedIndex(d)];
      // A hero's heal doesn't reach the other side, so a negative value must leave its neighbour
      // at 0 and not below.
      EXPECT_EQ(around[d]->damageTaken, std::max(v, 0)) << "direction " << d;
    }
    EXPECT_EQ(tile(1, 1)->owner, static_cast<int>(side));
  }
}

TEST_F(Combat, OnePlacementCanDestroySeveralCardsAndEachGoesToTheEndOfItsDeck) {
  setUpBoard(0);
  // A card already waiting in the deck shows that destroyed cards are added behind it, not in
  // front.
  Card* alreadyInDeck = craft(E, HERO, 3, {});
  match->enemyDeck->cards.push_back(alreadyInDeck->ref<Card>());
  Card* nw = put(0, 0, craft(E, HERO, 2, {}));
  Card* se = put(2, 2, craft(E, BUILDING, 1, {}));
  Card* friendS = put(1, 2, craft(P, HERO, 1, {}));
  // The card hits NW, SE and S for 5 each. S holds a friend with 1 hit point, which would fall if
  // the side were ignored.
  Card* placed = craft(P, HERO, 4, {5, 0, 0, 0, 5, 5, 0, 0});
  SoundBoard::ClearEffectHistory();
  place(1, 1, placed);

  // The order follows the direction index: NW is 0 and SE is 4, so nw enters the deck first.
  EXPECT_EQ(deckCards(E), (std::vector<Card*>{alreadyInDeck, nw, se}));
  EXPECT_EQ(board->destroyedCards, 2);
  for (Card* c : {nw, se}) EXPECT_EQ(c->damageTaken, 0);
  EXPECT_EQ(tile(0, 0)->owner, Tile::NO_OWNER);
  EXPECT_EQ(tile(2, 2)->owner, Tile::NO_OWNER);
  EXPECT_EQ(tile(1, 2)->card.get(), friendS) << "own card south is spared";
  EXPECT_TRUE(deckCards(P).empty());

  engine->RunSeconds(2.0);
  // Two cards fell, yet the sound is requested once for the whole placement.
  EXPECT_EQ(count(SoundBoard::requestedEffects(), SoundEffect::CARD_DESTROY), 1);
}

TEST_F(Combat, SpellsActAtOnceLeaveTheBoardAndAreNeverTargets) {
  setUpBoard(0);
  // This spell has 1 hit point and stands north, where 7 damage is aimed, so it would be destroyed
  // if spells could be targets.
  Card* onBoardSpell = put(1, 0, craft(E, SPELL, 1, {}));
  Card* enemyHero = put(2, 1, craft(E, HERO, 2, {}));
  Card* ownHero = put(0, 1, craft(P, HERO, 5, {}));
  ownHero->damageTaken = 3;
  // A plain spell: damage E, heal W.
  Card* spell = craft(P, SPELL, 1, {0, 7, 0, 2, 0, 0, 0, -2});
  // PlaceCard is called directly and no engine time is run, so the checks that follow see only
  // what happens inside the call.
  board->PlaceCard(1, 1, spell, static_cast<int>(P));

  // Within the call: its effect, and it is already back at the end of the player's deck.
  EXPECT_EQ(onBoardSpell->damageTaken, 0);
  EXPECT_EQ(tile(1, 0)->card.get(), onBoardSpell);
  EXPECT_EQ(deckCards(E), (std::vector<Card*>{enemyHero}));
  // The heal of 2 brings the damage from 3 down to 1.
  EXPECT_EQ(ownHero->damageTaken, 1);
  EXPECT_EQ(deckCards(P), (std::vector<Card*>{spell}));
  EXPECT_EQ(tile(1, 1)->owner, Tile::NO_OWNER);
  // Only the enemy hero counts; the player's spell going back to its own deck adds nothing.
  EXPECT_EQ(board->destroyedCards, 1);

  // An enemy spell leaving the board is not a kill.
  Card* enemySpell = craft(E, SPELL, 1, {});
  board->PlaceCard(2, 2, enemySpell, static_cast<int>(E));
  EXPECT_EQ(board->destroyedCards, 1);
  EXPECT_EQ(deckCards(E).back(), enemySpell);
}

TEST_F(Combat, HealthTileBonusIsGivenAfterLandingAndTakenBackOnDestruction) {
  setUpBoard(6);  // the centre gives +3
  ASSERT_EQ(tile(1, 1)->tileBonus->type, TileModifier::Type::HEALTH);
  Card* hero = craft(P, HERO, 4, {});
  // Not the place helper, which waits for the landing: the test has to stop the clock before the
  // landing is over.
  board->PlaceCard(1, 1, hero, static_cast<int>(P));
  engine->RunSeconds(0.4);
  EXPECT_EQ(hero->hp, 4) << "not before the landing ends";
  engine->RunSeconds(0.2);
  EXPECT_EQ(hero->hp, 7);
  EXPECT_EQ(hero->healthText->plainText(), "7");

  // An enemy attack that uses up the raised health sends it back with its own hp.
  place(1, 0, craft(E, HERO, 3, {0, 0, 0, 0, 0, 7, 0, 0}));
  // The attack of 7 equals the raised health exactly, 4 + 3. Destruction takes the 3 back, so the
  // card waits in the deck with 4.
  EXPECT_EQ(deckCards(P), (std::vector<Card*>{hero}));
  EXPECT_EQ(hero->hp, 4);
  EXPECT_EQ(hero->damageTaken, 0);

  // Buildings gain it too; spells never get it and keep their hp.
  Card* building = craft(P, BUILDING, 2, {});
  // The hero's destruction freed the centre tile, so the same +3 now lifts the building from 2 to
  // 5.
  place(1, 1, building);
  EXPECT_EQ(building->hp, 5);
  board->destroyCard(tile(1, 1));
  EXPECT_EQ(building->hp, 2);
  Card* spell = craft(P, SPELL, 1, {});
  board->PlaceCard(1, 1, spell, static_cast<int>(P));
  EXPECT_EQ(spell->hp, 1);
}

TEST_F(Combat, WinnerCountsTileWeightsAndTiesGoToTheEnemy) {
  // One character per tile: P player card, E enemy card, # blocked, . empty.
  struct Case {
    int arena;
    const char* tiles;
    // An index into board->tiles, counted the same way as the characters of the string.
    int score2At;  // a tile given a score x2 bonus, or -1
    PlayerIndex winner;
  } cases[] = {
      {0, "PPPPEEEE#", -1, E},  // 4 : 4, a tie
      {0, "PPPPEEEE#", 0, P},   // 5 : 4
      {0, "PPPPEEEE#", 4, E},   // 4 : 5
      {0, "PPPPPEEEE", -1, P},  // 5 : 4
      {9, "#P#PEEPE#", -1, E},  // corners blocked; 2+2 : 3+2+2
      {9, "#P#PPEPE#", -1, P},  // 2+3+2+2 : 2+2
      {1, "EPEPEPEPE", -1, P},  // score x2 on the edges: 8 : 5
      {0, "P........", -1, P},  // empty tiles count for nobody
      {0, ".........", -1, E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("arena ") + std::to_string(c.arena) + " " + c.tiles);
    setUpBoard(c.arena);
    // The bonus makes the tile count 2 instead of 1. On tile 4 of "PPPPEEEE#" it turns 4 : 4 into
    // 4 : 5.
    if (c.score2At >= 0) board->AddTileBonus(board->tiles[c.score2At].get(), TileModifier::Type::SCORE, 2);
    for (int i = 0; i < 9; ++i) {
      Tile* t = board->tiles[i].get();
      char k = c.tiles[i];
      // The arena may have blocked the tile already, and such a tile isn't blocked a second time.
      if (k == '#' && !t->IsBlocked()) board->BlockTile(t);
      if (k == 'P' || k == 'E') put(t->posX, t->posY, craft(k == 'P' ? P : E, HERO, 3, {}));
    }
    // The player needs strictly more than the enemy; equal sums, even 0 : 0 on an empty board,
    // give the enemy.
    EXPECT_EQ(board->GetWinner(), c.winner);
  }
}

// Steps the clock to either side of each expected moment: landing ends between 0.45 and 0.52 s,
// the destruction sound comes by 1.55, the indicators go by 2.05 and the destroyed card is hidden
// by 2.7.
TEST_F(Combat, PlacementTimelineOnTheClock) {
  setUpBoard(0);
  Card* victim = put(1, 0, craft(E, HERO, 2, {}));
  Card* hurt = put(0, 1, craft(P, HERO, 5, {}));
  hurt->damageTaken = 2;
  // N 2 uses up the victim's 2 hit points, and W -1 takes the hurt card from 2 damage to 1.
  Card* hero = craft(P, HERO, 3, {0, 2, 0, 0, 0, 0, 0, -1}, Factions::KNIGHT);
  SoundBoard::ClearEffectHistory();
  double start = now();
  board->PlaceCard(1, 1, hero, static_cast<int>(P));
  EXPECT_FLOAT_EQ(hero->transform().localScale.x, BoardManager::LANDING_SCALE);
  EXPECT_EQ(tile(1, 1)->card.get(), hero);

  // Runs up to a moment counted from the placement, not for a length of time, so small overshoots
  // of one step don't add up in the next. The moments must be given in rising order.
  auto at = [&](double t) { engine->RunSeconds(start + t - now()); };
  at(0.45);
  EXPECT_GT(hero->transform().localScale.x, 1.0f);
  EXPECT_EQ(victim->damageTaken, 0) << "nothing happens while the card lands";
  EXPECT_TRUE(SoundBoard::requestedEffects().empty());

  at(0.52);
  EXPECT_FLOAT_EQ(hero->transform().localScale.x, 1.0f);
  EXPECT_EQ(deckCards(E), (std::vector<Card*>{victim})) << "back in its deck at once";
  EXPECT_EQ(hurt->damageTaken, 1);
  // The whole list is compared, so an additional sound or a heal before the attack fails as well.
  EXPECT_EQ(SoundBoard::requestedEffects(), (std::vector<SoundEffect>{SoundEffect::ATTACK_KINGHT, SoundEffect::HEAL}));
  EXPECT_TRUE(victim->gameObject()->activeSelf()) << "the destroyed card is still flying off";

  at(1.45);
  EXPECT_EQ(count(SoundBoard::requestedEffects(), SoundEffect::CARD_DESTROY), 0);
  at(1.55);
  EXPECT_EQ(count(SoundBoard::requestedEffects(), SoundEffect::CARD_DESTROY), 1);

  // The indicators are dereferenced below, so the test stops here if the card has none.
  ASSERT_TRUE(hero->attackIndicators);
  at(1.9);
  EXPECT_TRUE(hero->attackIndicators->activeSelf());
  at(2.05);
  EXPECT_FALSE(hero->attackIndicators->activeSelf()) << "indicators shrink away over 1.5 s after landing";

  at(2.55);
  EXPECT_TRUE(victim->gameObject()->activeSelf());
  at(2.7);
  EXPECT_FALSE(victim->gameObject()->activeSelf());
  // Size and parent are restored by the end of the flight, so the card is ready in the pile for
  // the next draw.
  EXPECT_FLOAT_EQ(victim->transform().localScale.x, 1.0f);
  EXPECT_EQ(victim->gameObject()->parent(), board->cardsPile.get());
}

TEST_F(Combat, SpellDestructionSoundComesOneSecondAfterThePlacement) {
  setUpBoard(0);
  put(1, 0, craft(E, HERO, 1, {}));
  SoundBoard::ClearEffectHistory();
  double start = now();
  // A spell has no landing to wait for, so its sound falls about half a second earlier than the
  // one after a hero's placement.
  board->PlaceCard(1, 1, craft(P, SPELL, 1, north(2), Factions::WIZARD), static_cast<int>(P));
  EXPECT_EQ(SoundBoard::requestedEffects(), (std::vector<SoundEffect>{SoundEffect::ATTACK_WIZARD}));
  engine->RunSeconds(start + 0.95 - now());
  EXPECT_EQ(count(SoundBoard::requestedEffects(), SoundEffect::CARD_DESTROY), 0);
  engine->RunSeconds(0.1);
  EXPECT_EQ(count(SoundBoard::requestedEffects(), SoundEffect::CARD_DESTROY), 1);
}

TEST_F(Combat, DestructionsBringEnemyEmotesMostOfTheTime) {
  setUpBoard(0);
  const int placements = 12;
  for (int i = 0; i < placements; ++i) {
    put(1, 0, craft(E, HERO, 1, {}));
    // The spell leaves the centre at once and destroys the card in the north, so both tiles are
    // free again for the next round.
    board->PlaceCard(1, 1, craft(P, SPELL, 1, north(3)), static_cast<int>(P));
    engine->RunSeconds(2.1);
  }
  // 40 chances in 50 each time: CARD_LOST, since the player's card destroyed.
  EXPECT_GE(match->emotes.size(), 6u);
  EXPECT_LE(match->emotes.size(), static_cast<size_t>(placements));
  for (bool opponentDestroyed : match->emotes) EXPECT_FALSE(opponentDestroyed);

  match->emotes.clear();
  // Stops at the first emote. Four rounds without one have a chance of 0.2 to the fourth power,
  // about 0.0016.
  for (int i = 0; i < 4 && match->emotes.empty(); ++i) {
    put(1, 2, craft(P, HERO, 1, {}));
    board->PlaceCard(1, 1, craft(E, SPELL, 1, {0, 0, 0, 0, 0, 3, 0, 0}), static_cast<int>(E));
    engine->RunSeconds(2.1);
  }
  ASSERT_FALSE(match->emotes.empty());
  EXPECT_TRUE(match->emotes.front()) << "CARD_KILLED when the opponent's card destroyed";
}

TEST_F(Combat, ACardDrawnAgainDuringItsFlightStaysInPlay) {
  setUpBoard(0);
  Card* victim = put(1, 0, craft(P, HERO, 1, {}));
  place(1, 1, craft(E, HERO, 3, {0, 3, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(deckCards(P), (std::vector<Card*>{victim}));

  // The match draws it into the preview place while it still flies off the board.
  GameObject* preview = GameObject::Create("Preview", SceneManager::Find("GUI"));
  preview->AddComponent<HorizontalLayoutGroup>();
  CardSlot* slot = preview->AddComponent<CardSlot>();
  engine->RunSeconds(0.3);
  // Emptied by hand, as a draw would take the card out of the deck.
  match->playerDeck->cards.clear();
  slot->InsertCard(victim);
  // Longer than what is left of the flight, so a flight that was not stopped would by now have
  // hidden the card or moved it to the pile.
  engine->RunSeconds(3.0);
  EXPECT_TRUE(victim->gameObject()->activeSelf());
  EXPECT_EQ(victim->gameObject()->parent(), preview);
  EXPECT_FLOAT_EQ(victim->transform().localScale.x, 1.0f);
  EXPECT_FLOAT_EQ(victim->transform().localEulerAngles.z, 0.0f);

  // Played again straight from its flight, it lands and acts as usual.
  Card* again = put(2, 0, craft(E, HERO, 1, {}));
  board->destroyCard(tile(2, 0));
  engine->RunSeconds(0.2);
  // The old flight is only 0.2 s old here and must not hide or shrink the card after it has landed
  // again.
  board->PlaceCard(2, 0, again, static_cast<int>(E));
  engine->RunSeconds(3.0);
  EXPECT_EQ(tile(2, 0)->card.get(), again);
  EXPECT_TRUE(again->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(again->transform().localScale.x, 1.0f);
}

TEST_F(Combat, ACardBackFromItsFlightStandsUprightInAHandPlace) {
  setUpBoard(0);
  Card* hero = put(1, 0, craft(P, HERO, 1, {}));
  Card* spell = craft(P, SPELL, 1, {});
  place(1, 1, craft(E, HERO, 3, {0, 3, 0, 0, 0, 0, 0, 0}));
  board->PlaceCard(0, 0, spell, static_cast<int>(P));
  engine->RunSeconds(4.0);  // both flights are over
  GameObject* hand = GameObject::Create("Hand", SceneManager::Find("GUI"));
  hand->AddComponent<HorizontalLayoutGroup>();
  CardSlot* slot = hand->AddComponent<CardSlot>();
  // The two cards left the board in different ways, the hero by destruction and the spell by its
  // own use, and both must end in the same state.
  for (Card* c : {hero, spell}) {
    SCOPED_TRACE(c->id);
    EXPECT_FALSE(c->gameObject()->activeSelf()) << "hidden once it has flown off";
    EXPECT_EQ(angles(c), "0 0 0") << "the flight leaves it upright";
    // A slot puts any card it takes upright, however it was turned.
    c->transform().localEulerAngles = {3, -2, 14};
    slot->InsertCard(c);
    EXPECT_EQ(angles(c), "0 0 0");
  }
}

TEST_F(Combat, TheScoreCountsEveryCardOnTheBoardWhileTheWinnerLeavesBlockedTilesOut) {
  // The first match closes the tiles its cards stand on; the score on screen and the margin of the
  // stars still count those cards, the winner of a full board does not.
  setUpBoard(0);
  board->AddTileBonus(board->tiles[4].get(), TileModifier::Type::SCORE, 2);
  for (int i = 0; i < 9; ++i) {
    Tile* t = board->tiles[i].get();
    put(t->posX, t->posY, craft(i < 5 ? P : E, HERO, 3, {}));
  }
  // The player holds tiles 0 to 4, which is 4 x 1 plus 2 for the centre; the enemy has the four
  // others.
  EXPECT_EQ(board->WeightedScores(), (std::array<int, 2>{6, 4}));
  EXPECT_EQ(board->GetWinner(), P);
  // The tiles are closed under cards that stay on them. Only tile 4 with its weight of 2 remains
  // open for the player.
  for (int i : {0, 1, 2, 3}) board->BlockTile(board->tiles[i].get());
  EXPECT_EQ(board->WeightedScores(), (std::array<int, 2>{6, 4})) << "blocked tiles still count for the score";
  EXPECT_EQ(board->GetWinner(), E) << "the winner counts 2 : 4 on the open tiles";
}

}  // namespace
