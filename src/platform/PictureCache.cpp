// The picture raster cache: entry files named by a hash of the picture, its size and the build,
// holding a header and the raw pixels with their checksum.
#include "platform/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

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

struct Usage {
  uint64_t limit = PictureCache::DEFAULT_LIMIT;
  bool counted = false;  // `bytes` holds the folder's entries (counted at the first entry kept)
  uint64_t bytes = 0;
};
Usage& usage() {
  static Usage u;
  return u;
}

// Entries with the time each was last used (written or read back), oldest first.
std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> entries(uint64_t& total) {
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> list;
  total = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder(), ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".raster") continue;
    std::error_code e1, e2;
    uint64_t size = it->file_size(e1);
    auto when = it->last_write_time(e2);
    if (e1 || e2) continue;
    total += size;
    list.push_back({when, it->path()});
  }
  std::sort(list.begin(), list.end());
  return list;
}

// Counts what a new entry adds; past the limit, the entries used longest ago go until a quarter of
// the limit is free again.
void account(uint64_t added) {
  Usage& u = usage();
  if (!u.counted) {
    entries(u.bytes);
    u.counted = true;
  } else {
    u.bytes += added;
  }
  if (u.bytes <= u.limit) return;
  auto list = entries(u.bytes);
  for (auto& [when, file] : list) {
    if (u.bytes <= u.limit / 4 * 3) break;
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::remove(file, ec)) continue;
    u.bytes -= std::min(u.bytes, size);
  }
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

uint64_t pixelHash(const uint8_t* pixels, int w, int h, int pitch) {
  uint64_t hash = 0x9e3779b97f4a7c15ull;
  for (int y = 0; y < h; ++y) hash = hashBytes(pixels + static_cast<size_t>(y) * pitch, w * 4u, hash);
  return hash;
}

}  // namespace

void PictureCache::SetFolder(const std::string& f) {
  folder() = f;
  usage().counted = false;
}

void PictureCache::SetLimit(uint64_t bytes) { usage().limit = bytes; }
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
  SDL_Surface* s = nullptr;
  bool found = Read(bytes, w, h, [&s](int rw, int rh, int& pitch) -> uint8_t* {
    s = SDL_CreateRGBSurfaceWithFormat(0, rw, rh, 32, FORMAT);
    if (!s) return nullptr;
    pitch = s->pitch;
    return static_cast<uint8_t*>(s->pixels);
  });
  if (found) return s;
  if (s) SDL_FreeSurface(s);
  return nullptr;
}

bool PictureCache::Read(const std::string& bytes, int w, int h, const Destination& into) {
  if (folder().empty() || static_cast<long>(w) * h < MIN_PIXELS) return false;
  std::string file = EntryFile(bytes, w, h);
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  // Unbuffered: the pixels are read in one go straight to where they belong.
  std::setvbuf(in, nullptr, _IONBF, 0);
  Header hd{};
  bool good = std::fread(&hd, sizeof hd, 1, in) == 1 && std::memcmp(hd.magic, MAGIC, sizeof MAGIC) == 0 &&
              hd.version == LAYOUT_VERSION && hd.w == static_cast<uint32_t>(w) && hd.h == static_cast<uint32_t>(h) &&
              hd.rw > 0 && hd.rh > 0 && hd.rw <= 8192 && hd.rh <= 8192 &&
              hd.picture == hashBytes(bytes.data(), bytes.size()) && hd.build == buildId();
  const int rw = static_cast<int>(hd.rw), rh = static_cast<int>(hd.rh);
  int pitch = 0;
  uint8_t* pixels = good ? into(rw, rh, pitch) : nullptr;
  good = good && pixels && pitch >= rw * 4;
  if (good && pitch == rw * 4) {
    good = std::fread(pixels, static_cast<size_t>(pitch) * rh, 1, in) == 1;
  } else {
    for (int y = 0; y < rh && good; ++y)
      good = std::fread(pixels + static_cast<size_t>(y) * pitch, 4, rw, in) == static_cast<size_t>(rw);
  }
  good = good && std::fgetc(in) == EOF && pixelHash(pixels, rw, rh, pitch) == hd.pixels;
  std::fclose(in);
  if (good) {
    // Used now: the entries used longest ago are the first to go.
    std::error_code ec;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
    return true;
  }
  // Stale or damaged: drawn again by the caller and kept anew.
  std::error_code ec;
  std::filesystem::remove(file, ec);
  Log::Info("picture cache: dropped " + file);
  return false;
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
  hd.pixels = pixelHash(static_cast<const uint8_t*>(s->pixels), s->w, s->h, s->pitch);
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
  } else {
    account(sizeof hd + static_cast<uint64_t>(s->w) * s->h * 4);
  }
  if (s != raster) SDL_FreeSurface(s);
}

}  // namespace eng
