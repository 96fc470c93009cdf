// The picture raster cache: entry files named by a hash of the picture, its size and the build,
// holding a header and the raw pixels with their checksum.
#include "platform/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Log.h"

namespace eng {
namespace {

constexpr char MAGIC[8] = {'N', 'F', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr Uint32 FORMAT = SDL_PIXELFORMAT_ARGB8888;
constexpr uint32_t LAYOUT_VERSION = 1;

struct Header {
  char magic[8];
  uint32_t version;
  uint32_t w, h;      // the request
  uint32_t rw, rh;    // the raster (a picture fits inside the request keeping its shape)
  uint64_t picture;  // hash of the picture file
  uint64_t build;    // the picture library and this layout
  uint64_t pixels;   // hash of the pixels that follow
};

std::string& folder() {
  static std::string f;
  return f;
}

// A fast 64-bit hash (eight bytes a step), plenty to tell a damaged or foreign entry.
uint64_t hashBytes(const void* data, size_t n, uint64_t h = 0x9e3779b97f4a7c15ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t words = n / 8;
  for (size_t i = 0; i < words; ++i) {
    uint64_t w;
    std::memcpy(&w, p + i * 8, 8);
    h = (h ^ w) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  for (size_t i = words * 8; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h ^ n;
}

uint64_t buildId() {
  const SDL_version* v = IMG_Linked_Version();
  char text[64];
  std::snprintf(text, sizeof text, "SDL_image %d.%d.%d layout %u", v->major, v->minor, v->patch, LAYOUT_VERSION);
  return hashBytes(text, std::strlen(text));
}

uint64_t pixelHash(const SDL_Surface* s) {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  for (int y = 0; y < s->h; ++y)
    h = hashBytes(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4u, h);
  return h;
}

}  // namespace

void PictureCache::SetFolder(const std::string& f) { folder() = f; }
const std::string& PictureCache::Folder() { return folder(); }

std::string PictureCache::EntryFile(const std::string& bytes, int w, int h) {
  if (folder().empty()) return {};
  uint64_t key = hashBytes(bytes.data(), bytes.size());
  uint32_t size[2] = {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
  key = hashBytes(size, sizeof size, key ^ buildId());
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
  return (std::filesystem::path(folder()) / name).string();
}

SDL_Surface* PictureCache::Find(const std::string& bytes, int w, int h) {
  if (folder().empty() || static_cast<long>(w) * h < MIN_PIXELS) return nullptr;
  std::string file = EntryFile(bytes, w, h);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return nullptr;
  Header hd{};
  SDL_Surface* s = nullptr;
  bool good = std::fread(&hd, sizeof hd, 1, in) == 1 && std::memcmp(hd.magic, MAGIC, sizeof MAGIC) == 0 &&
              hd.version == LAYOUT_VERSION && hd.w == static_cast<uint32_t>(w) && hd.h == static_cast<uint32_t>(h) &&
              hd.rw > 0 && hd.rh > 0 && hd.rw <= 8192 && hd.rh <= 8192 &&
              hd.picture == hashBytes(bytes.data(), bytes.size()) && hd.build == buildId();
  if (good) s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(hd.rw), static_cast<int>(hd.rh), 32, FORMAT);
  if (s) {
    for (int y = 0; y < s->h && good; ++y)
      good = std::fread(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch, 4, s->w, in) ==
             static_cast<size_t>(s->w);
    good = good && std::fgetc(in) == EOF && pixelHash(s) == hd.pixels;
  }
  std::fclose(in);
  if (good) return s;
  if (s) SDL_FreeSurface(s);
  // Stale or damaged: drawn again by the caller and kept anew.
  std::error_code ec;
  std::filesystem::remove(file, ec);
  Log::Info("picture cache: dropped " + file);
  return nullptr;
}

void PictureCache::Keep(const std::string& bytes, int w, int h, SDL_Surface* raster) {
  if (folder().empty() || !raster || static_cast<long>(w) * h < MIN_PIXELS) return;
  SDL_Surface* s = raster->format->format == FORMAT ? raster : SDL_ConvertSurfaceFormat(raster, FORMAT, 0);
  if (!s) return;
  std::error_code ec;
  std::filesystem::create_directories(folder(), ec);
  std::string file = EntryFile(bytes, w, h);
  // Written aside and renamed, so that a kill mid-write never leaves half an entry under the name.
  std::string temp = file + ".tmp" + std::to_string(getpid());
  Header hd{};
  std::memcpy(hd.magic, MAGIC, sizeof MAGIC);
  hd.version = LAYOUT_VERSION;
  hd.w = static_cast<uint32_t>(w);
  hd.h = static_cast<uint32_t>(h);
  hd.rw = static_cast<uint32_t>(s->w);
  hd.rh = static_cast<uint32_t>(s->h);
  hd.picture = hashBytes(bytes.data(), bytes.size());
  hd.build = buildId();
  hd.pixels = pixelHash(s);
  bool ok = false;
  if (std::FILE* out = std::fopen(temp.c_str(), "wb")) {
    ok = std::fwrite(&hd, sizeof hd, 1, out) == 1;
    for (int y = 0; y < s->h && ok; ++y)
      ok = std::fwrite(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch, 4, s->w, out) ==
           static_cast<size_t>(s->w);
    ok = std::fclose(out) == 0 && ok;
  }
  if (ok) std::filesystem::rename(temp, file, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    Log::Warning("picture cache: could not keep " + file);
  }
  if (s != raster) SDL_FreeSurface(s);
}

}  // namespace eng
