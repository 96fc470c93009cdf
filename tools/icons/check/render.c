// Rasterises SVG files with SDL_image (nanosvg), the renderer the game uses: render W H in.svg out.png ...
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  if (argc < 5) { fprintf(stderr, "usage\n"); return 2; }
  int w = atoi(argv[1]), h = atoi(argv[2]);
  int rc = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    SDL_RWops* rw = SDL_RWFromFile(argv[i], "rb");
    if (!rw) { fprintf(stderr, "open %s\n", argv[i]); rc = 1; continue; }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) { fprintf(stderr, "load %s: %s\n", argv[i], IMG_GetError()); rc = 1; continue; }
    IMG_SavePNG(s, argv[i + 1]);
    SDL_FreeSurface(s);
  }
  return rc;
}
