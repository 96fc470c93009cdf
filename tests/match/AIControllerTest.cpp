// The computer opponent on crafted boards: its thinking delay, each situation rule with its
// orderings and tie-breaks, the last-tile and blocked-tile cases, the fallbacks, and the computer
// player choosing the mirror image of the opponent's move.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "board/BoardHost.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "cards/Deck.h"
#include "match/AIController.h"
#include "match/ComputerPlayer.h"
#include "match/MatchControl.h"
#include "match/MoveChooser.h"
#include "platform/GameObject.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "support/HeadlessEngine.h"
#include "support/KnownValues.h"

using namespace eng;

namespace {

// Fixture card ids (tests/fixtures/cards/opponent-cards.json); hit points are one above the file's.
constexpr const char* SPEAR = "0100";  // hero, N 3, hp 3
constexpr const char* RING = "0101";   // hero, 1 in every direction, hp 2
constexpr const char* WALL = "0102";   // hero, no values, hp 8
constexpr const char* FIRE = "0112";   // spell, 2 in every direction
constexpr const char* BALM = "0113";   // spell, heals 1 in every direction
constexpr const char* TOWER = "0114";  // building, N 1, hp 6

using test::P;
using test::E;

// The match as the opponent sees it: records what it is asked to do.
struct FakeMatch : Component, MatchControl, BoardHost {
  Ref<BoardManager> board;
  Ref<Deck> playerDeck, enemyDeck;
  int playerScore = 0, enemyScore = 0;
  struct Placed {
    Tile* tile;
    Card* card;
    PlayerIndex side;
  };
  std::vector<Placed> placed;
  int gameOvers = 0, endTurns = 0;
  bool leftMatch = true;

