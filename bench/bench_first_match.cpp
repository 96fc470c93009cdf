// The scripted first match as a new player meets it, drawn every frame by the software renderer:
// the time of every frame (median, 99th percentile, worst, frames over the 16.7 ms budget of a
// 60 Hz screen) and the peak memory, from the first frame to six seconds into the victory popup.
// Beside it, the floor: a bare SDL program (software renderer, one font, one PNG) that draws a
// full-screen picture and a text every frame at the same size, for as many frames.
//
// Each run is a child process of its own, so that its peak memory is its own.
// NINEFOLD_BENCH_SHOTS=DIR also writes DIR/match-WxH.png (the fifth guided move about to be
// made) and DIR/victory-WxH.png (the last frame), the same pictures on every run;
// NINEFOLD_BENCH_FRAMES=DIR writes DIR/frames-WxH.txt, each frame's game time, milliseconds and
// start on the steady clock in nanoseconds (to find a frame's samples in `perf record -k CLOCK_MONOTONIC`).
// NINEFOLD_BENCH_PACED=1 waits out the rest of each 60 Hz frame after it, as the game in a window
// does (the picture worker then has the time the frames leave, as it has in the game).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cards/CardSlot.h"
#include "BenchSupport.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "match/GameManager.h"
#include "match/GameplayTutorial.h"
#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Renderer.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/ScriptDriver.h"
#include "platform/Time.h"

using namespace eng;

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 60;
// How long the player looks at the board before moving, and how many frames a drag takes.
constexpr double THINK_SECONDS = 0.6;
constexpr int DRAG_FRAMES = 20;
constexpr double VICTORY_SECONDS = 6;
constexpr double MATCH_LIMIT_SECONDS = 240;

struct Figures {
  int frames = 0;
  double medianMs = 0, p99Ms = 0, maxMs = 0;
  int overBudget = 0;
  long peakRssKiB = 0;
  bool ok = false;
};

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

Figures summarise(std::vector<double> ms) {
  Figures f;
  f.frames = static_cast<int>(ms.size());
  if (ms.empty()) return f;
  for (double m : ms) f.overBudget += m > FRAME_BUDGET_MS;
  std::sort(ms.begin(), ms.end());
  f.medianMs = ms[ms.size() / 2];
  f.p99Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
  f.maxMs = ms.back();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  f.peakRssKiB = ru.ru_maxrss;
  f.ok = true;
  return f;
}

// Runs `work` in a child process and brings its figures back.
Figures inChild(const std::function<Figures()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Figures f = work();
    ssize_t written = write(fds[1], &f, sizeof f);
    _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  close(fds[1]);
  Figures f;
  ssize_t got = read(fds[0], &f, sizeof f);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return f;
}

std::string shotPath(const char* what, int w, int h) {
  const char* dir = std::getenv("NINEFOLD_BENCH_SHOTS");
  if (!dir || !*dir) return {};
  return std::string(dir) + "/" + what + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
}

GameManager* manager() {
  GameObject* o = SceneManager::Find("GameManager");
  return o ? o->GetComponent<GameManager>() : nullptr;
}

bool playerCanPlace(GameManager* gm) {
  return gm && gm->GameOn && gm->playerOnTurn == PlayerIndex::PLAYER && gm->turnAvailable && gm->timeIsRunnig;
}

