// The collection screen with 300 owned cards: the menu's start-up to its first drawn frame (the
// collection is filled and saved on the way), opening the collection to its first drawn frame,
// and one sort of the grid. Beside them, floors: what SDL and SQLite alone need for the same
// visible work (one software frame of the cards a screen shows; reading and saving the list) and
// a plain sort of 300 card records.
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "collection/InventoryManager.h"
#include "collection/InventorySorter.h"
#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Renderer.h"
#include "profile/PlayerData.h"
#include "cards/Card.h"
#include "platform/SceneManager.h"

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int WIDTH = 1080, HEIGHT = 2400;

std::unique_ptr<Engine> makeEngine() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log::SetEcho(false);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.video = true;
  cfg.width = WIDTH;
  cfg.height = HEIGHT;
  return std::make_unique<Engine>(cfg);
}

// A played profile owning `cards` cards: the starting deck and a mix of every faction's cards.
std::string ownedList(int cards) {
  std::string list = "06100,01110,06010,06070,01130,06050,06080,01140,01050,06100,01110,06010";
  for (int i = 12; i < cards; ++i) {
    const int faction = 1 + i % 6, number = (i * 7) % 15, rarity = (i % 11 == 0) + (i % 37 == 0);
    char e[8];
    std::snprintf(e, sizeof e, "0%d%02d%d", faction, number, rarity);
    list += std::string(",") + e;
  }
  return list;
}

void seed(int cards) {
  PrefsStore::Close();  // a fresh in-memory store
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("tutorialCompleted", 1);
  PrefsStore::SetInt("stars", 3);
  PrefsStore::SetString("ownedCards", ownedList(cards));
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

InventoryManager* collection() {
  MenuManager* m = MenuManager::Find();
  return m ? m->inventoryManager.get() : nullptr;
}

// The bottom bar's right button, and the slide until the collection alone is shown.
void openCollection(Engine& engine) {
  MenuManager* m = MenuManager::Find();
  m->OpenInventory();
  const float slide = m->uiManager ? m->uiManager->screenSwitchTime : 1.0f;
  engine.RunSeconds(slide + 0.1, false);
}

// Menu start-up with the collection: from loading the scene to its first drawn frame.
void BM_MenuStartToFirstFrame(benchmark::State& state) {
  auto engine = makeEngine();
  const int cards = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    seed(cards);
    state.ResumeTiming();
    SceneManager::LoadSceneNow("Menu");
    engine->Frame(true);
  }
  state.counters["gridSlots"] = static_cast<double>(collection()->inventorySlots.size());
}
BENCHMARK(BM_MenuStartToFirstFrame)->Arg(22)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the collection: the button's work (sorting the grid), then the first drawn frame of the
// screen once it has slid in. The slide's own frames pass on the simulated clock, undrawn.
void BM_OpenCollectionToDrawnFrame(benchmark::State& state) {
  auto engine = makeEngine();
  seed(static_cast<int>(state.range(0)));
  SceneManager::LoadSceneNow("Menu");
  engine->Frame(true);
  double button = 0, frame = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    MenuManager::Find()->OpenInventory();
    Clock::time_point t1 = Clock::now();
    state.PauseTiming();
    engine->RunSeconds(MenuManager::Find()->uiManager->screenSwitchTime + 0.1, false);
    state.ResumeTiming();
    Clock::time_point t2 = Clock::now();
    engine->Frame(true);
    Clock::time_point t3 = Clock::now();
    button += ms(t1 - t0);
    frame += ms(t3 - t2);
    state.PauseTiming();
    MenuManager::Find()->SwitchScreen(MenuScreens::MAIN);
    engine->RunSeconds(MenuManager::Find()->uiManager->screenSwitchTime + 0.1, false);
    state.ResumeTiming();
  }
  state.counters["button_ms"] = button / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = frame / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenCollectionToDrawnFrame)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(10);

// One sort of a 300-card grid by the next order (packing the slots and dropping empty rows).
void BM_SortOnce(benchmark::State& state) {
  auto engine = makeEngine();
  seed(static_cast<int>(state.range(0)));
  SceneManager::LoadSceneNow("Menu");
  engine->Frame(false);
  openCollection(*engine);
  InventoryManager* inv = collection();
  for (auto _ : state) inv->ChangeSort();
}
BENCHMARK(BM_SortOnce)->Arg(300)->Unit(benchmark::kMicrosecond);

