// A nine-sliced picture turned in the screen plane (the shop's tilted "Free" badge) is drawn in
// one piece: no line of the backdrop shows where its nine parts meet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Renderer.h"
#include "platform/ComponentRegistry.h"
#include "platform/Sprite.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

constexpr int W = 540, H = 1200;

struct Pixel {
  int r, g, b;
};

Pixel at(const std::vector<uint8_t>& px, int x, int y) {
  const uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
  return {p[0], p[1], p[2]};
}

// How far a pixel stands out from both of its neighbours on one line: a seam one or two pixels
// wide is a sharp dip between two pixels of the same panel; the panel's own shading is smooth.
int dip(const std::vector<uint8_t>& px, int x, int y, int dx, int dy) {
  Pixel c = at(px, x, y), a = at(px, x - 2 * dx, y - 2 * dy), b = at(px, x + 2 * dx, y + 2 * dy);
  auto one = [](int m, int l, int r) { return std::min(l, r) - m; };  // darker than both sides
  return one(c.r, a.r, b.r) + one(c.g, a.g, b.g) + one(c.b, a.b, b.b);
}

class SlicedImage : public testing::TestWithParam<float> {};

TEST_P(SlicedImage, TurnedInThePlaneItShowsNoSeamBetweenItsParts) {
  auto engine = test::headlessEngine(true, W, H);
  GameObject* back = GameObject::Create("Backdrop");
  back->transform().sizeDelta = {4000, 4000};
  back->AddComponent<Image>()->color = {0.05f, 0.05f, 0.2f, 1};

  // The badge as the shop draws it, in the middle of the window, twice as large.
  GameObject* badge = GameObject::Create("Badge");
  badge->transform().sizeDelta = {340, 144};
  badge->transform().localEulerAngles.z = GetParam();
  auto* img = badge->AddComponent<Image>();
  img->sprite = Sprite::Load("Graphics/UI/button_primary");
  ASSERT_TRUE(img->sprite);
  img->type = Image::Type::Sliced;
  img->sliceScale = 0.4f;
  engine->Frame(true);
  engine->Frame(true);
  std::vector<uint8_t> px = engine->renderer()->readPixels();

  // The badge's middle: the centre of its green pixels.
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (Pixel p = at(px, x, y); p.g > p.r + 40 && p.g > p.b + 40) sx += x, sy += y, n += 1;
  ASSERT_GT(n, 5000) << "the badge is on screen";
  const float cx = static_cast<float>(sx / n), cy = static_cast<float>(sy / n);

  // Walk the badge's inside along its own axes and look for dips across either axis. The window is
  // half the reference width, so the badge is 170 x 72 pixels, its corners 11 pixels deep: the
  // walk keeps clear of the rim and crosses all four joins.
  const float a = GetParam() * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
  int worst = 0;
  std::string where;
  for (float u = -79; u <= 79; u += 1)
    for (float v = -30; v <= 30; v += 1) {
      // Local (u right, v up) to window pixels (y down).
      int x = static_cast<int>(std::lround(cx + u * ca - v * sa));
      int y = static_cast<int>(std::lround(cy - (u * sa + v * ca)));
      int d = std::max(dip(px, x, y, 1, 0), dip(px, x, y, 0, 1));
      if (d > worst) {
        worst = d;
        where = std::to_string(x) + "," + std::to_string(y);
      }
    }
  EXPECT_LT(worst, 60) << "a dark line inside the badge at " << where;
}

// A sliced button keeps its corners whatever its width - also when its picture first came in a
// folder's list (pictures are measured and their slices read when first drawn).
TEST(SlicedImageWidth, AWiderButtonKeepsItsCorners) {
  std::vector<SpriteRef> all;
  LoadContext context;
  FieldReader<std::vector<SpriteRef>>::read(all, Json("Graphics/UI/*"), context);  // as a scene lists them
  ASSERT_FALSE(all.empty());
  auto leftEnd = [](float width) {
    auto engine = test::headlessEngine(true, W, H);
    GameObject* button = GameObject::Create("Button");
    button->transform().sizeDelta = {width, 200};
    auto* img = button->AddComponent<Image>();
    img->sprite = Sprite::Load("Graphics/UI/button_primary");
    img->type = Image::Type::Sliced;
    engine->Frame(true);
    std::vector<uint8_t> px = engine->renderer()->readPixels();
    // The 40 pixel columns from the button's left edge, over its whole height.
    std::vector<uint8_t> end;
    const int x0 = static_cast<int>(std::lround(W / 2.0 - width / 4));
    for (int y = H / 2 - 50; y < H / 2 + 50; ++y)
      for (int x = x0; x < x0 + 40; ++x) end.insert(end.end(), &px[(y * W + x) * 4], &px[(y * W + x) * 4] + 3);
    return end;
  };
  EXPECT_TRUE(leftEnd(400) == leftEnd(900)) << "the left end is stretched with the button";
}

INSTANTIATE_TEST_SUITE_P(Turns, SlicedImage, testing::Values(0.0f, 8.0f, -15.0f),
                         [](const testing::TestParamInfo<float>& i) {
                           int d = static_cast<int>(i.param);
                           return d == 0 ? std::string("Upright") : (d < 0 ? "Minus" : "Plus") + std::to_string(std::abs(d)) + "Degrees";
                         });

}  // namespace
