// The floor for the start-up benchmark: the least a program on the same libraries does before it
// shows a first frame - opens a window, starts SDL_ttf and SDL_image, opens one font, loads one
// PNG, draws both and presents the frame, then says so on stderr and exits.
// Usage: bench_bare_start WIDTH HEIGHT FONT_FILE PNG_FILE
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_bare_start WIDTH HEIGHT FONT_FILE PNG_FILE\n");
    return 2;
  }
  int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) return 1;
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  TTF_Font* font = TTF_OpenFont(argv[3], h / 24);
  SDL_Surface* picture = IMG_Load(argv[4]);
  if (!r || !font || !picture) return 1;
  SDL_Surface* label = TTF_RenderUTF8_Blended(font, "Play", {255, 255, 255, 255});
  SDL_Texture* backdrop = SDL_CreateTextureFromSurface(r, picture);
  SDL_Texture* text = label ? SDL_CreateTextureFromSurface(r, label) : nullptr;
  if (!backdrop || !text) return 1;
  SDL_Rect at{(w - label->w) / 2, (h - label->h) / 2, label->w, label->h};
  SDL_RenderCopy(r, backdrop, nullptr, nullptr);
  SDL_RenderCopy(r, text, nullptr, &at);
  SDL_RenderPresent(r);
  std::fprintf(stderr, "[info] first frame drawn\n");
  SDL_DestroyTexture(text);
  SDL_DestroyTexture(backdrop);
  SDL_FreeSurface(label);
  SDL_FreeSurface(picture);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return 0;
}