  BoardManager* matchBoard() const override { return board.get(); }
  int scoreOf(PlayerIndex side) const override { return side == P ? playerScore : enemyScore; }
  void PlaceCard(Tile* tile, Card* card, PlayerIndex side) override {
    placed.push_back({tile, card, side});
    if (tile && card) tile->PlaceCard(card, static_cast<int>(side));
  }
  void GameOver(bool left) override {
    ++gameOvers;
    leftMatch = left;
  }
  void endTurn() override { ++endTurns; }
  bool matchOver() const override { return false; }
  Deck* deckOf(PlayerIndex side) override { return (side == P ? playerDeck : enemyDeck).get(); }
  bool tutorialBlocked() const override { return true; }
  void enemyEmote(bool) override {}
};

std::string fixtureCards() {
  std::ifstream in(NINEFOLD_FIXTURES_DIR "/cards/opponent-cards.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int indexOf(const Tile* tile) { return tile ? tile->posX + 3 * tile->posY : -1; }

class Opponent : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine = test::headlessEngine();
  FakeMatch* match = nullptr;
  BoardManager* board = nullptr;
  AIController* ai = nullptr;
  Deck* enemyDeck = nullptr;

  void SetUp() override {
    ASSERT_TRUE(CardLoader::LoadDefinitions(fixtureCards(), "opponent-cards"));
    match = GameObject::Create("GameManager")->AddComponent<FakeMatch>();
    board = makeBoard(match);
    enemyDeck = match->enemyDeck.get();
    ai = GameObject::Create("Enemy")->AddComponent<AIController>();
  }

  BoardManager* makeBoard(FakeMatch* host) {
    GameObject* object = GameObject::Create("Board");
    for (int i = 0; i < BoardManager::TILES_NUM; ++i)
      GameObject::Create("Tile" + std::to_string(i), object)->AddComponent<HorizontalLayoutGroup>();
    auto* b = object->AddComponent<BoardManager>();
    b->arena = 0;
    host->board = b->ref<BoardManager>();
    host->playerDeck = GameObject::Create("PlayerDeck")->AddComponent<Deck>()->ref<Deck>();
    host->enemyDeck = GameObject::Create("EnemyDeck")->AddComponent<Deck>()->ref<Deck>();
    b->Init(host);
    return b;
  }

  static Card* make(const char* id, PlayerIndex side) {
    Card* card = CardLoader::GetEmptyCard();
    card->Init(id, side == P, Rarity::COMMON);
    return card;
  }
  // A card already on the board, with `left` hit points remaining when given.
  Card* put(BoardManager* b, int index, const char* id, PlayerIndex side, int left = -1) {
    Card* card = make(id, side);
    if (left > 0) card->damageTaken = card->hp - left;
    b->tiles[index]->PlaceCard(card, static_cast<int>(side));
    return card;
  }
  Card* put(int index, const char* id, PlayerIndex side, int left = -1) { return put(board, index, id, side, left); }
  Tile* tile(int index) const { return board->tiles[index].get(); }

  // The opponent's hand, dealt by Init from a deck holding the hand and then `rest`.
  void deal(std::vector<const char*> handIds, std::vector<const char*> rest = {}) {
    std::vector<Ref<Card>> cards;
    for (const char* id : handIds) cards.push_back(make(id, E)->ref<Card>());
    for (const char* id : rest) cards.push_back(make(id, E)->ref<Card>());
    enemyDeck->FillDeck(cards);
    ai->Init(enemyDeck, match);
  }
  // Sets hand positions directly; nullptr leaves a position empty.
  void hand(std::array<const char*, 3> ids) {
    if (!ai->gameManager()) ai->Init(enemyDeck, match);
    for (int h = 0; h < 3; ++h) ai->handCards[h] = ids[h] ? make(ids[h], E)->ref<Card>() : Ref<Card>();
  }
  MoveChooser::Hand handCards() const {
    return {ai->handCards[0].get(), ai->handCards[1].get(), ai->handCards[2].get()};
  }
  // The last placement, as (hand card position before the refill, tile index).
  const FakeMatch::Placed& lastPlaced() const { return match->placed.back(); }
};

TEST_F(Opponent, MovesThreeSecondsAfterItsTurnStartsWithTheInitialThinkingValues) {
  deal({SPEAR, RING, WALL}, {TOWER});
  EXPECT_EQ(ai->minThinking, 3);
  EXPECT_EQ(ai->maxThinking, 4);
  put(4, WALL, P);

  ai->PlayTurn();
  EXPECT_TRUE(ai->IsThinking());
  engine->RunSeconds(2.95);
  EXPECT_TRUE(match->placed.empty());
  engine->RunSeconds(0.1);
  ASSERT_EQ(match->placed.size(), 1u);
  EXPECT_EQ(lastPlaced().side, E);
  EXPECT_EQ(match->endTurns, 1);
  EXPECT_FALSE(ai->IsThinking());

  // Equal bounds think exactly that long; the upper bound is never reached.
  ai->minThinking = ai->maxThinking = 5;
  EXPECT_EQ(ai->thinkingSeconds(), 5);
  ai->maxThinking = 7;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(ai->thinkingSeconds());
  EXPECT_EQ(seen, (std::set<int>{5, 6}));
}

TEST_F(Opponent, InitDealsThreeCardsAndTheUsedPositionIsRefilledFromTheDeck) {
  deal({SPEAR, RING, WALL}, {TOWER});
  EXPECT_EQ(ai->GetCardsCount(), 4);
  EXPECT_EQ(enemyDeck->availableCards(), 1);
  Card* reserve = enemyDeck->cards.front().get();
  put(4, WALL, P);

  ai->playBestMove();
  ASSERT_EQ(match->placed.size(), 1u);
  int used = -1;
  for (int h = 0; h < 3; ++h)
    if (ai->handCards[h].get() == reserve) used = h;
  ASSERT_GE(used, 0) << "the deck's card did not replace the placed one";
  EXPECT_EQ(ai->GetCardsCount(), 3);

  // With the deck empty the used position stays empty.
  ai->playBestMove();
  ASSERT_EQ(match->placed.size(), 2u);
  EXPECT_EQ(ai->GetCardsCount(), 2);
}

TEST_F(Opponent, AShortDeckLeavesHandPositionsEmptyAndFillHandOnlyFillsEmptyOnes) {
  enemyDeck->FillDeck({make(SPEAR, E)->ref<Card>(), make(RING, E)->ref<Card>()});
  LogCapture log;
  ai->Init(enemyDeck, match);
  EXPECT_TRUE(ai->handCards[0] && ai->handCards[1]);
  EXPECT_FALSE(ai->handCards[2]);
  EXPECT_EQ(log.count(LogLevel::Warning), 0) << "no draw from an empty deck";

  Card* kept = ai->handCards[0].get();
  ai->handCards[1].reset();
  Card* x = make(TOWER, E);
  Card* y = make(FIRE, E);
  Card* z = make(BALM, E);
  enemyDeck->FillDeck({x->ref<Card>(), y->ref<Card>(), z->ref<Card>()});
  ai->FillHand();
  EXPECT_EQ(ai->handCards[0].get(), kept);
  EXPECT_EQ(ai->handCards[1].get(), x);
  EXPECT_EQ(ai->handCards[2].get(), y);
  EXPECT_EQ(enemyDeck->availableCards(), 1);
  EXPECT_EQ(ai->GetCardsCount(), 4);
}

TEST_F(Opponent, WithoutCardsItDoesNotMoveAndWithoutAFreeTileTheMatchEnds) {
  ai->Init(enemyDeck, match);
  ai->PlayTurn();
  engine->RunSeconds(5);
  EXPECT_TRUE(match->placed.empty());
  EXPECT_EQ(match->gameOvers, 0);

  hand({RING, nullptr, nullptr});
  for (int i = 0; i < 9; ++i) put(i, WALL, i % 2 ? P : E);
  LogCapture log;
  ai->PlayTurn();
  EXPECT_TRUE(log.contains("Should be enging"));
  EXPECT_EQ(match->gameOvers, 1);
  EXPECT_FALSE(match->leftMatch);
  EXPECT_FALSE(ai->IsThinking());

  // Found at decision time instead: the move is dropped but the match is not ended from there.
  log.clear();
  ai->CalculateMove();
  EXPECT_TRUE(log.contains("Should be enging"));
  EXPECT_EQ(match->gameOvers, 1);
  EXPECT_EQ(match->endTurns, 0);
  // The placement itself finds no tile: the match ends.
  ai->playBestMove();
  EXPECT_EQ(match->gameOvers, 2);
  EXPECT_TRUE(match->placed.empty());
}

TEST_F(Opponent, OpeningPutsTheHighestHitPointCardOnARandomTileOrOnTheScoreTile) {
  deal({SPEAR, WALL, RING});
  std::set<int> tiles;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Random::InitState(seed);
    LogCapture log;
    AITurn move = ai->ChooseMove();
    EXPECT_TRUE(log.contains("empty tile"));
    EXPECT_EQ(move.cardIndex, 1) << "WALL has the most hit points";
    tiles.insert(indexOf(move.tile.get()));
  }
  EXPECT_GE(tiles.size(), 5u) << "an opening without bonus tiles goes anywhere";

  board->AddTileBonus(tile(1), TileModifier::Type::HEALTH, 3);
  board->AddTileBonus(tile(5), TileModifier::Type::SCORE, 2);
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    Random::InitState(seed);
    EXPECT_EQ(indexOf(ai->ChooseMove().tile.get()), 5);
  }

