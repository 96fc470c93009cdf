// The software renderer's shortcuts change no pixel: a frame drawn over the kept layer, with baked
// tints and opaque copies, is the frame drawn from scratch; and large pictures kept on disk come
// back as drawn, while a stale or damaged entry is drawn again and never shown.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PictureCache.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

Image* picture(const std::string& name, const char* sprite, Vec2 pos, Vec2 size, Color tint = {1, 1, 1, 1}) {
  GameObject* o = GameObject::Create(name);
  o->transform().anchoredPosition = pos;
  o->transform().sizeDelta = size;
  auto* img = o->AddComponent<Image>();
  img->sprite = sprite ? Sprite::Load(sprite) : nullptr;
  img->color = tint;
  return img;
}

// The same frame drawn again by a renderer that has forgotten everything it kept.
std::vector<uint8_t> fromScratch(Engine& engine) {
  engine.renderer()->clearCaches();
  engine.Frame(true);
  return engine.renderer()->readPixels();
}

TEST(Renderer, FramesDrawnOverTheKeptLayerWithBakedTintsAreTheFramesDrawnFromScratch) {
  auto engine = test::headlessEngine(true, 540, 1200);
  // An opaque backdrop, pictures with a steady tint and fade under one that moves, a plain fill,
  // and a text.
  picture("Backdrop", nullptr, {540, 1200}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  picture("Coin", "Graphics/UI/coin", {300, 1500}, {300, 300}, {1, 0.6f, 0.6f, 0.7f});
  picture("Star", "Graphics/UI/star", {700, 1400}, {260, 260});
  picture("Shade", nullptr, {540, 900}, {900, 300}, {0, 0, 0, 0.4f});
  auto* text = GameObject::Create("Label")->AddComponent<Text>();
  text->transform().anchoredPosition = {540, 700};
  text->transform().sizeDelta = {800, 120};
  text->text = "Victory!";
  text->outlineWidth = 4;
  Image* mover = picture("Mover", "Graphics/UI/gem", {200, 1000}, {200, 200}, {1, 1, 1, 0.8f});

  for (int frame = 0; frame < 4; ++frame) {
    mover->transform().anchoredPosition.x = 200.0f + 150.0f * frame;
    engine->Frame(true);
  }
  Renderer& r = *engine->renderer();
  EXPECT_LT(r.quadsRedrawn(), r.quadsDrawn()) << "what stood still came from the layer";
  std::vector<uint8_t> kept = r.readPixels();
  EXPECT_EQ(kept, fromScratch(*engine));

  // Something under the top of the layer changes: the layer is drawn again, still the same frame.
  mover->transform().anchoredPosition.x = 900;
  engine->Frame(true);
  engine->Frame(true);
  picture("Late", "Graphics/UI/chest", {540, 1800}, {240, 240}, {1, 1, 1, 0.5f});
  engine->sceneRoot()->Find("Star")->GetComponent<Image>()->color = {0.5f, 1, 0.5f, 1};
  engine->Frame(true);
  engine->Frame(true);
  kept = r.readPixels();
  EXPECT_EQ(kept, fromScratch(*engine));
}

class PictureCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ninefold-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    PictureCache::SetFolder(dir_.string());
  }
  void TearDown() override {
    PictureCache::SetFolder("");
    fs::remove_all(dir_);
  }
  static SDL_Surface* raster(int w, int h, Uint32 seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < w * h; ++i) px[i] = (seed + i * 2654435761u) | 0xff000000u;
    return s;
  }
  static bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                      a->w * 4) != 0)
        return false;
    return true;
  }
  fs::path dir_;
};

TEST_F(PictureCacheTest, AKeptRasterComesBackAsItWasDrawnForTheSamePictureAndSize) {
  const std::string svg = "<svg viewBox='0 0 10 20'><rect width='10' height='20'/></svg>";
  SDL_Surface* drawn = raster(300, 600, 7);
  PictureCache::Keep(svg, 310, 600, drawn);
  SDL_Surface* back = PictureCache::Find(svg, 310, 600);
  EXPECT_TRUE(samePixels(drawn, back)) << "the raster is kept with its own size, found by the request";
  SDL_FreeSurface(back);
  EXPECT_EQ(PictureCache::Find(svg, 620, 1200), nullptr) << "another size";
  EXPECT_EQ(PictureCache::Find(svg + " ", 310, 600), nullptr) << "the picture changed";
  SDL_Surface* small = raster(32, 32, 1);
  PictureCache::Keep(svg, 32, 32, small);
  EXPECT_EQ(PictureCache::Find(svg, 32, 32), nullptr) << "small pictures are quick to draw and not kept";
  PictureCache::SetFolder("");
  EXPECT_EQ(PictureCache::Find(svg, 310, 600), nullptr) << "no folder, nothing kept";
  SDL_FreeSurface(small);
  SDL_FreeSurface(drawn);
}

TEST_F(PictureCacheTest, ADamagedEntryIsNeverShownAndIsRemoved) {
  const std::string svg = "<svg viewBox='0 0 1 1'/>";
  SDL_Surface* drawn = raster(400, 400, 3);
  struct Damage {
    const char* what;
    void (*apply)(const fs::path&);
  } damages[] = {
      {"a pixel flipped",
       [](const fs::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(static_cast<std::streamoff>(fs::file_size(f) / 2));
         io.put('\x5a');
       }},
      {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 100); }},
      {"longer", [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "extra"; }},
      {"not an entry at all", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "hello"; }},
  };
  for (const Damage& d : damages) {
    PictureCache::Keep(svg, 400, 400, drawn);
    fs::path entry = PictureCache::EntryFile(svg, 400, 400);
    ASSERT_TRUE(fs::exists(entry));
    d.apply(entry);
    EXPECT_EQ(PictureCache::Find(svg, 400, 400), nullptr) << d.what;
    EXPECT_FALSE(fs::exists(entry)) << d.what << ": removed, so the next drawing replaces it";
  }
  SDL_FreeSurface(drawn);
}

TEST_F(PictureCacheTest, TheRendererDrawsALargePictureOnceAndAfterwardsReadsItBack) {
  auto draw = [] {
    auto engine = test::headlessEngine(true, 540, 1200);
    picture("Backdrop", "Graphics/UI/coin", {540, 1200}, {1080, 1080});
    engine->Frame(true);
    return engine->renderer()->readPixels();
  };
  std::vector<uint8_t> first = draw();
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir_)) entries += e.path().extension() == ".raster";
  EXPECT_EQ(entries, 1);
  Sprite::ClearCache();
  EXPECT_EQ(draw(), first) << "the kept raster draws the same picture";
}

}  // namespace
