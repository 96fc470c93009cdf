// Rasters of large vector pictures kept on disk between runs, so that a start does not draw the
// same backdrop again: one file per picture, size and build, checked before it is used (a stale or
// damaged entry is drawn again and replaced, never shown). The folder is kept under a limit: past
// it, the entries used longest ago go (pictures caught mid-animation, other builds' entries).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct SDL_Surface;

namespace eng {

class PictureCache {
 public:
  // Rasters at least this many pixels are kept.
  static constexpr int MIN_PIXELS = 64 * 64;

  // The folder entries live in; empty (the default) keeps nothing on disk.
  static void SetFolder(const std::string& folder);
  static const std::string& Folder();
  // The most bytes of entries the folder holds.
  static constexpr uint64_t DEFAULT_LIMIT = 64ull << 20;
  static void SetLimit(uint64_t bytes);

  // The raster made from a picture (its file's bytes) for a request of w x h pixels, if a sound
  // entry is kept; the caller frees it. Null when there is none, or when it does not match (it is
  // removed then).
  static SDL_Surface* Find(const std::string& pictureBytes, int w, int h);
  // Where a raster's rows go: given its size, the first row's pixels (32-bit ARGB8888) and the
  // distance between rows; null to give up.
  using Destination = std::function<uint8_t*(int w, int h, int& pitch)>;
  // The same, read straight into pixels the caller provides (a texture's): false when there is no
  // sound entry, and then what was read into them must not be shown.
  static bool Read(const std::string& pictureBytes, int w, int h, const Destination& into);
  // Keeps the raster made for that request (32-bit pixels of any layout).
  static void Keep(const std::string& pictureBytes, int w, int h, SDL_Surface* raster);
  // The file an entry has (or would have).
  static std::string EntryFile(const std::string& pictureBytes, int w, int h);
};

}  // namespace eng
