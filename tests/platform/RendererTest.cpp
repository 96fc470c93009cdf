// The software renderer's shortcuts change no pixel: a frame drawn over the kept layer, with baked
// tints and opaque copies, and a frame drawn only where it changed, are the frames drawn from scratch; and large pictures kept on disk come
// back as drawn, while a stale or damaged entry is drawn again and never shown.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CanvasGroup.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/PictureCache.h"
#include "platform/Log.h"
#include "platform/RectMask2D.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

Image* picture(const std::string& name, const char* sprite, Vec2 pos, Vec2 size, Color tint = {1, 1, 1, 1},
               GameObject* parent = nullptr) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().anchoredPosition = pos;
  o->transform().sizeDelta = size;
  auto* img = o->AddComponent<Image>();
  img->sprite = sprite ? Sprite::Load(sprite) : nullptr;
  img->color = tint;
  return img;
}

// The largest difference of a colour channel between two frames (the screen's own alpha is never
// seen; a tint baked before a picture is scaled rounds a few levels away from one blended after).
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (i % 4 != 3) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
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

// In a window the software renderer draws on the window's own surface, and a kept layer made
// afresh is copied from the frame there: frames over it are the frames drawn from scratch while
// the layer is made under a fading shade, grows over it when it stops, and is made again when a
// picture low in it changes colour.
TEST(Renderer, InAWindowFramesOverALayerMadeFromTheScreenAreTheFramesDrawnFromScratch) {
  auto engine = test::headlessEngine(false, 540, 1200);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_Window* window = SDL_CreateWindow("layer", 0, 0, 540, 1200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    std::unique_ptr<Renderer> r = Renderer::CreateForWindow(window);
    ASSERT_NE(r, nullptr);
    picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
    Image* star = picture("Star", "Graphics/UI/star", {-250, 700}, {300, 300}, {1, 0.7f, 0.7f, 1});
    picture("Coin", "Graphics/UI/coin", {150, -250}, {420, 420}, {1, 0.6f, 0.6f, 0.8f});
    auto* label = GameObject::Create("Label")->AddComponent<Text>();
    label->transform().anchoredPosition = {0, -700};
    label->transform().sizeDelta = {800, 120};
    label->text = "Round 1";
    label->outlineWidth = 3;
    Image* shade = picture("Shade", nullptr, {0, -600}, {1080, 1200}, {0, 0, 0, 0.3f});
    Image* mover = picture("Mover", "Graphics/UI/gem", {-400, 200}, {200, 200}, {1, 1, 1, 0.8f});
    picture("Chest", "Graphics/UI/chest", {300, 900}, {240, 240});
    const auto frame = [&] {
      engine->Frame(false);
      r->drawFrame({engine->sceneRoot()});
    };
    const auto expectFromScratch = [&](const char* when) {
      SCOPED_TRACE(when);
      ASSERT_LT(r->quadsRedrawn(), r->quadsDrawn()) << "the layer is kept";
      std::vector<uint8_t> kept = r->readPixels();
      r->clearCaches();
      frame();
      // From scratch no tint is baked yet: a baked one rounds a level or two away.
      EXPECT_LE(largestDifference(kept, r->readPixels()), 2);
    };
    for (int i = 0; i < 4; ++i) {
      mover->transform().anchoredPosition.x += 90;
      shade->color.a = 0.3f + 0.05f * i;
      frame();
    }
    expectFromScratch("a picture and a shade over the layer move and fade");
    for (int i = 0; i < 3; ++i) {
      mover->transform().anchoredPosition.x -= 70;
      frame();
    }
    expectFromScratch("the shade stops: the layer grows over it");
    frame();
    frame();
    star->color = {0.4f, 1, 0.4f, 1};
    mover->transform().anchoredPosition.y -= 300;
    frame();
    mover->transform().anchoredPosition.y -= 300;
    frame();
    expectFromScratch("a picture low in the layer changes colour");
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A change made while the layer is kept and the tints are baked shows on the very next frame.
TEST(Renderer, AChangeToAKeptOrBakedPictureShowsOnTheNextFrame) {
  struct Scene {
    Image *star, *shade, *coin, *mover;
    Text* label;
    GameObject* group;
  };
  struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
  };
  const Change changes[] = {
      {"a tinted picture in the layer turns another colour", [](Scene& s) { s.star->color = {0.4f, 1, 0.4f, 1}; }},
      {"a plain fill in the layer fades", [](Scene& s) { s.shade->color.a = 0.15f; }},
      {"a picture in the layer is hidden", [](Scene& s) { s.star->gameObject()->SetActive(false); }},
      {"a group in the layer fades", [](Scene& s) { s.group->GetComponent<CanvasGroup>()->alpha = 0.3f; }},
      {"a baked tint changes colour", [](Scene& s) { s.coin->color = {0.3f, 0.3f, 1, 0.7f}; }},
      {"a baked tint fades", [](Scene& s) { s.coin->color.a = 0.35f; }},
      {"a baked picture shows another picture in the same tint",
       [](Scene& s) { s.coin->sprite = Sprite::Load("Graphics/UI/chest"); }},
      {"a baked picture grows past its raster", [](Scene& s) { s.coin->transform().sizeDelta = {520, 520}; }},
      {"a tinted text says something else", [](Scene& s) { s.label->text = "Defeat"; }},
      {"the moving picture stops over the layer", [](Scene& s) { s.mover->transform().anchoredPosition = {250, 650}; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    auto engine = test::headlessEngine(true, 540, 1200);
    Scene s{};
    // The kept layer: a backdrop, a tinted picture and a fill, in a faded group a star of its own.
    picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
    s.star = picture("Star", "Graphics/UI/star", {-250, 700}, {300, 300}, {1, 0.7f, 0.7f, 1});
    s.shade = picture("Shade", nullptr, {0, 300}, {900, 300}, {0, 0, 0, 0.5f});
    s.group = GameObject::Create("Group");
    s.group->AddComponent<CanvasGroup>()->alpha = 0.8f;
    picture("Gem", "Graphics/UI/gem", {250, 700}, {260, 260}, {1, 1, 1, 1}, s.group);
    // Something moving every frame, and over it pictures and a text whose tints are baked.
    s.mover = picture("Mover", "Graphics/UI/gem", {-400, 0}, {200, 200}, {1, 1, 1, 0.8f});
    s.coin = picture("Coin", "Graphics/UI/coin", {-200, -600}, {300, 300}, {1, 0.6f, 0.6f, 0.7f});
    s.label = GameObject::Create("Label")->AddComponent<Text>();
    s.label->transform().anchoredPosition = {0, -900};
    s.label->transform().sizeDelta = {800, 120};
    s.label->text = "Victory!";
    s.label->color = {1, 0.9f, 0.3f, 0.9f};
    for (int frame = 0; frame < 4; ++frame) {
      s.mover->transform().anchoredPosition.x = -400.0f + 100.0f * frame;
      engine->Frame(true);
    }
    Renderer& r = *engine->renderer();
    ASSERT_LT(r.quadsRedrawn(), r.quadsDrawn()) << "the layer is kept";
    std::vector<uint8_t> steady = r.readPixels();

    change.apply(s);
    engine->Frame(true);
    std::vector<uint8_t> next = r.readPixels();
    EXPECT_GT(largestDifference(next, steady), 20) << "the change shows";
    EXPECT_LE(largestDifference(next, fromScratch(*engine)), 4) << "the next frame is the frame drawn from scratch";
  }
}

// Frame after frame drawn only where the list changed, each is the frame drawn whole: pictures
// moving, scaled from a raster of another size across a changed region's edge, turned, hidden and
// shown, brought to the front, changing texts, and a picture moving inside a mask.
TEST(Renderer, FramesDrawnOnlyWhereTheyChangedAreTheFramesDrawnWhole) {
  auto engine = test::headlessEngine(true, 540, 1200);
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  Image* star = picture("Star", "Graphics/UI/star", {-250, 700}, {300, 300}, {1, 0.7f, 0.7f, 1});
  Image* coin = picture("Coin", "Graphics/UI/coin", {150, -250}, {420, 420}, {1, 0.6f, 0.6f, 0.8f});
  Image* rays = picture("Rays", "Graphics/UI/rays", {0, 500}, {400, 400}, {1, 0.85f, 0.4f, 0.45f});
  picture("Shade", nullptr, {0, -100}, {700, 200}, {0, 0, 0, 0.4f});
  auto* label = GameObject::Create("Label")->AddComponent<Text>();
  label->transform().anchoredPosition = {0, -700};
  label->transform().sizeDelta = {800, 120};
  label->text = "Round 1";
  GameObject* window = GameObject::Create("Window");
  window->transform().anchoredPosition = {0, -1000};
  window->transform().sizeDelta = {600, 200};
  window->AddComponent<RectMask2D>();
  Image* inside = picture("Inside", "Graphics/UI/chest", {-400, 0}, {240, 240}, {1, 1, 1, 1}, window);
  Image* gem = picture("Gem", "Graphics/UI/gem", {-450, 200}, {220, 220}, {1, 1, 1, 0.9f});
  Renderer& r = *engine->renderer();
  const long screen = 540L * 1200;
  for (int frame = 0; frame < 48; ++frame) {
    SCOPED_TRACE(frame);
    gem->transform().anchoredPosition = gem->transform().anchoredPosition + Vec2{29, -23};
    inside->transform().anchoredPosition.x += 31;
    // The coin is drawn from its first raster, scaled, on the gem's path.
    if (frame == 2 || frame == 26) coin->transform().localScale = Vec3{1, 1, 1} * (frame == 2 ? 1.12f : 1.2f);
    if (frame % 4 == 2) rays->transform().localEulerAngles.z += 11;
    if (frame == 9) star->gameObject()->SetActive(false);
    if (frame == 21) star->gameObject()->SetActive(true);
    if (frame == 27) star->gameObject()->SetAsLastSibling();
    if (frame % 8 == 5) label->text = "Round " + std::to_string(frame);
    engine->Frame(true);
    if (frame % 12 == 11) {
      ASSERT_LT(r.pixelsRedrawn(), screen / 2) << "only the changed regions were drawn";
      std::vector<uint8_t> kept = r.readPixels();
      // The same frame drawn whole, from the same rasters (drawing from scratch would rasterise the
      // scaled coin anew, at its size now). The turned rays are blended onto the screen by the game
      // and into the layer by SDL with the same sums.
      r.invalidate();
      engine->Frame(true);
      EXPECT_EQ(largestDifference(kept, r.readPixels()), 0);
    }
  }
}

// Under an opaque picture that stands still, a change is not drawn again; over it, or once it has
// moved from under it to over it, or gone from over it, it is.
TEST(Renderer, AChangeUnderAnOpaquePictureIsLeftOutOnlyWhereItIsHidden) {
  auto engine = test::headlessEngine(true, 540, 1200);
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  Image* under = picture("Under", "Graphics/UI/gem", {-500, 100}, {260, 260});
  Image* climber = picture("Climber", "Graphics/UI/star", {150, -150}, {240, 240});
  // Shown in the frame the coin goes: the quads after them move along the list.
  GameObject* extras = GameObject::Create("Extras");
  for (int i = 0; i < 16; ++i) picture("Extra", "Graphics/UI/chest", {-450.0f + 60 * i, 1000}, {100, 100}, {1, 1, 1, 1}, extras);
  extras->SetActive(false);
  picture("Wall", nullptr, {0, 0}, {700, 700}, {0.1f, 0.6f, 0.2f, 1});
  Image* panel = picture("Panel", "Graphics/UI/panel", {0, -650}, {800, 500});
  panel->type = Image::Type::Sliced;
  Image* over = picture("Over", "Graphics/UI/coin", {-450, -300}, {200, 200}, {1, 1, 1, 0.9f});
  Renderer& r = *engine->renderer();
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    under->transform().anchoredPosition = under->transform().anchoredPosition + Vec2{37, -31};
    over->transform().anchoredPosition = over->transform().anchoredPosition + Vec2{41, 17};
    if (frame == 13) {
      over->gameObject()->SetActive(false);  // gone from over the wall
      extras->SetActive(true);
    }
    if (frame == 20) climber->gameObject()->SetAsLastSibling();  // from under the wall to over it
    if (frame == 22) climber->transform().anchoredPosition.y += 90;
    engine->Frame(true);
    if (frame % 5 == 4 || frame == 13 || frame == 20) {
      ASSERT_LT(r.pixelsRedrawn(), 540L * 1200 / 2) << "only the changed regions were drawn";
      std::vector<uint8_t> kept = r.readPixels();
      r.invalidate();
      engine->Frame(true);
      EXPECT_EQ(largestDifference(kept, r.readPixels()), 0);
    }
  }
}

namespace {
// Held still for some frames, what turned goes into the kept layer: a frame drawn whole from it
// looks as the last turning frame did.
void expectHeldStillFromTheLayer(Engine& engine, const std::vector<uint8_t>& turning, int stillFrames) {
  Renderer& r = *engine.renderer();
  for (int frame = 0; frame < stillFrames; ++frame) engine.Frame(true);
  r.invalidate();
  engine.Frame(true);
  ASSERT_EQ(r.quadsRedrawn(), 0) << "all of it came from the layer";
  EXPECT_LE(largestDifference(turning, r.readPixels()), 2);
}
}  // namespace

// A picture turning under others is left out only where an opaque one covers it: under a fill, the
// middle of a nine-sliced panel; not under a see-through fill, a faded panel or a panel's corners.
TEST(Renderer, ATurningPictureShowsWhereverWhatIsOverItIsNotOpaque) {
  auto engine = test::headlessEngine(true, 540, 1200);
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  Image* rays = picture("Rays", "Graphics/UI/rays", {0, 100}, {1300, 1300}, {1, 0.85f, 0.4f, 0.45f});
  picture("Opaque", nullptr, {-250, 450}, {400, 300}, {0.1f, 0.6f, 0.2f, 1});
  picture("SeeThrough", nullptr, {250, 450}, {400, 300}, {0.1f, 0.6f, 0.2f, 0.6f});
  Image* panel = picture("Panel", "Graphics/UI/panel", {-200, -250}, {500, 600});
  panel->type = Image::Type::Sliced;
  Image* faded = picture("Faded", "Graphics/UI/panel", {300, -250}, {400, 600}, {1, 1, 1, 0.9f});
  faded->type = Image::Type::Sliced;
  Renderer& r = *engine->renderer();
  for (int frame = 0; frame < 3; ++frame) {
    rays->transform().localEulerAngles.z += 13;
    engine->Frame(true);
  }
  // Held still, the rays go into the kept layer, drawn whole under the rest.
  expectHeldStillFromTheLayer(*engine, r.readPixels(), 3);
}

// A kept layer made on the screen itself (much came to rest at once, and the screen could not be
// copied) holds all of a still turned picture, also where an opaque quad above the layer covers it:
// once that quad moves away, the rays show there as in a frame drawn from scratch.
TEST(Renderer, ALayerMadeOnTheScreenHoldsWhatQuadsAboveItCover) {
  auto engine = test::headlessEngine(true, 540, 1200);
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  Image* rays = picture("Rays", "Graphics/UI/rays", {0, 100}, {1300, 1300}, {1, 0.85f, 0.4f, 0.45f});
  rays->transform().localEulerAngles.z = 17;
  Image* mover = picture("Mover", nullptr, {0, 100}, {500, 400}, {0.1f, 0.6f, 0.2f, 1});
  Renderer& r = *engine->renderer();
  engine->Frame(true);
  // The mover stirs and the screen is taken as drawn over behind the renderer's back: the backdrop
  // and the rays go into a layer made afresh, drawn on the screen.
  mover->transform().anchoredPosition.x += 2;
  r.invalidate();
  engine->Frame(true);
  mover->transform().anchoredPosition.x += 2;
  engine->Frame(true);
  ASSERT_EQ(r.quadsRedrawn(), 1) << "the rays came from the layer";
  mover->transform().anchoredPosition = {0, -900};
  engine->Frame(true);
  ASSERT_LT(r.pixelsRedrawn(), 540L * 1200 / 2) << "only where the mover was and is";
  std::vector<uint8_t> kept = r.readPixels();
  EXPECT_EQ(largestDifference(kept, fromScratch(*engine)), 0);
}

// Turning for a while, a picture of one grey colour (the rays) is resampled from a byte a texel
// kept for it rather than from its pixels, and a coloured one (the coin) never is: both look as in
// their first turned frame, on the screen and in the kept layer.
TEST(Renderer, APictureTurningForAWhileLooksAsInItsFirstTurnedFrame) {
  auto engine = test::headlessEngine(true, 540, 1200);
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  Image* rays = picture("Rays", "Graphics/UI/rays", {0, 300}, {1300, 1300}, {1, 0.8f, 0.2f, 0.4f});
  Image* coin = picture("Coin", "Graphics/UI/coin", {0, -700}, {500, 500}, {1, 0.9f, 0.8f, 0.9f});
  Renderer& r = *engine->renderer();
  size_t firstBytes = 0;
  for (int frame = 0; frame < 40; ++frame) {
    rays->transform().localEulerAngles.z += 0.3f;
    coin->transform().localEulerAngles.z -= 0.7f;
    engine->Frame(true);
    if (frame == 0) firstBytes = r.keptBytes();
  }
  int raysW = 0, raysH = 0;
  r.spriteTexture(*rays->sprite, 650, 650, &raysW, &raysH);
  ASSERT_GE(r.keptBytes(), firstBytes + static_cast<size_t>(raysW) * raysH) << "the rays' shade is kept";
  std::vector<uint8_t> turning = r.readPixels();
  // Held still, both go into the kept layer, drawn there from the shade too.
  expectHeldStillFromTheLayer(*engine, turning, 2);
  // A renderer that has forgotten everything draws its first turned frame of the pictures.
  EXPECT_LE(largestDifference(turning, fromScratch(*engine)), 1);
}

// A picture drawn scaled to the same size frame after frame is blended from a stretched copy made
// for it; it looks as in its first frame, stretched and blended by SDL - a sliced panel's pieces,
// a tinted star and a coin alike, on the screen and in the kept layer.
TEST(Renderer, APictureScaledToTheSameSizeAgainLooksAsInItsFirstFrame) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Image* backdrop = picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  Image* coin = picture("Coin", "Graphics/UI/coin", {-200, 300}, {300, 300}, {1, 1, 1, 0.9f});
  Image* star = picture("Star", "Graphics/UI/star", {250, 300}, {260, 260}, {1, 0.7f, 0.7f, 1});
  Image* panel = picture("Panel", "Graphics/UI/panel", {0, -400}, {700, 500});
  panel->type = Image::Type::Sliced;
  Renderer& r = *engine->renderer();
  engine->Frame(true);
  coin->transform().localScale = Vec3{1.13f, 1.13f, 1};
  star->transform().localScale = Vec3{0.9f, 0.9f, 1};
  panel->transform().localScale = Vec3{1.1f, 0.95f, 1};
  engine->Frame(true);  // stretched by SDL
  std::vector<uint8_t> first = r.readPixels();
  const size_t firstBytes = r.keptBytes();
  // The same sizes again, over a backdrop that changes (so that all of it is drawn every frame).
  for (int frame = 0; frame < 12; ++frame) {
    backdrop->color = frame % 2 ? Color{0.2f, 0.3f, 0.5f, 1} : Color{0.3f, 0.3f, 0.5f, 1};
    engine->Frame(true);
  }
  backdrop->color = {0.2f, 0.3f, 0.5f, 1};
  engine->Frame(true);
  ASSERT_GT(r.keptBytes(), firstBytes + 100u * 100 * 4) << "stretched copies were made";
  EXPECT_EQ(largestDifference(first, r.readPixels()), 0);
  // Held still, all of it goes into the kept layer, drawn there from the copies.
  engine->Frame(true);
  r.invalidate();
  engine->Frame(true);
  ASSERT_EQ(r.quadsRedrawn(), 0) << "all of it came from the layer";
  EXPECT_EQ(largestDifference(first, r.readPixels()), 0);
}

// In a frame: a picture over the screen's left edge, two scaled ones (one over that edge too, one
// tinted), another tinted, a shade cut by a mask, a chip and a dim over them all, drawn whole and
// then again only where the chip moved (over the first picture's edge) and the tints changed; each
// frame is the frame SDL draws with the same textures and colours at the same places.
TEST(Renderer, AFrameBlendedByTheGameIsTheFrameSdlBlends) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Renderer& r = *engine->renderer();
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  // Pixels (y down): the coin at x -45..105, y 375..525; the mask x 170..470, y 700..800, the shade
  // in it x 120..420, y 650..850; the chip 40 px square at x 50, y 430, then 40 px to the right (over
  // the coin's edge); the dim x 0..540, y 300..900.
  Image* coin = picture("Coin", "Graphics/UI/coin", {-480, 300}, {300, 300}, {1, 1, 1, 1});
  // Two more coins from the same raster, drawn 1.12 times as large: x 336..504, y 366..534, and
  // x -44..124 (over the left edge), y 566..734.
  Image* grown = picture("Grown", "Graphics/UI/coin", {300, 300}, {300, 300}, {1, 1, 1, 1});
  Image* edge = picture("Edge", "Graphics/UI/coin", {-460, -100}, {300, 300}, {1, 1, 1, 1});
  // A tinted coin at x 195..345, y 950..1100; it and the grown one take a new tint each frame (a tint
  // that holds would be baked into a copy).
  Image* faded = picture("Faded", "Graphics/UI/coin", {0, -850}, {300, 300}, {1, 1, 1, 1});
  const Color fadedTints[2] = {{1, 0.6f, 0.6f, 0.8f}, {1, 0.4f, 0.6f, 0.6f}}, grownTints[2] = {{1, 1, 1, 0.8f}, {0.8f, 1, 1, 1}};
  const SDL_Color fadedMods[2] = {{255, 153, 153, 204}, {255, 102, 153, 153}}, grownMods[2] = {{255, 255, 255, 204}, {204, 255, 255, 255}};
  GameObject* mask = GameObject::Create("Mask");
  mask->transform().anchoredPosition = {100, -300};
  mask->transform().sizeDelta = {600, 200};
  mask->AddComponent<RectMask2D>();
  picture("Shade", nullptr, {-100, 0}, {600, 400}, {0.1f, 0.7f, 0.3f, 0.6f}, mask);
  Image* chip = picture("Chip", nullptr, {-400, 300}, {80, 80}, {0.9f, 0.2f, 0.2f, 0.5f});
  Image* dim = picture("Dim", nullptr, {0, 0}, {1080, 1200}, {0, 0, 0.1f, 0.35f});
  auto show = [&](bool on) {
    for (GameObject* o : {coin->gameObject(), grown->gameObject(), edge->gameObject(), faded->gameObject(), mask,
                          dim->gameObject(), chip->gameObject()})
      o->SetActive(on);
  };
  engine->Frame(true);
  grown->transform().localScale = edge->transform().localScale = Vec3{1.12f, 1.12f, 1};
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    if (frame > 0) chip->transform().anchoredPosition.x += 80;
    faded->color = fadedTints[frame];
    grown->color = grownTints[frame];
    engine->Frame(true);
    ASSERT_LT(r.pixelsRedrawn(), frame == 0 ? 540L * 1200 + 1 : 540L * 1200 / 4) << "the changed region only";
    std::vector<uint8_t> game = r.readPixels();
    // SDL's own blends of the same things over the same frame without them.
    show(false);
    engine->Frame(true);
    int w = 0, h = 0;
    SDL_Texture* tex = r.spriteTexture(*coin->sprite, 150, 150, &w, &h);
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(w, 150) << "drawn unscaled";
    SDL_Renderer* sdl = r.sdl();
    SDL_Rect coinAt{-45, 375, 150, 150}, maskAt{170, 700, 300, 100}, shadeAt{120, 650, 300, 200}, dimAt{0, 300, 540, 600};
    SDL_Rect chipAt{50 + 40 * frame, 430, 40, 40};
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopy(sdl, tex, nullptr, &coinAt);
    ASSERT_EQ(r.spriteTexture(*grown->sprite, 168, 168, &w, &h, false, true), tex);
    SDL_Rect grownAt{336, 366, 168, 168}, edgeAt{-44, 566, 168, 168};
    SDL_RenderCopy(sdl, tex, nullptr, &edgeAt);
    SDL_Rect fadedAt{195, 950, 150, 150};
    for (auto [mod, at] : {std::pair{grownMods[frame], grownAt}, std::pair{fadedMods[frame], fadedAt}}) {
      SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(tex, mod.a);
      SDL_RenderCopy(sdl, tex, nullptr, &at);
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(sdl, &maskAt);
    SDL_SetRenderDrawColor(sdl, 25, 178, 76, 153);
    SDL_RenderFillRect(sdl, &shadeAt);
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 229, 51, 51, 127);
    SDL_RenderFillRect(sdl, &chipAt);
    SDL_SetRenderDrawColor(sdl, 0, 0, 25, 89);
    SDL_RenderFillRect(sdl, &dimAt);
    std::vector<uint8_t> expected = r.readPixels();
    ASSERT_EQ(game.size(), expected.size());
    size_t wrong = 0;
    for (size_t i = 0; i < game.size(); i += 4) wrong += std::memcmp(&game[i], &expected[i], 3) != 0;
    EXPECT_EQ(wrong, 0u) << "pixels unlike SDL's";
    // Back as it was, drawn whole next (SDL drew behind the renderer's back).
    show(true);
    r.invalidate();
    engine->Frame(true);
  }
}

