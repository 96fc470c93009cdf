// The simulation: sRGB to linear, the deficiency's matrix, back to sRGB (through a table, so a
// full-screen picture takes a moment).
#include "ColourBlind.h"

#include <algorithm>
#include <cmath>

namespace colourblind {
namespace {

// Machado et al. 2009, "A Physiologically-based Model for Simulation of Color Vision Deficiency",
// severity 1.0.
constexpr Matrix DEUTERANOPIA_MATRIX{{{0.367322, 0.860646, -0.227968},
                                      {0.280085, 0.672501, 0.047413},
                                      {-0.011820, 0.042940, 0.968881}}};
// Each row weighs linear red, green and blue into one output channel. The weights of a row add up
// to 1 within rounding (0.152286 + 1.052583 - 0.204868 = 1.000001), which keeps greys grey.
constexpr Matrix PROTANOPIA_MATRIX{{{0.152286, 1.052583, -0.204868},
                                    {0.114503, 0.786281, 0.099216},
                                    {-0.003882, -0.048116, 1.051998}}};

// Straight line near black, power curve above. The limits here and in toSrgb mark the same point,
// 0.04045 / 12.92 = 0.0031308, so they must change together.
double toLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double toSrgb(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// Filled on the first call and shared afterwards; 256 entries cover every possible byte.
const std::array<double, 256>& linearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = toLinear(i / 255.0);
    return t;
  }();
  return table;
}

// Linear value (0..1) to an sRGB byte through a fine table.
uint8_t encode(double linear) {
  // Fine enough for the steep dark end, where one step moves the result by at most about 0.8 of a
  // byte value. The extra entry gives 1.0 its own index; 0.5 reads entry 2048, which holds 188.
  constexpr int STEPS = 4096;
  static const std::array<uint8_t, STEPS + 1> table = [] {
    std::array<uint8_t, STEPS + 1> t{};
    for (int i = 0; i <= STEPS; ++i) t[i] = static_cast<uint8_t>(std::lround(toSrgb(i / double(STEPS)) * 255));
    return t;
  }();
  // The matrices have negative weights and weights above 1, so results can leave 0..1: pure green
  // under protanopia gives red 1.052583. Unclamped, the index would run off the table.
  linear = std::clamp(linear, 0.0, 1.0);
  return table[static_cast<size_t>(std::lround(linear * STEPS))];
}

}  // namespace

const Matrix& MatrixOf(Vision vision) {
  // Any value but DEUTERANOPIA falls to protanopia, here and in NameOf, so a new Vision needs a
  // case in both.
  return vision == Vision::DEUTERANOPIA ? DEUTERANOPIA_MATRIX : PROTANOPIA_MATRIX;
}

const char* NameOf(Vision vision) { return vision == Vision::DEUTERANOPIA ? "deuteranopia" : "protanopia"; }

Rgb Simulate(Rgb c, Vision vision) {
  const auto& lin = linearTable();
  const Matrix& m = MatrixOf(vision);
  const double in[3] = {lin[c.r], lin[c.g], lin[c.b]};
  uint8_t out[3];
  for (int row = 0; row < 3; ++row) out[row] = encode(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2]);
  return {out[0], out[1], out[2]};
}

void SimulatePixels(uint32_t* pixels, int width, int height, int pitch, int rShift, int gShift, int bShift,
                    Vision vision) {
  // With shifts 16, 8 and 0 this is 0xFF000000: only the top byte is carried over unchanged.
  const uint32_t keep = ~((0xFFu << rShift) | (0xFFu << gShift) | (0xFFu << bShift));
  for (int y = 0; y < height; ++y) {
    // pitch counts pixels, not bytes, because the pointer is already to 32-bit values.
    uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      const Rgb seen = Simulate({static_cast<uint8_t>(p >> rShift), static_cast<uint8_t>(p >> gShift),
                                 static_cast<uint8_t>(p >> bShift)},
                                vision);
      row[x] = (p & keep) | (uint32_t(seen.r) << rShift) | (uint32_t(seen.g) << gShift) | (uint32_t(seen.b) << bShift);
    }
  }
}

}  // namespace colourblind