  // Equal hit points: the lower hand position.
  hand({SPEAR, WALL, WALL});
  EXPECT_EQ(ai->ChooseMove().cardIndex, 1);
}

TEST_F(Opponent, EqualMovesGoToTheLowerHandPositionThenTheLowerTile) {
  put(4, WALL, P);
  hand({RING, RING, RING});
  LogCapture log;
  ai->playBestMove();
  EXPECT_TRUE(log.contains("Ai tries to get many dmg"));
  ASSERT_EQ(match->placed.size(), 1u);
  EXPECT_EQ(indexOf(lastPlaced().tile), 0);
  EXPECT_TRUE(log.contains("Turn report:\n possiblce kills: 0, possible impact: 1, handIdx: 0"));
  EXPECT_TRUE(log.contains("PALCE CARD 0"));

  // Tile 0 is now taken: the same hand position on the next tile.
  hand({RING, RING, RING});
  AITurn move = ai->ChooseMove();
  EXPECT_EQ(move.cardIndex, 0);
  EXPECT_EQ(indexOf(move.tile.get()), 1);
}

// Eight tiles taken and one free: IsLastTile holds unless the player holds more tiles.
class LastTile : public Opponent {
 protected:
  // The opponent holds `enemyTiles` of tiles 0..7, the player the rest; tile 8 is free.
  void fill(int enemyTiles) {
    for (int i = 0; i < 8; ++i) put(i, WALL, i < enemyTiles ? E : P);
  }
};