// A picture turned in the screen plane is resampled once by the game; it looks as SDL's own turn
// of the same texture does.
TEST(Renderer, ATurnedPictureLooksAsSdlTurnsIt) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Image* rays = picture("Rays", "Graphics/UI/rays", {60, -40}, {800, 800}, {1, 0.85f, 0.4f, 0.45f});
  Renderer& r = *engine->renderer();
  for (float angle : {7.5f, 33.0f, 90.0f, 151.0f, -62.0f}) {
    SCOPED_TRACE(angle);
    rays->transform().localEulerAngles.z = angle;
    // Twice: the tint is new, then it holds (where an upright picture would have it baked).
    for (int frame = 0; frame < 2; ++frame) {
      engine->Frame(true);
      std::vector<uint8_t> game = r.readPixels();
      // SDL's turn of the same texture with the same tint, over the same frame without the picture.
      rays->gameObject()->SetActive(false);
      engine->Frame(true);
      rays->gameObject()->SetActive(true);
      std::vector<uint8_t> without = r.readPixels();
      SDL_Texture* tex = r.spriteTexture(*rays->sprite, 400, 400);
      ASSERT_NE(tex, nullptr);
      SDL_SetTextureColorMod(tex, 255, 216, 102);
      SDL_SetTextureAlphaMod(tex, 114);
      SDL_FRect dst{270 + 30 - 200.0f, 600 + 20 - 200.0f, 400, 400};
      SDL_RenderCopyExF(r.sdl(), tex, nullptr, &dst, -angle, nullptr, SDL_FLIP_NONE);
      std::vector<uint8_t> sdl = r.readPixels();
      r.invalidate();  // drawn over behind the renderer's back
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      ASSERT_GT(largestDifference(sdl, without), 60) << "the picture shows";
      EXPECT_LE(largestDifference(game, sdl), 3);
    }
  }
}

