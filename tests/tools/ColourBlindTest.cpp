// The colour-blind simulation: greys and white stay as they are, the red-green pairs that such
// players confuse come out close, blue against yellow stays apart, and a picture's alpha is kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ColourBlind.h"

using colourblind::Rgb;
using colourblind::Vision;

namespace {

double distance(Rgb a, Rgb b) {
  return std::sqrt(std::pow(a.r - b.r, 2.0) + std::pow(a.g - b.g, 2.0) + std::pow(a.b - b.b, 2.0));
}

class ColourBlind : public ::testing::TestWithParam<Vision> {};

TEST_P(ColourBlind, GreysStayAndRedGreenPairsMergeWhileBlueAndYellowStayApart) {
  const Vision v = GetParam();
  for (uint8_t g : {0, 64, 128, 200, 255}) {
    const Rgb seen = colourblind::Simulate({g, g, g}, v);
    EXPECT_LE(distance(seen, {g, g, g}), 3.0) << int(g);
  }
  // A saturated red and a green of the same lightness are told apart by hue alone.
  const Rgb red{200, 70, 50}, green{90, 120, 50};
  EXPECT_GT(distance(red, green), 100);
  EXPECT_LT(distance(colourblind::Simulate(red, v), colourblind::Simulate(green, v)), 35)
      << colourblind::NameOf(v) << " confuses them";
  const Rgb blue{40, 90, 230}, yellow{230, 200, 40};
  EXPECT_GT(distance(colourblind::Simulate(blue, v), colourblind::Simulate(yellow, v)), 150);
}

TEST_P(ColourBlind, PixelsAreConvertedInPlaceKeepingAlphaAndPitch) {
  // Two rows of two ARGB pixels with a padding pixel each row.
  std::vector<uint32_t> px = {0x80FF0000, 0xFF00FF00, 0xDEADBEEF, 0x00808080, 0xFFFFFFFF, 0xDEADBEEF};
  colourblind::SimulatePixels(px.data(), 2, 2, 3, 16, 8, 0, GetParam());
  EXPECT_EQ(px[0] >> 24, 0x80u);
  EXPECT_EQ(px[2], 0xDEADBEEFu) << "padding is left alone";
  EXPECT_EQ(px[5], 0xDEADBEEFu);
  const Rgb red = colourblind::Simulate({255, 0, 0}, GetParam());
  EXPECT_EQ((px[0] >> 16) & 0xFF, red.r);
  EXPECT_EQ((px[0] >> 8) & 0xFF, red.g);
  EXPECT_EQ(px[0] & 0xFF, red.b);
  EXPECT_EQ(px[4], 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Visions, ColourBlind, ::testing::Values(Vision::DEUTERANOPIA, Vision::PROTANOPIA),
                         [](const ::testing::TestParamInfo<Vision>& info) {
                           return std::string(colourblind::NameOf(info.param));
                         });

}  // namespace