TEST_F(LastTile, SpellsAreLeftOutWhenTheOpponentIsNotBehind) {
  ai->Init(enemyDeck, match);
  fill(4);
  EXPECT_TRUE(ai->IsLastTile());
  hand({FIRE, SPEAR, BALM});
  MoveChooser rules(board, E, Deck::BonusName::NONE, false);
  std::vector<AITurn> candidates = rules.Candidates(handCards());
  ASSERT_EQ(candidates.size(), 1u);
  EXPECT_EQ(candidates[0].cardIndex, 1);
  EXPECT_EQ(indexOf(candidates[0].tile.get()), 8);

  // Behind in tiles: spells count again.
  for (int i = 0; i < 8; ++i) tile(i)->ResetOwner();
  fill(3);
  EXPECT_FALSE(ai->IsLastTile());
  EXPECT_EQ(rules.Candidates(handCards()).size(), 3u);
}

TEST_F(LastTile, OnlySpellsInHandFallsBackToTheDefaultMoveOnTheLastTile) {
  fill(4);
  hand({FIRE, BALM, FIRE});
  LogCapture log;
  ai->playBestMove();
  ASSERT_EQ(match->placed.size(), 1u);
  EXPECT_EQ(indexOf(lastPlaced().tile), 8);
  EXPECT_EQ(lastPlaced().card->cardType, CardType::SPELL);
  EXPECT_FALSE(log.containsSubstring("Card cant deal damage"));
}

TEST_F(LastTile, ABlockedTileKeepsTheLastTileRuleOffButStillLeavesSpellsOut) {
  ai->Init(enemyDeck, match);
  board->BlockTile(tile(8));
  for (int i = 0; i < 7; ++i) put(i, WALL, i < 4 ? E : P);
  EXPECT_EQ(board->GetEmptyTilesCount(), 2);
  EXPECT_TRUE(ai->IsLastTile());
  hand({FIRE, WALL, FIRE});
  LogCapture log;
  ai->playBestMove();
  EXPECT_FALSE(log.contains("last tile available"));
  ASSERT_EQ(match->placed.size(), 1u);
  EXPECT_EQ(indexOf(lastPlaced().tile), 7);
  EXPECT_EQ(lastPlaced().card->id, WALL);
}

// The centre is the last free tile; the opponent's SPEAR (turned: S 3) kills the player's weak card
// below it, its TOWER (S 1) does not.
class LastTileBranch : public Opponent {
 protected:
  void SetUp() override {
    Opponent::SetUp();
    for (int i : {0, 1, 2, 3}) put(i, WALL, E);
    for (int i : {5, 6, 8}) put(i, WALL, P);
    put(7, RING, P, 2);
  }
};

