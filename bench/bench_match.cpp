// The match: one software-drawn frame of the match screen at 1080x2400 while a card lands on a
// busy board, and whole simulated matches per second through the match simulator beside their
// floors: the match scene built once per match, and the match's rules alone on plain numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "match/GameManager.h"
#include "match/MatchSimulator.h"
#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/Tweener.h"

using namespace eng;

namespace {

// The landing lasts 0.5 s (30 frames); the measured frames stay inside it.
constexpr int FRAMES_PER_LANDING = 25;

std::unique_ptr<Engine> makeEngine(bool video, int width, int height) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log::SetEcho(false);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.video = video;
  cfg.width = width;
  cfg.height = height;
  return std::make_unique<Engine>(cfg);
}

GameManager* manager() {
  GameObject* o = SceneManager::Find("GameManager");
  return o ? o->GetComponent<GameManager>() : nullptr;
}

Card* card(const char* id, bool friendly) {
  Card* c = CardLoader::GetEmptyCard();
  c->Init(id, friendly, Rarity::COMMON);
  return c;
}

// A match in its middle: five cards on the board, then the player's first hand card lands on the
// centre tile.
GameManager* startLanding(Engine& engine, bool land = true) {
  GameManager* gm = nullptr;
  for (uint64_t seed = 1; seed < 64; ++seed) {
    Random::InitState(seed);
    SceneManager::LoadSceneNow("GamePlay");
    engine.Frame(false);
    gm = manager();
    if (gm && gm->playerOnTurn == PlayerIndex::PLAYER) break;
  }
  if (!gm) return nullptr;
  const struct {
    int tile;
    const char* id;
    bool friendly;
  } board[] = {{0, "0307", false}, {1, "0100", false}, {2, "0210", false}, {6, "0107", true}, {8, "0110", true}};
  for (auto& b : board)
    gm->board->tiles[b.tile]->PlaceCard(card(b.id, b.friendly), b.friendly ? 0 : 1);
  engine.RunSeconds(2.5);  // the banner has gone, the screen is steady
  if (land) {
    Card* lander = gm->handSlots[0]->card.get();
    gm->handSlots[0]->card.reset();
    gm->board->PlaceCard(1, 1, lander, 0);
  }
  engine.Frame(true);  // pictures and texts of the new state are made once
  return gm;
}

