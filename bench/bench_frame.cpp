// One frame of a busy screen, headless with software drawing: 300 pictures and 50 texts; the
// victory's turning rays; the game's blends beside SDL's own (their floor) on a full screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Image.h"
#include "platform/PixelBlend.h"
#include "platform/Sprite.h"
#include "platform/Text.h"

using namespace eng;

namespace {

void build(int images, int texts) {
  const char* pics[] = {"Graphics/UI/coin", "Graphics/UI/star", "Graphics/UI/gem", "Graphics/UI/chest"};
  for (int i = 0; i < images; ++i) {
    GameObject* o = GameObject::Create("img" + std::to_string(i));
    o->transform().anchoredPosition = {static_cast<float>((i % 15) * 70 - 490), static_cast<float>((i / 15) * 110 - 1100)};
    o->transform().sizeDelta = {96, 96};
    o->AddComponent<Image>()->sprite = Sprite::Load(pics[i % 4]);
  }
  for (int i = 0; i < texts; ++i) {
    GameObject* o = GameObject::Create("txt" + std::to_string(i));
    o->transform().anchoredPosition = {static_cast<float>((i % 5) * 200 - 400), static_cast<float>((i / 5) * 220 - 1000)};
    o->transform().sizeDelta = {190, 80};
    auto* t = o->AddComponent<Text>();
    t->text = "Gold " + std::to_string(i * 37) + " <sprite=1>";
    t->fontSize = 36;
    t->outlineWidth = 3;
  }
}

// A headless engine drawing at the benchmark's size (its two arguments).
EngineConfig headlessAt(const benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.width = static_cast<int>(state.range(0));
  cfg.height = static_cast<int>(state.range(1));
  return cfg;
}

void BM_FrameOfBusyScreen(benchmark::State& state) {
  Engine engine(headlessAt(state));
  build(300, 50);
  engine.Frame(true);  // first frame rasterises pictures and texts
  for (auto _ : state) engine.Frame(true);
  state.counters["quads"] = engine.renderer()->quadsDrawn();
}
BENCHMARK(BM_FrameOfBusyScreen)->Args({1080, 2400})->Args({540, 1200})->Unit(benchmark::kMillisecond);

Image* picture(const char* sprite, Vec2 pos, Vec2 size, Color tint) {
  GameObject* o = GameObject::Create(sprite ? sprite : "fill");
  o->transform().anchoredPosition = pos;
  o->transform().sizeDelta = size;
  auto* img = o->AddComponent<Image>();
  img->sprite = sprite ? Sprite::Load(sprite) : nullptr;
  img->color = tint;
  return img;
}

// The victory popup once open: large rays turning behind two opaque panels, over a dimmed board.
void BM_TurningRaysUnderPanels(benchmark::State& state) {
  Engine engine(headlessAt(state));
  picture(nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  Image* rays = picture("Graphics/UI/rays", {0, 200}, {1300, 1300}, {1, 0.8f, 0.2f, 0.4f});
  picture("Graphics/UI/panel", {0, 645}, {808, 482}, {1, 1, 1, 1})->type = Image::Type::Sliced;
  picture("Graphics/UI/panel", {0, -180}, {880, 1040}, {1, 1, 1, 1})->type = Image::Type::Sliced;
  for (int i = 0; i < 40; ++i) {
    rays->transform().localEulerAngles.z += 0.3f;
    engine.Frame(true);
  }
  for (auto _ : state) {
    rays->transform().localEulerAngles.z += 0.3f;
    engine.Frame(true);
  }
  state.counters["pixels"] = static_cast<double>(engine.renderer()->pixelsRedrawn());
}
BENCHMARK(BM_TurningRaysUnderPanels)->Args({1080, 2400})->Args({540, 1200})->Iterations(120)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A picture with every kind of texel (clear, opaque, in between: a third each) blended unscaled
// over a whole screen, and a shade filled over it: by SDL's software renderer (argument 2: 0) and
// by the game's blends (1).
void BM_BlendOverScreen(benchmark::State& state, bool fill) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool game = state.range(2) != 0;
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  std::vector<Uint32> texels(static_cast<size_t>(w) * h);
  std::mt19937 random(9);
  // In runs of up to 32 texels of a kind, as a picture's clear surround, soft edge and body.
  Uint32 kind = 0;
  for (size_t i = 0; i < texels.size(); ++i) {
    if (i % 32 == 0 || random() % 16 == 0) kind = random() % 3;
    Uint32& p = texels[i];
    p = random();
    if (kind == 0) p &= 0x00ffffffu;
    if (kind == 1) p |= 0xff000000u;
  }
  SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  SDL_UpdateTexture(picture, nullptr, texels.data(), w * 4);
  SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 10, 12, 30, 150);
  for (auto _ : state) {
    if (game && fill)
      PixelBlend::fill(static_cast<Uint32*>(screen->pixels), screen->pitch, w, h, 10, 12, 30, 150);
    else if (game)
      PixelBlend::over(static_cast<Uint32*>(screen->pixels), screen->pitch, texels.data(), w * 4, w, h);
    else if (fill)
      SDL_RenderFillRect(r, nullptr);
    else
      SDL_RenderCopy(r, picture, nullptr, nullptr);
    SDL_RenderFlush(r);
    benchmark::DoNotOptimize(screen->pixels);
  }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(screen);
}
BENCHMARK_CAPTURE(BM_BlendOverScreen, picture, false)->ArgsProduct({{1080}, {2400}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlendOverScreen, shade, true)->ArgsProduct({{1080}, {2400}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