// What lies wholly out of sight is neither drawn nor rasterised; what comes into view - partly, over
// any edge, turned, or into a scroll view's clip - shows in the very frame it arrives as the same
// group drawn whole in the middle shows, moved by as many pixels. (Positions are from the centre of
// the window or the clip, in reference units: two to a pixel at 540 x 1200.)
TEST(Renderer, WhatComesIntoViewShowsInTheFrameItArrives) {
  struct Place {
    const char* what;
    bool clipped;
    Vec2 pos;
    float turn;
  };
  const Place places[] = {
      {"in the middle", false, {0, 0}, 0},
      {"over the right edge", false, {560, 0}, 0},
      {"over the left edge", false, {-560, 0}, 0},
      {"over the top", false, {0, 1230}, 0},
      {"over the bottom", false, {0, -1230}, 0},
      {"turned over a corner", false, {560, 1230}, 35},
      {"over the clip's right edge", true, {380, 0}, 0},
      {"over the clip's top", true, {0, 480}, 0},
      {"over the clip's left edge", true, {-380, 0}, 0},
      {"over the clip's bottom", true, {0, -480}, 0},
  };
  const int W = 540, H = 1200;
  // A picture, a sliced button and an outlined text in one group, inside a clip or not. The group
  // is made far out of sight and drawn a few frames there (the screen must show nothing of it),
  // then moved to `pos`; or made at `pos` (or not shown at all) and drawn once.
  auto draw = [&](const Place& p, Vec2 pos, bool arrives, bool shown = true) {
    auto engine = test::headlessEngine(true, W, H);
    picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.1f, 0.2f, 0.3f, 1});
    GameObject* parent = nullptr;
    if (p.clipped) {
      parent = GameObject::Create("Clip");
      parent->transform().sizeDelta = {700, 900};
      parent->AddComponent<RectMask2D>();
    }
    GameObject* group = GameObject::Create("Group", parent);
    group->transform().anchoredPosition = arrives ? Vec2{3000, 5000} : pos;
    group->transform().sizeDelta = {300, 300};
    group->transform().localEulerAngles.z = p.turn;
    picture("Coin", "Graphics/UI/coin", {0, 50}, {220, 220}, {1, 1, 1, 1}, group);
    Image* button = picture("Button", "Graphics/UI/button_primary", {0, -90}, {300, 110}, {1, 1, 1, 1}, group);
    button->type = Image::Type::Sliced;
    auto* label = GameObject::Create("Label", group)->AddComponent<Text>();
    label->transform().anchoredPosition = {0, -90};
    label->transform().sizeDelta = {280, 90};
    label->text = "Battle";
    label->outlineWidth = 5;
    group->SetActive(shown);
    std::vector<std::vector<uint8_t>> frames;
    if (arrives) {
      for (int frame = 0; frame < 3; ++frame) engine->Frame(true);
      frames.push_back(engine->renderer()->readPixels());
      group->transform().anchoredPosition = pos;
    }
    engine->Frame(true);
    frames.push_back(engine->renderer()->readPixels());
    return frames;
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    const std::vector<uint8_t> empty = draw(p, p.pos, false, false)[0];
    const std::vector<uint8_t> whole = draw(p, {0, 0}, false)[0];
    const auto arrived = draw(p, p.pos, true);
    EXPECT_EQ(largestDifference(arrived[0], empty), 0) << "out of sight, nothing of it shows";
    const std::vector<uint8_t>& shot = arrived[1];
    // Where it shows (the window, or the clip: 350 x 450 pixels in the middle), each pixel is the
    // whole group's pixel as many pixels away as the group was moved.
    const int dx = static_cast<int>(p.pos.x / 2), dy = static_cast<int>(p.pos.y / 2);
    const int x0 = p.clipped ? (W - 350) / 2 : 0, y0 = p.clipped ? (H - 450) / 2 : 0;
    const int x1 = W - x0, y1 = H - y0;
    int most = 0, ofGroup = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const int sx = x - dx, sy = y + dy;  // rows run down the screen
        if (sx < 0 || sx >= W || sy < 0 || sy >= H) continue;
        const size_t at = (static_cast<size_t>(y) * W + x) * 4, from = (static_cast<size_t>(sy) * W + sx) * 4;
        for (int c = 0; c < 3; ++c) {
          most = std::max(most, std::abs(int(shot[at + c]) - int(whole[from + c])));
          ofGroup = std::max(ofGroup, std::abs(int(shot[at + c]) - int(empty[at + c])));
        }
      }
    EXPECT_GT(ofGroup, 60) << "part of the group is in sight";
    EXPECT_LE(most, 4);
  }
}

