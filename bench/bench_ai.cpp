// The computer opponent's decision on a half-full board: every hand card weighed on every free
// tile and one move picked by the situation rules, nothing placed. With and without a free score
// tile (the score-tile rule filters the candidates first).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "board/BoardHost.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/Deck.h"
#include "match/AIController.h"
#include "match/MatchControl.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/HorizontalLayoutGroup.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace eng;

namespace {

struct BenchMatch : Component, MatchControl, BoardHost {
  Ref<BoardManager> board;
  Ref<Deck> deck;
  BoardManager* matchBoard() const override { return board.get(); }
  int scoreOf(PlayerIndex) const override { return 2; }
  void PlaceCard(Tile*, Card*, PlayerIndex) override {}
  void GameOver(bool) override {}
  void endTurn() override {}
  bool matchOver() const override { return false; }
  Deck* deckOf(PlayerIndex) override { return deck.get(); }
  bool tutorialBlocked() const override { return true; }
  void enemyEmote(bool) override {}
};

Card* card(const std::string& id, PlayerIndex side, int damageTaken = 0) {
  Card* c = CardLoader::GetEmptyCard();
  c->Init(id, side == PlayerIndex::PLAYER, Rarity::COMMON);
  c->damageTaken = damageTaken;
  return c;
}

void BM_OpponentDecision(benchmark::State& state) {
  const bool scoreTile = state.range(0) != 0;
  EngineConfig cfg;
  cfg.headless = true;
  cfg.video = false;
  Log::SetEcho(false);
  Random::InitState(7);
  auto engine = std::make_unique<Engine>(cfg);
  if (!CardLoader::LoadDefinitionsResource(CardLoader::DEFAULT_DEFINITIONS)) {
    state.SkipWithError("no card definitions");
    return;
  }

  auto* match = GameObject::Create("GameManager")->AddComponent<BenchMatch>();
  GameObject* boardObject = GameObject::Create("Board");
  for (int i = 0; i < BoardManager::TILES_NUM; ++i)
    GameObject::Create("Tile" + std::to_string(i), boardObject)->AddComponent<HorizontalLayoutGroup>();
  auto* board = boardObject->AddComponent<BoardManager>();
  board->arena = 0;
  match->board = board->ref<BoardManager>();
  auto* deck = GameObject::Create("EnemyDeck")->AddComponent<Deck>();
  match->deck = deck->ref<Deck>();
  board->Init(match);
  if (scoreTile) board->AddTileBonus(board->tiles[8].get(), TileModifier::Type::SCORE, 2);

  // Four cards down, two a side, some of them hurt: five free tiles.
  board->tiles[0]->PlaceCard(card("0205", PlayerIndex::ENEMY), 1);
  board->tiles[2]->PlaceCard(card("0310", PlayerIndex::ENEMY, 2), 1);
  board->tiles[4]->PlaceCard(card("0108", PlayerIndex::PLAYER, 1), 0);
  board->tiles[6]->PlaceCard(card("0411", PlayerIndex::PLAYER), 0);

  deck->FillDeck({card("0503", PlayerIndex::ENEMY)->ref<Card>(), card("0612", PlayerIndex::ENEMY)->ref<Card>(),
                  card("0614", PlayerIndex::ENEMY)->ref<Card>()});
  auto* ai = GameObject::Create("Enemy")->AddComponent<AIController>();
  ai->Init(deck, match);

  for (auto _ : state) {
    AITurn move = ai->ChooseMove();
    benchmark::DoNotOptimize(move.cardIndex);
    benchmark::DoNotOptimize(move.tile.get());
  }
  CardLoader::Reset();
}
BENCHMARK(BM_OpponentDecision)->Arg(0)->Arg(1)->ArgName("scoreTile");

// The floor: the same weighing on plain numbers - every hand card on every free tile, each of the
// eight neighbours hit or healed and the kills counted, the best score kept.
void BM_FloorPlainWeighing(benchmark::State& state) {
  bench::PlainBoard board{};
  board[0] = {1, 5};
  board[2] = {1, 3};
  board[4] = {0, 4};
  board[6] = {0, 6};
  const int hand[3][8] = {{1, 2, 1, 0, 1, 2, 1, 0}, {3, 3, 3, 3, 3, 3, 3, 3}, {0, 1, 0, 1, 0, 1, 0, 1}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(board);
    int best = -1000, bestMove = -1;
    for (int c = 0; c < 3; ++c)
      for (int t = 0; t < 9; ++t) {
        if (board[t].owner >= 0) continue;
        // The opponent's side (1) weighs its move.
        int score = bench::plainWeight(board, t, hand[c], 1);
        if (score > best) best = score, bestMove = c * 9 + t;
      }
    benchmark::DoNotOptimize(bestMove);
  }
}
BENCHMARK(BM_FloorPlainWeighing);

}  // namespace

BENCHMARK_MAIN();
