// Simulated colour vision deficiency: the colour a person with full deuteranopia or protanopia
// sees for an sRGB colour, by the matrices of Machado, Oliveira and Fernandes (2009, severity 1)
// applied to linear RGB.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace colourblind {

enum class Vision { DEUTERANOPIA, PROTANOPIA };

using Matrix = std::array<std::array<double, 3>, 3>;

const Matrix& MatrixOf(Vision vision);
const char* NameOf(Vision vision);

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// One sRGB colour as seen with the deficiency.
Rgb Simulate(Rgb colour, Vision vision);

// Every pixel of a 32-bit picture in place; `rShift`, `gShift`, `bShift` are the bit positions of the
// channels in a pixel (alpha and padding are kept).
void SimulatePixels(uint32_t* pixels, int width, int height, int pitchInPixels, int rShift, int gShift, int bShift,
                    Vision vision);

}  // namespace colourblind