TEST_F(LastTileBranch, AWinnableLastTileTakesTheMoveWithFewestKillsAndNoSpell) {
  struct Case {
    int playerScore, enemyScore;
    std::array<const char*, 3> hand;
    int expected;
    const char* line;
  };
  const Case cases[] = {
      {4, 4, {SPEAR, WALL, TOWER}, 1, "win possible"},  // a kill would reopen the board
      {5, 4, {SPEAR, WALL, TOWER}, 0, "win not possible"},  // a tie is not counted as a win
      {6, 4, {SPEAR, WALL, TOWER}, 0, "win not possible"},  // most kills
      {4, 4, {WALL, SPEAR, TOWER}, 0, "win possible"},
  };
  for (const Case& c : cases) {
    match->playerScore = c.playerScore;
    match->enemyScore = c.enemyScore;
    hand(c.hand);
    LogCapture log;
    AITurn move = ai->ChooseMove();
    EXPECT_TRUE(log.contains("last tile available"));
    EXPECT_TRUE(log.contains(c.line)) << c.line;
    EXPECT_EQ(move.cardIndex, c.expected) << c.playerScore << ":" << c.enemyScore;
    EXPECT_EQ(indexOf(move.tile.get()), 4);
  }
}

TEST_F(Opponent, AWinnableLastScoreTileTakesASpellOnlyWhenAllCandidatesAreSpells) {
  // The player holds more tiles, so spells are candidates; the x3 centre still wins the match.
  board->AddTileBonus(tile(4), TileModifier::Type::SCORE, 3);
  for (int i : {0, 1, 2}) put(i, WALL, E);
  for (int i : {3, 5, 6, 7, 8}) put(i, WALL, P);
  match->playerScore = 5;
  match->enemyScore = 3;
  EXPECT_FALSE(ai->IsLastTile());

  hand({FIRE, FIRE, SPEAR});
  LogCapture log;
  EXPECT_EQ(ai->ChooseMove().cardIndex, 2);
  EXPECT_TRUE(log.contains("win possible"));
  hand({FIRE, BALM, FIRE});
  EXPECT_EQ(ai->ChooseMove().cardIndex, 0);
}

TEST_F(Opponent, AFreeScoreTileIsTakenByTheBestNonSpellMove) {
  board->AddTileBonus(tile(0), TileModifier::Type::HEALTH, 3);
  board->AddTileBonus(tile(2), TileModifier::Type::SCORE, 2);
  put(1, RING, P, 2);  // FIRE from tile 2 would kill it
  put(5, WALL, P);     // the turned SPEAR (S 3) on tile 2 strikes it
  hand({FIRE, WALL, SPEAR});
  LogCapture log;
  AITurn move = ai->ChooseMove();
  EXPECT_EQ(indexOf(move.tile.get()), 2);
  EXPECT_EQ(move.cardIndex, 2);
  EXPECT_EQ(move.possibleImpact, 3);
  EXPECT_TRUE(log.contains("8 <<<"));
  EXPECT_TRUE(log.contains("AI sees score bonus"));

  // Every candidate a spell: the spell it is.
  hand({FIRE, BALM, BALM});
  EXPECT_EQ(ai->ChooseMove().cardIndex, 0);
}

TEST_F(Opponent, KillsComeFirstThenFewerOwnLossesThenHeroesSpellsBuildings) {
  put(4, RING, P, 1);  // one hit point left
  put(0, RING, E, 1);  // FIRE next to it would kill it too
  hand({FIRE, TOWER, SPEAR});
  LogCapture log;
  AITurn move = ai->ChooseMove();
  EXPECT_TRUE(log.contains("Ai tries to get many kills"));
  EXPECT_EQ(move.cardIndex, 2) << "the hero";
  EXPECT_EQ(indexOf(move.tile.get()), 1);

  // Without the hero, the spell beats the building; not from tiles 1 or 3, where it would also
  // destroy the opponent's own card.
  hand({FIRE, TOWER, WALL});
  move = ai->ChooseMove();
  EXPECT_EQ(move.cardIndex, 0);
  EXPECT_EQ(indexOf(move.tile.get()), 2);
  EXPECT_EQ(move.killDifference(), 1);
}

