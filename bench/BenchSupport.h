// Helpers shared by the benchmark programs.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace bench {

// Writes a full-screen picture (a plain gradient, as a game's backdrop) as a PNG for the floors.
inline bool writeBackdropPng(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) row[x] = 0xff000000u | ((x * 200 / w) << 16) | ((y * 200 / h) << 8) | 90;
  }
  SDL_UnlockSurface(s);
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace bench
