// colour_blind: writes a PNG as seen with deuteranopia and with protanopia, and optionally one
// picture of the three side by side (normal, deuteranopia, protanopia) for looking at.
// Usage: colour_blind IN.png OUT_PREFIX [--side-by-side]
//   writes OUT_PREFIX_deuteranopia.png, OUT_PREFIX_protanopia.png (and OUT_PREFIX_compare.png)
#include <SDL.h>
#include <SDL_image.h>

#include <iostream>
#include <string>

#include "ColourBlind.h"

using colourblind::Vision;

namespace {

// Decodes a picture, brings it to one 32-bit format, and for each deficiency recolours a fresh
// copy and saves it. An optional sheet three pictures wide collects the normal picture and both
// copies as they are made. simulated hands its caller a new surface to free and leaves its source
// unchanged, so both versions start from the same pixels.
SDL_Surface* simulated(SDL_Surface* source, Vision vision) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  // SDL gives the pitch in bytes, hence the division by 4. The shifts 16, 8 and 0 are where
  // ARGB8888 holds red, green and blue.
  colourblind::SimulatePixels(static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, 16, 8, 0, vision);
  SDL_UnlockSurface(s);
  return s;
}

bool save(SDL_Surface* s, const std::string& path) {
  if (IMG_SavePNG(s, path.c_str()) != 0) {
    std::cerr << "colour_blind: cannot write " << path << ": " << IMG_GetError() << "\n";
    return false;
  }
  std::cout << path << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, so argv[1] is read only when it exists.
  if (argc < 3 || std::string(argv[1]) == "--help") {
    std::cerr << "Usage: colour_blind IN.png OUT_PREFIX [--side-by-side]\n"
                 "  writes OUT_PREFIX_deuteranopia.png and OUT_PREFIX_protanopia.png (Machado 2009, severity 1);\n"
                 "  --side-by-side also writes OUT_PREFIX_compare.png: normal, deuteranopia, protanopia\n";
    return argc < 3 ? 2 : 0;
  }
  const std::string prefix = argv[2];
  const bool compare = argc > 3 && std::string(argv[3]) == "--side-by-side";
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::cerr << "colour_blind: cannot read " << argv[1] << ": " << IMG_GetError() << "\n";
    return 1;
  }
  SDL_Surface* source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!source) return 1;
  int status = 0;
  // Stays null when no comparison was asked for; the later steps test the pointer rather than the
  // option.
  SDL_Surface* sheet =
      compare ? SDL_CreateRGBSurfaceWithFormat(0, source->w * 3, source->h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (sheet) {
    // Without this, SDL would blend transparent pixels into the empty sheet instead of copying
    // their colour and alpha as they are.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_Rect at{0, 0, source->w, source->h};
    SDL_BlitSurface(source, nullptr, sheet, &at);
  }
  int column = 1;
  for (Vision v : {Vision::DEUTERANOPIA, Vision::PROTANOPIA}) {
    SDL_Surface* s = simulated(source, v);
    // A failure is only remembered in status, so the other picture is still attempted.
    if (!s || !save(s, prefix + "_" + colourblind::NameOf(v) + ".png")) status = 1;
    if (s && sheet) {
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      // Column 0 holds the normal picture; at a width of 100 the copies land at x = 100 and 200.
      SDL_Rect at{source->w * column, 0, source->w, source->h};
      SDL_BlitSurface(s, nullptr, sheet, &at);
    }
    ++column;
    SDL_FreeSurface(s);
  }
  if (sheet && !save(sheet, prefix + "_compare.png")) status = 1;
  SDL_FreeSurface(sheet);
  SDL_FreeSurface(source);
  return status;
}