// The sort and the frame after it, laid out and drawn.
void BM_SortAndDrawnFrame(benchmark::State& state) {
  auto engine = makeEngine();
  seed(static_cast<int>(state.range(0)));
  SceneManager::LoadSceneNow("Menu");
  engine->Frame(false);
  openCollection(*engine);
  engine->Frame(true);
  InventoryManager* inv = collection();
  for (auto _ : state) {
    inv->ChangeSort();
    engine->Frame(true);
  }
}
BENCHMARK(BM_SortAndDrawnFrame)->Arg(300)->Unit(benchmark::kMillisecond);

// ---- Floors ----

// One software frame of what the collection shows at once: the background and 28 card-sized
// pictures (12 deck cards, 16 grid cards) copied as whole textures, nothing composed.
void BM_FloorFrameOfVisibleCards(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  SDL_Texture* bg = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, WIDTH, HEIGHT);
  SDL_Texture* card = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 232, 310);
  std::vector<Uint32> pixels(static_cast<size_t>(WIDTH) * HEIGHT, 0xFF2B3A67u);
  SDL_UpdateTexture(bg, nullptr, pixels.data(), WIDTH * 4);
  std::vector<Uint32> cardPixels(232 * 310, 0xC0E8B04Au);
  SDL_UpdateTexture(card, nullptr, cardPixels.data(), 232 * 4);
  SDL_SetTextureBlendMode(card, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_RenderClear(r);
    SDL_RenderCopy(r, bg, nullptr, nullptr);
    for (int i = 0; i < 28; ++i) {
      SDL_Rect dst{40 + (i % 4) * 250, 200 + (i / 4) * 320, 232, 310};
      SDL_RenderCopy(r, card, nullptr, &dst);
    }
    SDL_RenderFlush(r);
  }
  SDL_DestroyTexture(card);
  SDL_DestroyTexture(bg);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_FloorFrameOfVisibleCards)->Unit(benchmark::kMillisecond);

// Reading the 300-entry list from the store, splitting it and saving it back once.
void BM_FloorReadAndSaveList(benchmark::State& state) {
  seed(300);
  for (auto _ : state) {
    std::string list = PrefsStore::GetString("ownedCards");
    std::vector<std::string> entries;
    size_t start = 0;
    for (size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
      entries.push_back(list.substr(start, comma - start));
    entries.push_back(list.substr(start));
    std::string out;
    for (const auto& e : entries) out += e + ",";
    PrefsStore::SetString("ownedCards", out);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_FloorReadAndSaveList)->Unit(benchmark::kMicrosecond);

// A stable sort of 300 plain card records by rarity, then id.
void BM_FloorSortRecords(benchmark::State& state) {
  struct Rec {
    std::string id;
    int rarity;
  };
  std::vector<Rec> base;
  for (int i = 0; i < 300; ++i) base.push_back({"0" + std::to_string(1 + i % 6) + std::to_string(10 + i % 15), i % 4});
  for (auto _ : state) {
    std::vector<Rec> v = base;
    std::stable_sort(v.begin(), v.end(), [](const Rec& a, const Rec& b) {
      return a.rarity != b.rarity ? a.rarity > b.rarity : a.id < b.id;
    });
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_FloorSortRecords)->Unit(benchmark::kMicrosecond);

}  // namespace


namespace {

// A frame of the open collection at rest: the game step alone (0) and with drawing (1).
void BM_CollectionFrame(benchmark::State& state) {
  auto engine = makeEngine();
  seed(300);
  SceneManager::LoadSceneNow("Menu");
  engine->Frame(false);
  openCollection(*engine);
  engine->Frame(true);
  for (auto _ : state) engine->Frame(state.range(0) != 0);
  state.counters["quads"] = engine->renderer()->quadsDrawn();
}
BENCHMARK(BM_CollectionFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where the start-up's time goes: the profile's 300 card objects made from the card template.
void BM_ProfileWithCards(benchmark::State& state) {
  auto engine = makeEngine();
  seed(static_cast<int>(state.range(0)));
  SceneManager::LoadSceneNow("Menu");
  engine->Frame(false);
  for (auto _ : state) {
    PlayerData profile(true);
    state.PauseTiming();
    for (auto& c : profile.ownedCards)
      if (Card* card = c.get()) GameObject::DestroyImmediate(card->gameObject());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProfileWithCards)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