// A scroll view's page beside the window clips to itself, wholly out of sight: nothing in it is
// listed or rasterised until it slides in, and then it shows in the frame it arrives as it does
// when it was there from the start.
TEST(Renderer, APageClippedBesideTheWindowIsNotRasterisedUntilItSlidesIn) {
  auto page = [](Engine& engine, Vec2 at) {
    picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.1f, 0.2f, 0.3f, 1});
    GameObject* clip = GameObject::Create("Page");
    clip->transform().anchoredPosition = at;
    clip->transform().sizeDelta = {1000, 2000};
    clip->AddComponent<RectMask2D>();
    picture("Chest", "Graphics/UI/chest", {0, 300}, {400, 400}, {1, 1, 1, 1}, clip);
    auto* label = GameObject::Create("Label", clip)->AddComponent<Text>();
    label->transform().sizeDelta = {800, 120};
    label->text = "Collection";
    label->outlineWidth = 4;
    engine.Frame(true);
    return clip;
  };
  std::vector<uint8_t> there;
  {
    auto engine = test::headlessEngine(true, 540, 1200);
    page(*engine, {0, 0});
    there = engine->renderer()->readPixels();
  }
  auto engine = test::headlessEngine(true, 540, 1200);
  GameObject* clip = page(*engine, {1080, 0});
  engine->Frame(true);
  Renderer& r = *engine->renderer();
  EXPECT_EQ(r.quadsDrawn(), 1) << "only the backdrop";
  EXPECT_EQ(r.keptBytes(), 0u) << "nothing rasterised";
  clip->transform().anchoredPosition = {0, 0};
  engine->Frame(true);
  EXPECT_EQ(r.quadsDrawn(), 3);
  EXPECT_LE(largestDifference(r.readPixels(), there), 4);
}