Figures playFirstMatch(int width, int height) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log::SetEcho(false);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.width = width;
  cfg.height = height;
  Engine engine(cfg);
  if (!engine.ok()) return {};
  // As the game draws in a window: large pictures rasterised aside while a raster stands in.
  engine.renderer()->rasteriseAside(true);
  PrefsStore::DeleteAll();  // a new player
  AdService::SetInstance(std::make_shared<LocalAdService>(false));
  Random::InitState(7);
  if (!SceneManager::LoadSceneNow("GamePlay")) return {};

  std::vector<double> ms, at;
  std::vector<long long> startNs;
  ms.reserve(8000);
  at.reserve(8000);
  startNs.reserve(8000);
  const char* pacedSetting = std::getenv("NINEFOLD_BENCH_PACED");
  const bool paced = pacedSetting && *pacedSetting == '1';
  auto frame = [&] {
    at.push_back(Time::time());
    auto t0 = std::chrono::steady_clock::now();
    startNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count());
    engine.Frame(true);
    ms.push_back(msSince(t0));
    if (paced && ms.back() < FRAME_BUDGET_MS)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(FRAME_BUDGET_MS - ms.back()));
  };
  auto framesFor = [&](double seconds) {
    double end = Time::time() + seconds - 1e-9;
    while (Time::time() < end) frame();
  };

  std::string matchShot = shotPath("match", width, height);
  int moves = 0;
  while (Time::time() < MATCH_LIMIT_SECONDS) {
    GameManager* gm = manager();
    if (gm && gm->settled()) break;
    if (!playerCanPlace(gm) || !gm->tutorialManager) {
      frame();
      continue;
    }
    framesFor(THINK_SECONDS);
    gm = manager();
    GameplayTutorial* tutorial = gm ? gm->tutorialManager.get() : nullptr;
    if (!tutorial || !playerCanPlace(gm)) continue;
    int pair = gm->turn / 2;
    int slot = tutorial->GetAllowedCardIndex(pair);
    if (slot < 0 || pair >= static_cast<int>(tutorial->playerTurns.size())) return {};
    if (moves == 4 && !matchShot.empty()) engine.screenshot(matchShot);
    Vec2 from = ScriptDriver::centreOf(gm->handSlots[slot]->gameObject());
    Vec2 to = ScriptDriver::centreOf(gm->board->tiles[tutorial->playerTurns[pair]]->gameObject());
    Input::InjectPointerMove(from);
    Input::InjectPointerDown(from);
    frame();
    for (int i = 1; i <= DRAG_FRAMES; ++i) {
      Input::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / DRAG_FRAMES));
      frame();
    }
    Input::InjectPointerUp(to);
    frame();
    ++moves;
  }
  GameManager* gm = manager();
  if (!gm || !gm->settled() || moves != 8) return {};
  framesFor(VICTORY_SECONDS);
  if (std::string shot = shotPath("victory", width, height); !shot.empty()) engine.screenshot(shot);
  if (const char* dir = std::getenv("NINEFOLD_BENCH_FRAMES"); dir && *dir) {
    // Every frame's game time, drawing time and start, to find where the slow ones are and what they do.
    std::string file = std::string(dir) + "/frames-" + std::to_string(width) + "x" + std::to_string(height) + ".txt";
    if (std::FILE* out = std::fopen(file.c_str(), "w")) {
      for (size_t i = 0; i < ms.size(); ++i) std::fprintf(out, "%.3f %.3f %lld\n", at[i], ms[i], startNs[i]);
      std::fclose(out);
    }
  }
  return summarise(std::move(ms));
}

// The least the same libraries need for a frame of this size: a full-screen picture (a PNG) and a
// text copied onto a software-rendered surface in SDL's own fastest pixel format.
Figures bareFrames(int width, int height, int frames) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return {};
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  // A full-screen picture, written and read back as a PNG as a game's backdrop would be.
  std::string png = "/tmp/ninefold-bench-floor-" + std::to_string(getpid()) + ".png";
  bench::writeBackdropPng(png, width, height);
  SDL_Surface* picture = IMG_Load(png.c_str());
  std::remove(png.c_str());
  SDL_Texture* backdrop = picture ? SDL_CreateTextureFromSurface(r, picture) : nullptr;
  TTF_Font* font = TTF_OpenFont(Font::ResolveFile("Fonts/Roboto").c_str(), height / 40);
  SDL_Surface* label = font ? TTF_RenderUTF8_Blended(font, "Ninefold Clash", {255, 255, 255, 255}) : nullptr;
  SDL_Texture* text = label ? SDL_CreateTextureFromSurface(r, label) : nullptr;
  if (!backdrop || !text) return {};
  SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
  SDL_Rect textRect{width / 10, height / 10, label->w, label->h};
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    SDL_RenderCopy(r, backdrop, nullptr, nullptr);
    SDL_RenderCopy(r, text, nullptr, &textRect);
    SDL_RenderFlush(r);
    ms.push_back(msSince(t0));
  }
  Figures f = summarise(std::move(ms));
  SDL_DestroyTexture(text);
  SDL_DestroyTexture(backdrop);
  SDL_FreeSurface(label);
  SDL_FreeSurface(picture);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  TTF_Quit();
  SDL_Quit();
  return f;
}

void report(benchmark::State& state, const Figures& f) {
  if (!f.ok) {
    state.SkipWithError("the run did not finish (see the log)");
    return;
  }
  state.counters["frames"] = f.frames;
  state.counters["median_ms"] = f.medianMs;
  state.counters["p99_ms"] = f.p99Ms;
  state.counters["max_ms"] = f.maxMs;
  state.counters["over_16.7ms"] = f.overBudget;
  state.counters["peak_rss_MiB"] = f.peakRssKiB / 1024.0;
}

int g_matchFrames = 4200;  // the floor draws as many frames as the match took

void BM_FirstMatchDrawnEveryFrame(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Figures f;
  for (auto _ : state) f = inChild([&] { return playFirstMatch(w, h); });
  if (f.ok) g_matchFrames = f.frames;
  report(state, f);
}

void BM_FloorBareSdlFrame(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Figures f;
  for (auto _ : state) f = inChild([&] { return bareFrames(w, h, g_matchFrames); });
  report(state, f);
}

BENCHMARK(BM_FirstMatchDrawnEveryFrame)->Args({1080, 2400})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FloorBareSdlFrame)->Args({1080, 2400})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FirstMatchDrawnEveryFrame)->Args({540, 1200})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_FloorBareSdlFrame)->Args({540, 1200})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
