// Blends on the software renderer's screen (ARGB8888 or a window's XRGB8888), four pixels at a time
// where the processor has the instructions for it (SSE2; elsewhere one at a time), giving exactly
// the pixels SDL's own blends of the same picture give.
#pragma once
#include <SDL_stdinc.h>

namespace eng {

struct PixelBlend {
  // A picture with an alpha of its own over the screen, unscaled and untinted: as SDL's copy
  // blends it (a clear texel leaves the screen, an opaque one replaces it, the rest weighs both).
  static void over(Uint32* dst, int dstPitch, const Uint32* src, int srcPitch, int w, int h);
  // The same with a tint (colour and alpha multiplied in), as SDL's copy of a tinted picture
  // blends it: the tinted colour weighed by its alpha, the screen by the rest, each divided by 255.
  static void overTinted(Uint32* dst, int dstPitch, const Uint32* src, int srcPitch, int w, int h, Uint8 r, Uint8 g,
                         Uint8 b, Uint8 a);
  // A plain colour with an alpha over the screen, as SDL's blended fill of a rectangle; a screen
  // without an alpha of its own (a window's, XRGB8888) has its top byte cleared, as SDL leaves it.
  static void fill(Uint32* dst, int dstPitch, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a, bool screenAlpha = true);
};

}  // namespace eng
