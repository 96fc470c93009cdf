// A picture resource by path ("Graphics/UI/coin"): an SVG (rasterised at the size it is drawn at)
// or a PNG. Loaded once and shared; its file is read when it is first measured or drawn (a list of
// a folder's pictures costs only their lookups).
#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

namespace eng {

class Sprite {
 public:
  // Cached by path; null (with a logged warning) when no picture exists at the path.
  static std::shared_ptr<Sprite> Load(const std::string& path);
  static void ClearCache();

  const std::string& path() const { return path_; }
  // The file name without folder and extension; sprite lists are searched by it.
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  bool isVector() const { return vector_; }
  // The picture's own size: the SVG's view box, or the PNG's pixels.
  Vec2 nativeSize() const;
  // Nine-slice insets in native units: left, bottom, right, top (from "<name>.slice.json" beside
  // the picture, or zero).
  const std::array<float, 4>& border() const;
  // The raw file, read on first need.
  const std::string& bytes() const;

 private:
  std::string path_, name_, file_;
  bool vector_ = false;
  mutable Vec2 native_{100, 100};
  mutable bool measured_ = false;
  mutable std::array<float, 4> border_{0, 0, 0, 0};
  mutable bool sliceRead_ = false;
  mutable std::string bytes_;
  mutable bool read_ = false;
};

using SpriteRef = std::shared_ptr<Sprite>;

template <>
struct FieldReader<SpriteRef> {
  static void read(SpriteRef& out, const Json& j, LoadContext& c);
};
// A list may name a folder with "Folder/*": every picture in it, sorted by name.
template <>
struct FieldReader<std::vector<SpriteRef>> {
  static void read(std::vector<SpriteRef>& out, const Json& j, LoadContext& c);
};

}  // namespace eng