TEST_F(Opponent, WithoutKillsItAvoidsOwnLossesThenDealsTheMostDamage) {
  put(4, WALL, P);
  put(0, RING, E, 1);
  hand({RING, TOWER, FIRE});
  AITurn move = ai->ChooseMove();
  EXPECT_EQ(move.cardIndex, 2);
  EXPECT_EQ(indexOf(move.tile.get()), 2) << "tile 1 has the same damage but kills the own card";
  EXPECT_EQ(move.possibleImpact, 2);
  EXPECT_EQ(move.friendlyKills, 0);
}

TEST_F(Opponent, ImpactCountsDamageToThePlayerAndHealingOfOwnCards) {
  ai->Init(enemyDeck, match);
  put(1, WALL, P);  // north of the centre
  put(3, WALL, E);  // west of the centre
  Card* card = make(RING, E);
  struct Case {
    int north, west, impact;
  };
  for (Case c : {Case{2, -3, 5}, Case{-1, 2, 0}, Case{0, 0, 0}, Case{1, -1, 2}}) {
    card->damages = {0, c.north, 0, 0, 0, 0, 0, c.west};
    EXPECT_EQ(ai->checkPotentionalImpact(tile(4), card), c.impact) << c.north << "," << c.west;
  }
}

TEST_F(Opponent, OwnLossesAreCountedForSpellsAndForFrenzyHeroes) {
  ai->Init(enemyDeck, match);
  put(1, RING, P, 1);
  put(3, RING, E, 1);
  Card* card = make(RING, E);
  card->damages = {0, 1, 0, 0, 0, 0, 0, 1};  // N and W
  struct Case {
    CardType type;
    Deck::BonusName bonus;
    int own;
  };
  const Case cases[] = {{CardType::HERO, Deck::BonusName::NONE, 0},
                        {CardType::HERO, Deck::BonusName::FRENZY, 1},
                        {CardType::SPELL, Deck::BonusName::NONE, 1},
                        {CardType::SPELL, Deck::BonusName::SORCERY, 0},
                        {CardType::BUILDING, Deck::BonusName::NONE, 0}};
  for (const Case& c : cases) {
    card->cardType = c.type;
    ai->SetActiveBonus(c.bonus);
    auto [enemy, own] = ai->checkPotentionalKills(tile(4), card);
    EXPECT_EQ(enemy, 1);
    EXPECT_EQ(own, c.own) << ToString(c.type) << " " << ToString(c.bonus);
  }
  // A value that leaves the card alive is no kill.
  tile(1)->card->damageTaken = 0;
  EXPECT_EQ(ai->checkPotentionalKills(tile(4), card).first, 0);
}

TEST_F(Opponent, BestBonusTilesAreTheFreeOnesSharingTheTopValueInBoardOrder) {
  ai->Init(enemyDeck, match);
  board->AddTileBonus(tile(7), TileModifier::Type::HEALTH, 3);
  board->AddTileBonus(tile(1), TileModifier::Type::HEALTH, 3);
  board->AddTileBonus(tile(5), TileModifier::Type::SCORE, 2);
  auto indices = [](const std::vector<Tile*>& tiles) {
    std::vector<int> out;
    for (Tile* t : tiles) out.push_back(indexOf(t));
    return out;
  };
  LogCapture log;
  EXPECT_EQ(indices(ai->GetBestScoreBonusTile(true)), std::vector<int>{5});
  EXPECT_TRUE(log.contains("8"));
  EXPECT_EQ(indices(ai->GetBestScoreBonusTile(false)), std::vector<int>{5});

  put(5, WALL, P);
  EXPECT_EQ(indices(ai->GetBestScoreBonusTile(true)), (std::vector<int>{1, 7}));
  EXPECT_TRUE(ai->GetBestScoreBonusTile(false).empty()) << "health tiles only with includeHealth";

  // A blocked tile keeps its amount but never takes a card.
  board->AddTileBonus(tile(0), TileModifier::Type::HEALTH, 5);
  tile(0)->BlockTile();
  EXPECT_EQ(indices(ai->GetBestScoreBonusTile(true)), (std::vector<int>{1, 7}));

  for (int i : {1, 7}) put(i, WALL, E);
  EXPECT_TRUE(ai->GetBestScoreBonusTile(true).empty());
}