// Pictures and baked copies the renderer lets go to keep its memory down come back as they were
// when they are drawn again.
TEST(Renderer, APictureOrBakedCopyLetGoIsDrawnAgainAsItWas) {
  struct Case {
    const char* what;
    // Steps between the first look and the second; each is a frame or more.
    std::function<void(Renderer&, Image& big, Image& other, Engine&)> between;
  };
  const auto frames = [](Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(true);
  };
  const Case cases[] = {
      {"a large raster left when the picture is drawn at another size",
       [&](Renderer& r, Image& big, Image&, Engine& e) {
         big.transform().sizeDelta = {240, 240};
         frames(e, 2);
         EXPECT_LT(r.keptBytes(), 1u << 20) << "the large raster is let go";
         big.transform().sizeDelta = {720, 720};
       }},
      {"a raster let go over the budget while the picture was hidden",
       [&](Renderer& r, Image& big, Image& other, Engine& e) {
         r.setTextureBudget(1u << 20);
         big.gameObject()->SetActive(false);
         other.transform().sizeDelta = {300, 300};
         frames(e, 4);
         EXPECT_LT(r.keptBytes(), 1u << 20) << "the hidden picture's raster is let go";
         big.gameObject()->SetActive(true);
       }},
      {"a large baked copy left when its tint changed",
       [&](Renderer& r, Image& big, Image&, Engine& e) {
         const size_t before = r.keptBytes();
         big.color = {0.5f, 1, 1, 0.6f};
         frames(e, 1);
         big.color = {1, 1, 1, 0.5f};
         frames(e, 5);
         EXPECT_LE(r.keptBytes(), before) << "only the copy in use is kept";
         big.color = {1, 0.8f, 0.5f, 0.9f};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto engine = test::headlessEngine(true, 1080, 2400);
    picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
    // A picture whose raster is well over a megabyte, tinted so that a copy of it is baked, and a
    // small one beside it that goes on being drawn.
    Image* big = picture("Chest", "Graphics/UI/chest", {0, 300}, {720, 720}, {1, 0.8f, 0.5f, 0.9f});
    Image* other = picture("Coin", "Graphics/UI/coin", {0, -700}, {200, 200});
    engine->Frame(true);
    engine->Frame(true);
    engine->Frame(true);
    Renderer& r = *engine->renderer();
    const std::vector<uint8_t> first = r.readPixels();
    c.between(r, *big, *other, *engine);
    other->transform().sizeDelta = {200, 200};
    frames(*engine, 3);
    EXPECT_LE(largestDifference(r.readPixels(), first), 4) << "drawn again as it was";
  }
}

// When another scene comes, the large pictures it does not name (the last scene's) are let go at
// once, before its first frame makes its own; those it names stay; one let go that is drawn again
// looks as it did.
TEST(Renderer, ANewSceneLetsGoOfTheLargePicturesItDoesNotName) {
  auto engine = test::headlessEngine(true, 1080, 2400);
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  picture("Chest", "Graphics/UI/chest", {0, 500}, {720, 720});
  picture("Coin", "Graphics/UI/coin", {0, -500}, {720, 720});
  engine->Frame(true);
  Renderer& r = *engine->renderer();
  const std::vector<uint8_t> before = r.readPixels();
  const size_t kept = r.keptBytes();
  r.sceneChanged({"Graphics/UI/coin", "Graphics/UI/star"});
  EXPECT_LT(r.keptBytes(), kept - (1u << 20)) << "the chest's raster is let go";
  EXPECT_GT(r.keptBytes(), 1u << 20) << "the coin's is kept";
  engine->Frame(true);
  EXPECT_EQ(largestDifference(r.readPixels(), before), 0);
}

// A picture's texture holds its raster's colours in the renderer's own format, as SDL converts them.
TEST(Renderer, APicturesTextureHoldsTheColoursOfItsRaster) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Renderer& r = *engine->renderer();
  SpriteRef coin = Sprite::Load("Graphics/UI/coin");
  ASSERT_TRUE(coin);
  int w = 0, h = 0;
  SDL_Texture* tex = r.spriteTexture(*coin, 120, 120, &w, &h);
  ASSERT_NE(tex, nullptr);
  const std::string& bytes = coin->bytes();
  SDL_Surface* drawn = IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), w, h);
  ASSERT_NE(drawn, nullptr);
  SDL_Surface* expected = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(drawn);
  ASSERT_NE(expected, nullptr);
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_EQ(SDL_LockTexture(tex, nullptr, &pixels, &pitch), 0);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    wrong += std::memcmp(static_cast<Uint8*>(pixels) + y * pitch, static_cast<Uint8*>(expected->pixels) + y * expected->pitch,
                         static_cast<size_t>(w) * 4) != 0;
  SDL_UnlockTexture(tex);
  SDL_FreeSurface(expected);
  EXPECT_EQ(wrong, 0) << "rows unlike SDL's conversion";
}

