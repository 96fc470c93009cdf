// Helpers shared by the benchmark programs.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <string>

namespace bench {

// The floors' plain board: who holds each of the nine tiles (-1: nobody) and the health left.
struct Piece {
  int owner = -1, hp = 0;
};
using PlainBoard = std::array<Piece, 9>;
// The eight neighbours of a tile, in the order of a card's damage values.
constexpr int DX[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, DY[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// Calls `f(neighbour, direction)` for each held neighbour of `tile`.
template <class Board, class F>
inline void forEachHeldNeighbour(Board& board, int tile, F f) {
  int x = tile % 3, y = tile / 3;
  for (int d = 0; d < 8; ++d) {
    int nx = x + DX[d], ny = y + DY[d];
    if (nx < 0 || nx > 2 || ny < 0 || ny > 2) continue;
    auto& p = board[nx + 3 * ny];
    if (p.owner >= 0) f(p, d);
  }
}

// The plain weighing of `side` placing a card with these eight damage values on `tile`: the other
// side's cards hit (a kill counts ten more), its own cards' hits taken off.
template <class Damage>
inline int plainWeight(const PlainBoard& board, int tile, const Damage& damage, int side) {
  int score = 0;
  forEachHeldNeighbour(board, tile, [&](const Piece& p, int d) {
    int hit = damage[d];
    score += p.owner != side ? (hit >= p.hp ? 10 + hit : hit) : -hit;
  });
  return score;
}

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