TEST_F(Opponent, TheWeakestCardHasTheMostNegativeDamageSum) {
  hand({RING, RING, RING});
  auto sums = [this](std::array<int, 3> s) {
    for (int h = 0; h < 3; ++h)
      if (Card* c = ai->handCards[h].get()) c->damages = {s[h], 0, 0, 0, 0, 0, 0, 0};
    return ai->getWeakestCardIdx();
  };
  EXPECT_EQ(sums({5, -2, -4}), 2);
  EXPECT_EQ(sums({5, 6, 7}), 0);
  EXPECT_EQ(sums({1, -3, -3}), 1);
  ai->handCards[1].reset();
  EXPECT_EQ(sums({-1, 0, -2}), 2);
}

TEST_F(Opponent, AMoveWithoutCardFallsBackToARandomTileAndTheWeakestCard) {
  put(4, WALL, P);
  hand({SPEAR, RING, BALM});
  MoveChooser rules(board, E, Deck::BonusName::NONE);
  LogCapture log;
  MoveChooser::Placement p = rules.Settle(AITurn(0, 0, 1, nullptr), handCards());
  EXPECT_TRUE(log.containsSubstring("Card cant deal damage"));
  EXPECT_EQ(p.outcome, MoveChooser::Placement::Outcome::PLACE);
  EXPECT_EQ(p.handIndex, 2) << "BALM heals only";
  ASSERT_NE(p.tile, nullptr);
  EXPECT_FALSE(p.tile->card);

  // The weakest position is empty: another card in hand goes instead of nothing.
  hand({nullptr, SPEAR, RING});
  p = rules.Settle(AITurn(0, 0, 0, tile(0)), handCards());
  EXPECT_EQ(p.outcome, MoveChooser::Placement::Outcome::PLACE);
  EXPECT_EQ(p.handIndex, 1);
  hand({nullptr, nullptr, nullptr});
  EXPECT_EQ(rules.Settle(AITurn(0, 0, 0, tile(0)), handCards()).outcome, MoveChooser::Placement::Outcome::NO_CARD);
}

TEST_F(LastTile, TheDefaultMoveOnAnEmptyHandPositionPlacesTheWeakestCard) {
  fill(4);
  // The default move's hand position is the first draw of the decision: find a seed that points
  // it at an empty position.
  uint64_t seed = 1;
  for (;; ++seed) {
    Random::InitState(seed);
    if (Random::Range(0, 3) != 2) break;
  }
  hand({nullptr, nullptr, BALM});
  Card* balm = ai->handCards[2].get();
  Random::InitState(seed);
  LogCapture log;
  ai->playBestMove();
  EXPECT_TRUE(log.containsSubstring("Card cant deal damage"));
  EXPECT_TRUE(log.contains("PALCE CARD 2"));
  ASSERT_EQ(match->placed.size(), 1u);
  EXPECT_EQ(lastPlaced().card, balm);
  EXPECT_EQ(indexOf(lastPlaced().tile), 8);
}

TEST_F(Opponent, TheScriptedTurnPlacesTheGivenCardOnTheOneFreeTileAfterTheDelay) {
  deal({SPEAR, RING, WALL});
  for (int i = 0; i < 9; ++i)
    if (i != 6) board->BlockTile(tile(i));
  Card* scripted = make(TOWER, E);
  auto before = handCards();

  ai->PlayTutorialTurn(scripted);
  engine->RunSeconds(2.95);
  EXPECT_TRUE(match->placed.empty());
  engine->RunSeconds(0.1);
  ASSERT_EQ(match->placed.size(), 1u);
  EXPECT_EQ(lastPlaced().card, scripted);
  EXPECT_EQ(indexOf(lastPlaced().tile), 6);
  EXPECT_EQ(handCards(), before);

  LogCapture log;
  ai->PlayTutorialTurn(make(TOWER, E));
  EXPECT_TRUE(log.contains("Should be enging"));
  EXPECT_EQ(match->gameOvers, 1);
}