namespace {
// The chest over a plain backdrop, the scene of the tests of pictures made aside (sizes in
// reference units, two to a pixel at 540 x 1200).
Image* chestOverBackdrop(float size) {
  picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.2f, 0.3f, 0.5f, 1});
  return picture("Chest", "Graphics/UI/chest", {0, 0}, {size, size});
}

// The mean difference of the channels of two frames.
double meanFrameDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 256;
  double sum = 0;
  for (size_t k = 0; k < a.size(); ++k) sum += std::abs(int(a[k]) - int(b[k]));
  return sum / static_cast<double>(a.size());
}

// The same scene drawn by a renderer that never drew anything else (no engine may be running).
std::vector<uint8_t> chestDrawnPlainly(float size) {
  auto plain = test::headlessEngine(true, 540, 1200);
  chestOverBackdrop(size);
  plain->Frame(true);
  return plain->renderer()->readPixels();
}
}  // namespace

// A picture growing into view with its rasters made on the worker: each frame shows the nearest
// raster already made, scaled (never nothing); once they have arrived, the frame and what the
// renderer keeps are exactly those of rasters made as soon as they are asked for.
TEST(Renderer, APictureRasterisedAsideShowsItsNearestRasterMeanwhileAndThenItself) {
  // Sizes in reference units, two to a pixel at 540 x 1200: new rasters from 300 to 680 pixels
  // (the largest over a megabyte, so the sizes before them are let go on the way), then back.
  const float sizes[] = {800, 1040, 1360, 1360, 1100};
  struct Run {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<size_t> pending;
    std::vector<uint8_t> last;
    size_t kept = 0;
  };
  std::vector<uint8_t> backdrop;
  auto play = [&](bool aside) {
    Run run;
    auto engine = test::headlessEngine(true, 540, 1200);
    Image* chest = chestOverBackdrop(600);
    Renderer& r = *engine->renderer();
    chest->gameObject()->SetActive(false);
    engine->Frame(true);
    backdrop = r.readPixels();
    chest->gameObject()->SetActive(true);
    engine->Frame(true);
    r.rasteriseAside(aside);
    for (float size : sizes) {
      chest->transform().sizeDelta = {size, size};
      engine->Frame(true);
      run.frames.push_back(r.readPixels());
      run.pending.push_back(r.rastersPending());
      r.awaitRastersMade();  // as a worker with the time a paced frame leaves
    }
    r.finishRasters();
    engine->Frame(true);
    run.last = r.readPixels();
    run.kept = r.keptBytes();
    return run;
  };
  const Run atOnce = play(false), aside = play(true);
  // A new size's raster arrives at the start of a frame at the soonest.
  for (size_t i : {0, 1, 2}) EXPECT_EQ(aside.pending[i], 1u) << "size " << i << " is made aside";
  for (size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE(i);
    // Where the picture is, the stand-in shows it: within a few levels on the whole, though its
    // edges are softer; the backdrop alone would be far from it.
    EXPECT_LT(meanFrameDifference(aside.frames[i], atOnce.frames[i]), 1.0);
    EXPECT_GT(meanFrameDifference(backdrop, atOnce.frames[i]), 5.0);
  }
  EXPECT_EQ(largestDifference(aside.last, atOnce.last), 0) << "the picture itself once it has arrived";
  EXPECT_EQ(aside.kept, atOnce.kept) << "the same rasters kept";
}

// A raster of 4 MiB or more is made on the spot even with the worker on, the size drawn before it
// let go first: a stand-in, the new raster and the rasteriser's buffer are never held at once.
TEST(Renderer, AVeryLargeRasterIsMadeAtOnceWithTheOlderSizeLetGoFirst) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Image* chest = chestOverBackdrop(1360);  // 680 pixels
  Renderer& r = *engine->renderer();
  engine->Frame(true);
  r.rasteriseAside(true);
  const size_t before = r.keptBytes();
  chest->transform().sizeDelta = {2060, 2060};  // 1030 pixels: 4.2 MB, the 680 could stand in
  engine->Frame(true);
  EXPECT_EQ(r.rastersPending(), 0u) << "made in its frame";
  EXPECT_LT(r.keptBytes(), before + size_t{1030} * 1030 * 4) << "the 680 pixel size let go";
  const std::vector<uint8_t> shown = r.readPixels();
  engine.reset();
  EXPECT_EQ(largestDifference(shown, chestDrawnPlainly(2060)), 0);
}

