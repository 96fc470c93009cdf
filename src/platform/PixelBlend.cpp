// Blends on the software renderer's screen with SDL's sums, four pixels at a time with SSE2.
#include "platform/PixelBlend.h"

// NINEFOLD_PLAIN_BLENDS builds the one-at-a-time sums only (to check them on a machine with SSE2).
#if defined(__SSE2__) && !defined(NINEFOLD_PLAIN_BLENDS)
#define NINEFOLD_SSE2_BLENDS 1
#include <emmintrin.h>
#endif

namespace eng {
namespace {

// SDL's per-pixel alpha blend of one pixel: each colour channel weighs the picture by its alpha
// and the screen by the rest, each product shifted down on its own; the screen's alpha takes the
// picture's (times 255, shifted) and its own weighed the same way.
inline Uint32 overOne(Uint32 s, Uint32 d) {
  const Uint32 a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const Uint32 rest = 255 - a;
  const Uint32 rb = (((s & 0xff00ffu) * a >> 8) & 0xff00ffu) + (((d & 0xff00ffu) * rest >> 8) & 0xff00ffu);
  const Uint32 g = (((s & 0xff00u) * a >> 8) & 0xff00u) + (((d & 0xff00u) * rest >> 8) & 0xff00u);
  const Uint32 alpha = ((a * 255) >> 8) + (((d >> 24) * rest) >> 8);
  return (alpha << 24) | rb | g;
}

// SDL's blended fill of one pixel: the colour premultiplied by its alpha, added to the screen's
// channels (alpha included) weighed by the rest, each divided by 255 and rounded down.
inline Uint32 fillOne(Uint32 d, Uint32 rest, const Uint32 add[4]) {
  const Uint32 b = (d & 0xff) * rest / 255 + add[0], g = ((d >> 8) & 0xff) * rest / 255 + add[1];
  const Uint32 r = ((d >> 16) & 0xff) * rest / 255 + add[2], a = (d >> 24) * rest / 255 + add[3];
  return (a << 24) | (r << 16) | (g << 8) | b;
}

inline Uint32 overTintedOne(Uint32 s, Uint32 d, const Uint32 mod[4]) {
  Uint32 c[4], out = 0;
  for (int k = 0; k < 4; ++k) c[k] = ((s >> (8 * k)) & 0xff) * mod[k] / 255;
  const Uint32 a = c[3];
  for (int k = 0; k < 3; ++k)
    if (a < 255) c[k] = c[k] * a / 255;
  for (int k = 0; k < 4; ++k) out |= (c[k] + (255 - a) * ((d >> (8 * k)) & 0xff) / 255) << (8 * k);
  return out;
}

#if defined(NINEFOLD_SSE2_BLENDS)
// Two pixels (their channels widened to 16 bits) blended, each by its own alpha.
inline __m128i overTwo(__m128i s, __m128i d) {
  // Each pixel's alpha in all four of its lanes; its alpha lane weighs the picture by 255.
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
  const __m128i alphaLane = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
  const __m128i weight = _mm_or_si128(alpha, alphaLane);
  const __m128i rest = _mm_xor_si128(alpha, _mm_set1_epi16(0xff));
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, weight), 8), _mm_srli_epi16(_mm_mullo_epi16(d, rest), 8));
}

inline __m128i overFour(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const __m128i a = _mm_and_si128(s, alphaMask);
  const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, alphaMask);
  __m128i out = _mm_packus_epi16(overTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                 overTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
  out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
  return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}

// x / 255 rounded down for 16-bit x up to 255 * 255.
inline __m128i div255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7); }
#endif

}  // namespace

void PixelBlend::over(Uint32* dst, int dstPitch, const Uint32* src, int srcPitch, int w, int h) {
  for (int y = 0; y < h; ++y) {
    Uint32* d = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(dst) + static_cast<size_t>(y) * dstPitch);
    const Uint32* s = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(src) + static_cast<size_t>(y) * srcPitch);
    int x = 0;
#if defined(NINEFOLD_SSE2_BLENDS)
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= w; x += 4) {
      const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      const __m128i a = _mm_and_si128(sp, alphaMask);
      // Four clear texels (a picture's clear surround) leave the screen as it is; otherwise the
      // sums take every kind at once (testing for opaque runs too mispredicts at soft edges).
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xffff) continue;
      const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), overFour(sp, dp));
    }
#endif
    for (; x < w; ++x) d[x] = overOne(s[x], d[x]);
  }
}

void PixelBlend::overTinted(Uint32* dst, int dstPitch, const Uint32* src, int srcPitch, int w, int h, Uint8 r, Uint8 g,
                            Uint8 b, Uint8 a) {
  const Uint32 mod[4] = {b, g, r, a};
#if defined(NINEFOLD_SSE2_BLENDS)
  const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(0xff);
  const __m128i modLanes = _mm_set_epi16(a, r, g, b, a, r, g, b);
  const __m128i alphaLane = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  // Two pixels: tinted, premultiplied by their alpha (times 255 in the alpha lane, which keeps it),
  // the screen weighed by the rest; every product divided by 255 on its own.
  auto two = [&](__m128i s, __m128i d) {
    const __m128i tinted = div255(_mm_mullo_epi16(s, modLanes));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, 0xff), 0xff);
    const __m128i weighed = div255(_mm_mullo_epi16(tinted, _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaLane)));
    return _mm_add_epi16(weighed, div255(_mm_mullo_epi16(d, _mm_xor_si128(alpha, ff))));
  };
#endif
  for (int y = 0; y < h; ++y) {
    Uint32* d = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(dst) + static_cast<size_t>(y) * dstPitch);
    const Uint32* s = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(src) + static_cast<size_t>(y) * srcPitch);
    int x = 0;
#if defined(NINEFOLD_SSE2_BLENDS)
    for (; x + 4 <= w; x += 4) {
      const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                       _mm_packus_epi16(two(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                                        two(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero))));
    }
#endif
    for (; x < w; ++x) d[x] = overTintedOne(s[x], d[x], mod);
  }
}

void PixelBlend::fill(Uint32* dst, int dstPitch, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a, bool screenAlpha) {
  const Uint32 rest = 255u - a, kept = screenAlpha ? 0xffffffffu : 0x00ffffffu;
  const Uint32 add[4] = {Uint32(b) * a / 255, Uint32(g) * a / 255, Uint32(r) * a / 255, a};
#if defined(NINEFOLD_SSE2_BLENDS)
  const __m128i zero = _mm_setzero_si128();
  const __m128i restLanes = _mm_set1_epi16(static_cast<short>(rest));
  const __m128i addLanes = _mm_set_epi16(static_cast<short>(add[3]), static_cast<short>(add[2]), static_cast<short>(add[1]),
                                         static_cast<short>(add[0]), static_cast<short>(add[3]), static_cast<short>(add[2]),
                                         static_cast<short>(add[1]), static_cast<short>(add[0]));
  const __m128i keptLanes = _mm_set1_epi32(static_cast<int>(kept));
#endif
  for (int y = 0; y < h; ++y) {
    Uint32* d = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(dst) + static_cast<size_t>(y) * dstPitch);
    int x = 0;
#if defined(NINEFOLD_SSE2_BLENDS)
    for (; x + 4 <= w; x += 4) {
      const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
      const __m128i lo = _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dp, zero), restLanes)), addLanes);
      const __m128i hi = _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dp, zero), restLanes)), addLanes);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(_mm_packus_epi16(lo, hi), keptLanes));
    }
#endif
    for (; x < w; ++x) d[x] = fillOne(d[x], rest, add) & kept;
  }
}

}  // namespace eng