// The same position seen from the other seat: every tile turned half a turn (index i becomes
// 8 - i), every card on the other side, the scores swapped.
TEST_F(Opponent, TheComputerPlayerMakesTheMirrorImageOfTheOpponentsMove) {
  struct Piece {
    int index;
    const char* id;
    PlayerIndex side;
    int left;
  };
  struct Position {
    std::vector<Piece> pieces;
    int scoreTile;  // -1 for none
    std::array<const char*, 3> hand;
  };
  const Position positions[] = {
      // Only the SPEAR from straight above the weak card kills it.
      {{{4, RING, P, 1}, {8, WALL, P, -1}, {0, WALL, E, -1}}, -1, {WALL, SPEAR, WALL}},
      // The score tile, taken by the card that strikes the most.
      {{{5, WALL, P, -1}, {6, RING, E, -1}}, 2, {WALL, SPEAR, RING}},
      // No kill: the turned HOOK (N -2, S 2) between the own damaged card and the player's.
      {{{0, WALL, E, 2}, {6, WALL, P, -1}}, -1, {RING, "0103", WALL}},
  };
  auto other = [](PlayerIndex s) { return s == P ? E : P; };

  for (const Position& pos : positions) {
    FakeMatch* asEnemy = GameObject::Create("EnemySeat")->AddComponent<FakeMatch>();
    FakeMatch* asPlayer = GameObject::Create("PlayerSeat")->AddComponent<FakeMatch>();
    BoardManager* enemyBoard = makeBoard(asEnemy);
    BoardManager* playerBoard = makeBoard(asPlayer);
    if (pos.scoreTile >= 0) {
      enemyBoard->AddTileBonus(enemyBoard->tiles[pos.scoreTile].get(), TileModifier::Type::SCORE, 2);
      playerBoard->AddTileBonus(playerBoard->tiles[8 - pos.scoreTile].get(), TileModifier::Type::SCORE, 2);
    }
    for (const Piece& piece : pos.pieces) {
      put(enemyBoard, piece.index, piece.id, piece.side, piece.left);
      put(playerBoard, 8 - piece.index, piece.id, other(piece.side), piece.left);
    }

    AIController* opponent = GameObject::Create("Opponent")->AddComponent<AIController>();
    opponent->Init(asEnemy->enemyDeck.get(), asEnemy);
    std::vector<Ref<CardSlot>> slots;
    for (int h = 0; h < 3; ++h) {
      opponent->handCards[h] = make(pos.hand[h], E)->ref<Card>();
      auto* slot = GameObject::Create("Slot" + std::to_string(h))->AddComponent<CardSlot>();
      slot->InsertCard(make(pos.hand[h], P));
      slots.push_back(slot->ref<CardSlot>());
    }

    AITurn enemyMove = opponent->ChooseMove();
    std::optional<ComputerMove> playerMove = ComputerPlayer().ChooseMove(*asPlayer, slots);
    ASSERT_TRUE(playerMove);
    ASSERT_TRUE(enemyMove.tile);
    EXPECT_EQ(playerMove->handSlot, enemyMove.cardIndex);
    EXPECT_EQ(indexOf(playerMove->tile.get()), 8 - indexOf(enemyMove.tile.get()));
  }

  // Nothing to place on a full board.
  std::array<Card*, 3> cards{make(RING, P), nullptr, nullptr};
  for (int i = 0; i < 9; ++i) put(i, WALL, i % 2 ? P : E);
  EXPECT_FALSE(ComputerPlayer().ChooseMove(board, cards, 0, 0));
}

}  // namespace