// A picture made ahead, before it is first drawn, stands in from its first size on, is not let go
// for the sizes drawn before its own, and is then drawn itself without another raster.
TEST(Renderer, APictureMadeAheadStandsInUntilItsOwnSizeIsDrawn) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Image* chest = chestOverBackdrop(600);
  chest->gameObject()->SetActive(false);
  Renderer& r = *engine->renderer();
  engine->Frame(true);
  r.rasteriseAside(true);
  chest->warmAhead(r);  // 300 pixels, two reference units to one
  chest->transform().sizeDelta = {1360, 1360};
  chest->warmAhead(r);  // 680 pixels: over a megabyte
  EXPECT_EQ(r.rastersPending(), 2u);
  r.finishRasters();
  struct Step {
    float size;
    size_t pending;
    const char* what;
  };
  const Step steps[] = {
      {320, 1, "160 pixels: made aside, the 300 made ahead standing in"},
      {600, 0, "300 pixels: its own size, drawn at once"},
      {1360, 0, "680 pixels: the large one made ahead, drawn at once"},
  };
  chest->gameObject()->SetActive(true);
  for (const Step& step : steps) {
    chest->transform().sizeDelta = {step.size, step.size};
    engine->Frame(true);
    EXPECT_EQ(r.rastersPending(), step.pending) << step.what;
    EXPECT_GT(r.keptBytes(), size_t{680} * 680 * 4) << step.what << ": the large one is not let go before its turn";
    r.finishRasters();
  }
  engine->Frame(true);
  const std::vector<uint8_t> ahead = r.readPixels();
  engine.reset();
  EXPECT_EQ(largestDifference(ahead, chestDrawnPlainly(1360)), 0);
}

// A large picture made ahead at its resting size (the victory's rays) is drawn from that raster at
// the larger sizes it passes through: no raster of 4 MiB or more is made in those frames, nothing
// more is held, and each frame shows the picture at its size, only softer.
TEST(Renderer, ALargePictureMadeAheadIsDrawnFromItAtTheSizesItOvershootsTo) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Image* chest = chestOverBackdrop(2100);  // 1050 pixels: 4.4 MB
  chest->gameObject()->SetActive(false);
  Renderer& r = *engine->renderer();
  engine->Frame(true);
  r.rasteriseAside(true);
  chest->warmAhead(r);
  r.finishRasters();
  const size_t ahead = r.keptBytes();
  chest->gameObject()->SetActive(true);
  // Its own size, past the sizes a raster is reused for (1.38x), near the most a stand-in is
  // scaled up (1.57x), and back.
  const float sizes[] = {2100, 2900, 3300, 2100};
  std::vector<std::vector<uint8_t>> frames;
  for (float size : sizes) {
    SCOPED_TRACE(size);
    chest->transform().sizeDelta = {size, size};
    engine->Frame(true);
    EXPECT_EQ(r.rastersPending(), 0u);
    EXPECT_EQ(r.keptBytes(), ahead) << "no other raster made or held";
    frames.push_back(r.readPixels());
  }
  engine.reset();
  for (size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE(sizes[i]);
    const std::vector<uint8_t> plain = chestDrawnPlainly(sizes[i]);
    EXPECT_LT(meanFrameDifference(frames[i], plain), 1.0);
    if (sizes[i] == 2100) {
      EXPECT_EQ(largestDifference(frames[i], plain), 0) << "at rest: the picture itself";
    }
  }
}

// Where frames leave the worker no time, a frame with time to spare makes a small picture waiting
// to be made ahead itself (here while the worker is busy with a large one), and it is then drawn
// as itself at once.
TEST(Renderer, AQuickFrameMakesASmallPictureWaitingToBeMadeAheadItself) {
  auto engine = test::headlessEngine(true, 540, 1200);
  Image* chest = chestOverBackdrop(240);  // 120 pixels: a raster of about a millisecond
  Image* board = picture("Board", "Graphics/Board/board_bg_1", {0, 0}, {1020, 1020});
  Image* backdrop = picture("Large", "Graphics/UI/bg_match", {0, 0}, {1080, 2400});
  for (Image* i : {chest, board, backdrop}) i->gameObject()->SetActive(false);
  Renderer& r = *engine->renderer();
  engine->Frame(true);
  r.rasteriseAside(true);
  // The worker makes the board and then waits for it to be put in place (at the next frame's
  // start) before it begins another: then the newest, the backdrop, for tens of milliseconds.
  board->warmAhead(r);
  r.awaitRastersMade();
  chest->warmAhead(r);
  backdrop->warmAhead(r);
  ASSERT_EQ(r.rastersPending(), 3u);
  // Frames that draw nothing new leave time to spare (the first puts the board in place); what a
  // frame makes is put in place at the next one's start. A few frames are a few milliseconds.
  for (int i = 0; i < 5 && r.rastersPending() > 1; ++i) engine->Frame(true);
  EXPECT_EQ(r.rastersPending(), 1u) << "the chest made by a frame, the backdrop still on its way";
  chest->gameObject()->SetActive(true);
  engine->Frame(true);
  const std::vector<uint8_t> shown = r.readPixels();
  r.finishRasters();
  engine.reset();
  EXPECT_EQ(largestDifference(shown, chestDrawnPlainly(240)), 0) << "drawn as itself";
}

// A picture whose file cannot be read at its new size says so once its raster was to arrive, and
// then shows nothing, as when it is read on the spot.
TEST(Renderer, APictureRasterisedAsideStillReportsAFaultyFile) {
  char pattern[] = "/tmp/ninefold-faulty-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  fs::create_directories(dir / "Graphics/UI");
  std::ofstream(dir / "Graphics/UI/chest.svg") << "not a picture viewBox='0 0 100 100'";
  const std::vector<std::string> roots = Resources::Roots();
  auto engine = test::headlessEngine(true, 540, 1200);
  Image* chest = chestOverBackdrop(600);
  Renderer& r = *engine->renderer();
  chest->gameObject()->SetActive(false);
  engine->Frame(true);
  const std::vector<uint8_t> backdrop = r.readPixels();
  chest->gameObject()->SetActive(true);
  engine->Frame(true);
  r.rasteriseAside(true);
  // The file changes under the picture (its raster at the old size is still at hand).
  std::vector<std::string> withFaulty = roots;
  withFaulty.insert(withFaulty.begin(), dir.string());
  Resources::SetRoots(withFaulty);
  Sprite::ClearCache();
  chest->sprite = Sprite::Load("Graphics/UI/chest");
  chest->transform().sizeDelta = {800, 800};
  LogCapture log;
  engine->Frame(true);
  EXPECT_EQ(r.rastersPending(), 1u);
  r.finishRasters();
  engine->Frame(true);
  EXPECT_TRUE(log.containsSubstring("picture Graphics/UI/chest could not be read: "));
  EXPECT_EQ(largestDifference(r.readPixels(), backdrop), 0) << "nothing of a wrong picture shows";
  Resources::SetRoots(roots);
  Sprite::ClearCache();
  fs::remove_all(dir);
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
  // The one entry a folder holds; empty when it holds none or several.
  static fs::path onlyEntry(const fs::path& dir) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".raster") found.push_back(e.path());
    return found.size() == 1 ? found[0] : fs::path();
  }
  static std::string bytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void flipMiddleByte(const fs::path& f, const std::string& was) {
    std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(was.size() / 2));
    io.put(static_cast<char>(was[was.size() / 2] ^ 0x40));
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