// range(0): 1 while a card lands, 0 the same screen at rest (the baseline).
void BM_MatchFrameWhileACardLands(benchmark::State& state) {
  auto engine = makeEngine(true, 1080, 2400);
  PrefsStore::DeleteAll();
  PrefsStore::SetInt("tutorialCompleted", 1);
  AdService::SetInstance(std::make_shared<LocalAdService>(false));
  int frames = 0;
  for (auto _ : state) {
    if (frames % FRAMES_PER_LANDING == 0) {
      state.PauseTiming();
      if (!startLanding(*engine, state.range(0) != 0)) {
        state.SkipWithError("the match scene did not start");
        break;
      }
      state.ResumeTiming();
    }
    engine->Frame(true);
    ++frames;
  }
  state.counters["quads"] = engine->renderer()->quadsDrawn();
  engine.reset();
  Tweener::Clear();
  AdService::SetInstance(nullptr);
  CardLoader::Reset();
}
BENCHMARK(BM_MatchFrameWhileACardLands)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Computer against computer, as `ninefold --simulate` plays them, on the simulated clock.
void BM_SimulatedMatches(benchmark::State& state) {
  auto engine = makeEngine(false, 1080, 2400);
  PrefsStore::DeleteAll();
  AdService::SetInstance(std::make_shared<LocalAdService>(false));
  MatchSimulator::Options options;
  options.matches = static_cast<int>(state.range(0));
  Random::InitState(1);
  int64_t matches = 0, errors = 0;
  double placements = 0;
  for (auto _ : state) {
    MatchSimulator::Result r = MatchSimulator::Run(*engine, options);
    matches += r.matches;
    errors += r.errors + r.timeouts;
    placements += r.avgPlacements * r.matches;
  }
  state.counters["matches_per_s"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsRate);
  state.counters["placements_per_match"] = matches ? placements / matches : 0;
  state.counters["errors"] = static_cast<double>(errors);
  engine.reset();
  Tweener::Clear();
  AdService::SetInstance(nullptr);
  CardLoader::Reset();
}
BENCHMARK(BM_SimulatedMatches)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// A floor for simulated matches: what every match needs whatever the engine does per frame -
// building the match scene from its file (and the previous one taken down) and its first frame.
// (The rules-alone floor below is the least the matches themselves need.)
void BM_FloorMatchSceneBuilt(benchmark::State& state) {
  auto engine = makeEngine(false, 1080, 2400);
  PrefsStore::DeleteAll();
  PrefsStore::SetInt("tutorialCompleted", 1);
  AdService::SetInstance(std::make_shared<LocalAdService>(false));
  Random::InitState(1);
  int64_t matches = 0;
  for (auto _ : state) {
    SceneManager::LoadSceneNow("GamePlay");
    engine->Frame(false);
    ++matches;
  }
  state.counters["matches_per_s"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsRate);
  engine.reset();
  Tweener::Clear();
  AdService::SetInstance(nullptr);
  CardLoader::Reset();
}
BENCHMARK(BM_FloorMatchSceneBuilt)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least any simulated match needs: the match's rules alone, on plain numbers, with the
// game's own card values. Each side draws a twelve-card deck into a hand of three; on its turn it
// weighs every hand card on every free tile (each of the eight neighbours hit or healed, the kills
// counted) and plays the best; hits take health, a card at none leaves the board; the match ends
// when the board is full or both hands are empty, and the side holding more tiles wins. No
// scene, animations, tile bonuses, spells' or buildings' own rules: a floor, not the game.
void BM_FloorMatchRulesAlone(benchmark::State& state) {
  auto engine = makeEngine(false, 1080, 2400);
  CardLoader::LoadDefinitionsResource(CardLoader::DEFAULT_DEFINITIONS);
  struct Values {
    int hp = 0;
    std::array<int, 8> damage{};
  };
  std::vector<Values> catalogue;
  for (const CardLoader::Definition& d : CardLoader::Definitions()) catalogue.push_back({d.hp + 1, d.damage});
  if (catalogue.empty()) {
    state.SkipWithError("no card definitions");
    return;
  }
  Random::InitState(1);
  int64_t matches = 0, placements = 0, playerWins = 0;
  for (auto _ : state) {
    bench::PlainBoard board{};
    std::array<std::vector<int>, 2> deck;
    std::array<std::vector<int>, 2> hand;
    for (int side = 0; side < 2; ++side) {
      for (int i = 0; i < 12; ++i) deck[side].push_back(Random::Range(0, static_cast<int>(catalogue.size())));
      while (hand[side].size() < 3 && !deck[side].empty()) {
        hand[side].push_back(deck[side].back());
        deck[side].pop_back();
      }
    }
    int free = 9;
    for (int side = 0; free > 0 && (!hand[0].empty() || !hand[1].empty()); side ^= 1) {
      if (hand[side].empty()) continue;
      int best = -1000000, bestCard = 0, bestTile = -1;
      for (size_t c = 0; c < hand[side].size(); ++c)
        for (int t = 0; t < 9; ++t) {
          if (board[t].owner >= 0) continue;
          int score = bench::plainWeight(board, t, catalogue[hand[side][c]].damage, side);
          if (score > best) best = score, bestCard = static_cast<int>(c), bestTile = t;
        }
      const Values& v = catalogue[hand[side][bestCard]];
      board[bestTile] = {side, v.hp};
      --free;
      ++placements;
      bench::forEachHeldNeighbour(board, bestTile, [&](bench::Piece& p, int d) {
        p.hp -= v.damage[d];
        if (p.hp <= 0) {
          p = bench::Piece{};
          ++free;
        }
      });
      hand[side].erase(hand[side].begin() + bestCard);
      if (!deck[side].empty()) {
        hand[side].push_back(deck[side].back());
        deck[side].pop_back();
      }
    }
    int held[2] = {0, 0};
    for (const bench::Piece& p : board)
      if (p.owner >= 0) ++held[p.owner];
    playerWins += held[0] > held[1];
    ++matches;
    benchmark::DoNotOptimize(board);
  }
  state.counters["matches_per_s"] = benchmark::Counter(static_cast<double>(matches), benchmark::Counter::kIsRate);
  state.counters["placements_per_match"] = matches ? static_cast<double>(placements) / matches : 0;
  state.counters["player_win_rate"] = matches ? static_cast<double>(playerWins) / matches : 0;
  engine.reset();
  CardLoader::Reset();
}
BENCHMARK(BM_FloorMatchRulesAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
