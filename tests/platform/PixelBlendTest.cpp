// The game's own blends onto the software renderer's screen give exactly SDL's pixels: a picture
// blended unscaled and a plain colour filled with an alpha, pixel for pixel (in a drawn frame: the
// renderer's tests).
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/PixelBlend.h"

using namespace eng;

namespace {

// A software renderer on a screen of random pixels, as SDL draws onto it.
struct SdlScreen {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  SdlScreen(int w, int h, Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {}
  ~SdlScreen() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void fill(const std::vector<Uint32>& pixels) {
    for (int y = 0; y < surface->h; ++y)
      std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, &pixels[static_cast<size_t>(y) * surface->w],
                  static_cast<size_t>(surface->w) * 4);
  }
  std::vector<Uint32> pixels() const {
    std::vector<Uint32> out(static_cast<size_t>(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * surface->w], static_cast<Uint8*>(surface->pixels) + y * surface->pitch,
                  static_cast<size_t>(surface->w) * 4);
    return out;
  }
};

size_t differingPixels(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace

// Every kind of texel (clear, opaque, in between) over every kind of screen pixel, at widths that
// are and are not a multiple of four pixels, on the renderer's own screen and on a window's.
TEST(PixelBlend, APictureAndAColourBlendAsSdlBlendsThem) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  std::mt19937 random(15);
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    for (int w : {1, 3, 4, 7, 64, 257}) {
      SCOPED_TRACE(SDL_GetPixelFormatName(format));
      SCOPED_TRACE(w);
      const int h = 19;
      SdlScreen sdl(w, h, format);
      std::vector<Uint32> screen(static_cast<size_t>(w) * h), texels(screen.size());
      for (Uint32& p : screen) p = random();
      for (Uint32& p : texels) {
        p = random();
        if (random() % 3 == 0) p &= 0x00ffffffu;  // clear (often with a colour beside a shape)
        if (random() % 3 == 0) p |= 0xff000000u;  // opaque
      }
      SDL_Texture* picture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      ASSERT_NE(picture, nullptr);
      SDL_UpdateTexture(picture, nullptr, texels.data(), w * 4);
      SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
      sdl.fill(screen);
      SDL_RenderCopy(sdl.renderer, picture, nullptr, nullptr);
      SDL_RenderFlush(sdl.renderer);
      std::vector<Uint32> game = screen;
      PixelBlend::over(game.data(), w * 4, texels.data(), w * 4, w, h);
      EXPECT_EQ(differingPixels(game, sdl.pixels()), 0u) << "picture";
      // Tinted (colour, alpha, both), on the renderer's own screen.
      for (int tint = 0; format == SDL_PIXELFORMAT_ARGB8888 && tint < 12; ++tint) {
        const Uint8 r = random(), g = random(), b = random(), a = tint % 3 == 0 ? 255 : random();
        const bool white = tint % 3 == 1;
        SDL_SetTextureColorMod(picture, white ? 255 : r, white ? 255 : g, white ? 255 : b);
        SDL_SetTextureAlphaMod(picture, a);
        sdl.fill(screen);
        SDL_RenderCopy(sdl.renderer, picture, nullptr, nullptr);
        SDL_RenderFlush(sdl.renderer);
        game = screen;
        PixelBlend::overTinted(game.data(), w * 4, texels.data(), w * 4, w, h, white ? 255 : r, white ? 255 : g,
                               white ? 255 : b, a);
        ASSERT_EQ(differingPixels(game, sdl.pixels()), 0u) << "tint " << int(r) << " " << int(g) << " " << int(b) << " " << int(a);
      }
      SDL_DestroyTexture(picture);

      for (int colour = 0; colour < 40; ++colour) {
        const Uint8 r = random(), g = random(), b = random(), a = colour == 0 ? 1 : colour == 1 ? 254 : 1 + random() % 254;
        sdl.fill(screen);
        SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl.renderer, r, g, b, a);
        SDL_RenderFillRect(sdl.renderer, nullptr);
        SDL_RenderFlush(sdl.renderer);
        game = screen;
        PixelBlend::fill(game.data(), w * 4, w, h, r, g, b, a, format == SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(differingPixels(game, sdl.pixels()), 0u) << "colour " << int(r) << " " << int(g) << " " << int(b) << " " << int(a);
      }
    }
  }
}