// The folder stays under its limit: past it, the entries used longest ago go (read back counts as
// used), so pictures caught mid-animation at ever other sizes cannot fill the player's storage.
TEST_F(PictureCacheTest, PastItsLimitTheFolderLetsTheEntriesUsedLongestAgoGo) {
  SDL_Surface* drawn = raster(200, 200, 5);
  const uint64_t entry = 200 * 200 * 4 + 64;
  PictureCache::SetLimit(entry * 5);
  auto picture = [](char name) { return std::string("<svg id='") + name + "' viewBox='0 0 1 1'/>"; };
  auto kept = [&](char name) { return fs::exists(PictureCache::EntryFile(picture(name), 200, 200)); };
  const auto now = fs::file_time_type::clock::now();
  for (char name : std::string("ABCD")) {
    PictureCache::Keep(picture(name), 200, 200, drawn);
    // Written hours apart, A first.
    fs::last_write_time(PictureCache::EntryFile(picture(name), 200, 200), now - std::chrono::hours(10 - (name - 'A')));
  }
  SDL_Surface* back = PictureCache::Find(picture('A'), 200, 200);  // A is used again
  ASSERT_NE(back, nullptr);
  SDL_FreeSurface(back);
  PictureCache::Keep(picture('E'), 200, 200, drawn);
  EXPECT_TRUE(kept('A') && kept('B') && kept('C') && kept('D') && kept('E')) << "five entries fit";
  PictureCache::Keep(picture('F'), 200, 200, drawn);
  EXPECT_TRUE(kept('A')) << "used just now";
  EXPECT_FALSE(kept('B') || kept('C') || kept('D')) << "used longest ago";
  EXPECT_TRUE(kept('E') && kept('F'));
  uint64_t total = 0;
  for (auto& e : fs::directory_iterator(dir_)) total += fs::file_size(e.path());
  EXPECT_LE(total, entry * 5 / 4 * 3);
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

TEST_F(PictureCacheTest, TheRendererDrawsAStaleOrDamagedEntryAgainAndNeverShowsIt) {
  auto draw = [](const char* sprite) {
    Sprite::ClearCache();
    auto engine = test::headlessEngine(true, 540, 1200);
    picture("Backdrop", sprite, {540, 1200}, {1080, 1080});
    engine->Frame(true);
    return engine->renderer()->readPixels();
  };
  const std::vector<uint8_t> first = draw("Graphics/UI/coin");
  const fs::path entry = onlyEntry(dir_);
  ASSERT_FALSE(entry.empty());
  const std::string good = bytes(entry);
  // A whole, well-formed entry of another picture drawn as large, as an edited picture or another
  // build could leave behind.
  PictureCache::SetFolder((dir_ / "other").string());
  draw("Graphics/UI/gem");
  const fs::path foreign = onlyEntry(dir_ / "other");
  ASSERT_FALSE(foreign.empty());
  PictureCache::SetFolder(dir_.string());

  struct Damage {
    const char* what;
    std::function<void()> apply;
  } damages[] = {
      {"a pixel flipped", [&] { flipMiddleByte(entry, good); }},
      {"another picture's entry under its name",
       [&] { fs::copy_file(foreign, entry, fs::copy_options::overwrite_existing); }},
      {"an empty file", [&] { std::ofstream(entry, std::ios::trunc); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply();
    ASSERT_NE(bytes(entry), good);
    EXPECT_TRUE(draw("Graphics/UI/coin") == first) << "drawn again from the picture";
    EXPECT_TRUE(bytes(entry) == good) << "and kept anew";
  }
}


// An outlined text's raster is kept on disk too, under all it is drawn from (the words, the font
// file, the sizes, the colours): a new start shows it from there as it was drawn, and a damaged or
// foreign entry is drawn again and kept anew, never shown.
TEST_F(PictureCacheTest, ATextKeptOnDiskComesBackAsDrawnAndADamagedEntryIsDrawnAgain) {
  auto draw = [](const char* words, Color outline = {0, 0, 0, 1}) {
    Font::ClearCache();  // the faces and font files opened again, as in a new start
    auto engine = test::headlessEngine(true, 540, 1200);
    picture("Backdrop", nullptr, {0, 0}, {1080, 2400}, {0.1f, 0.2f, 0.3f, 1});
    auto* label = GameObject::Create("Label")->AddComponent<Text>();
    label->transform().sizeDelta = {800, 160};
    label->text = words;
    label->fontSize = 120;
    label->outlineWidth = 4;
    label->outlineColor = outline;
    engine->Frame(true);
    return engine->renderer()->readPixels();
  };
  const std::vector<uint8_t> first = draw("Round 1");
  const fs::path entry = onlyEntry(dir_);
  ASSERT_FALSE(entry.empty()) << "the text's raster is kept";
  const std::string good = bytes(entry);
  // Read back, not drawn again: the same file (a raster kept again is written anew under the
  // name), now counted as used.
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(entry, longAgo);
  struct stat before {}, after {};
  ASSERT_EQ(stat(entry.c_str(), &before), 0);
  EXPECT_TRUE(draw("Round 1") == first);
  ASSERT_EQ(stat(entry.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "shown from the entry";
  EXPECT_GT(fs::last_write_time(entry), longAgo + std::chrono::hours(1));
  PictureCache::SetFolder((dir_ / "other").string());
  draw("Round 1", {0.8f, 0.1f, 0.1f, 1});  // the same words outlined in red
  const fs::path foreign = onlyEntry(dir_ / "other");
  ASSERT_FALSE(foreign.empty());
  PictureCache::SetFolder(dir_.string());
  for (const char* damage : {"a pixel flipped", "the red text's entry under its name"}) {
    SCOPED_TRACE(damage);
    if (std::string(damage) == "a pixel flipped")
      flipMiddleByte(entry, good);
    else
      fs::copy_file(foreign, entry, fs::copy_options::overwrite_existing);
    ASSERT_NE(bytes(entry), good);
    EXPECT_TRUE(draw("Round 1") == first) << "drawn again from the font";
    EXPECT_TRUE(bytes(entry) == good) << "and kept anew";
  }
}

TEST_F(PictureCacheTest, ACountdownKeepsOnlyItsFirstWordsOnDisk) {
  auto engine = test::headlessEngine(true, 540, 1200);
  auto* label = GameObject::Create("Countdown")->AddComponent<Text>();
  label->transform().sizeDelta = {800, 160};
  label->fontSize = 120;
  for (const char* words : {"08:00:00", "07:59:59", "07:59:58", "07:59:57"}) {
    label->text = words;
    for (int frame = 0; frame < 3; ++frame) engine->Frame(true);
  }
  EXPECT_FALSE(onlyEntry(dir_).empty()) << "the first words kept, and only they";
}

}  // namespace
