// Picture resources: file lookup, native size, nine-slice insets and the scene-field readers.
#include "platform/Sprite.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace eng {
namespace {
// Built on first use, so a call made during static initialisation is fine. A null entry records a
// path with no picture: the lookup and its warning are not repeated until ClearCache.
std::map<std::string, SpriteRef>& cache() {
  static std::map<std::string, SpriteRef> c;
  return c;
}
// "Folder/*" lists, read for every card made.
std::map<std::string, std::vector<SpriteRef>>& folders() {
  static std::map<std::string, std::vector<SpriteRef>> f;
  return f;
}
// A file that can't be opened gives an empty string, which svgSize and pngSize both measure as 100
// by 100.
std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// The numbers of an attribute such as viewBox="0 0 120 80" or width='96' (the first one found
// from `from`), as the regular expressions of an SVG reader would take them.
std::vector<float> attributeNumbers(const std::string& text, const std::string& name, size_t from, size_t to,
                                    size_t want, bool spaceBefore = false) {
  // `to` bounds only where the name starts. A match that turns out not to be an attribute (no "=",
  // no quote) moves the search to the next occurrence.
  for (size_t at = text.find(name, from); at != std::string::npos && at < to; at = text.find(name, at + 1)) {
    // Keeps "stroke-width" from being taken for "width".
    if (spaceBefore && (at == 0 || !std::isspace(static_cast<unsigned char>(text[at - 1])))) continue;
    size_t i = at + name.size();
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;
    char quote = text[i++];
    size_t end = text.find(quote, i);
    if (end == std::string::npos) return {};
    std::vector<float> out;
    const char* p = text.c_str() + i;
    const char* stop = text.c_str() + end;
    // Blanks and commas both separate numbers, so "0 0 120 80" and "0,0,120,80" give the same
    // four. Text after a number is no obstacle: "96px" with want 1 gives 96.
    while (p < stop && out.size() < want) {
      while (p < stop && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
      char* next = nullptr;
      float v = std::strtof(p, &next);
      if (next == p || next > stop) break;
      out.push_back(v);
      p = next;
    }
    return out;
  }
  return {};
}

// The view box wins: "0 0 120 80" measures 120 by 80. With fewer than four numbers there, width
// and height are read from the <svg> tag alone, so a child shape's width is not picked up; each
// one missing stays 100.
Vec2 svgSize(const std::string& text) {
  if (auto box = attributeNumbers(text, "viewBox", 0, std::string::npos, 4); box.size() == 4) return {box[2], box[3]};
  Vec2 s{100, 100};
  size_t svg = text.find("<svg");
  if (svg == std::string::npos) return s;
  size_t close = text.find('>', svg);
  if (auto w = attributeNumbers(text, "width", svg, close, 1, true); !w.empty()) s.x = w[0];
  if (auto h = attributeNumbers(text, "height", svg, close, 1, true); !h.empty()) s.y = h[0];
  return s;
}
// A PNG starts with an 8-byte signature, then the header chunk's length and type (4 bytes each),
// so width sits at byte 16 and height at 20, both big-endian. That is why 24 bytes are enough.
// Bytes 0, 0, 1, 0 read as 256.
Vec2 pngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {100, 100};
  auto be32 = [&](size_t o) {
    // Without the cast through unsigned char, a byte of 128 or more could be sign-extended and
    // fill the higher bits with ones.
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[o])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[o + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[o + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[o + 3]));
  };
  return {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
}
}  // namespace

SpriteRef Sprite::Load(const std::string& path) {
  if (path.empty()) return nullptr;
  // A hit may be a remembered null.
  if (auto it = cache().find(path); it != cache().end()) return it->second;
  std::string file = Resources::FindFile(path, {".svg", ".png"});
  if (file.empty()) {
    Log::Warning("picture not found: " + path);
    cache()[path] = nullptr;
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->path_ = path;
  s->file_ = file;
  s->name_ = std::filesystem::path(file).stem().string();
  // Decides which of svgSize and pngSize nativeSize uses.
  s->vector_ = std::filesystem::path(file).extension() == ".svg";
  cache()[path] = s;
  return s;
}

Vec2 Sprite::nativeSize() const {
  if (!measured_) {
    const std::string& b = bytes();
    native_ = vector_ ? svgSize(b) : pngSize(b);
    measured_ = true;
  }
  return native_;
}

const std::array<float, 4>& Sprite::border() const {
  if (!sliceRead_) {
    // Set before the read, so a missing or malformed slice file is tried once and the insets stay
    // zero.
    sliceRead_ = true;
    if (auto slice = Resources::LoadText(path_ + ".slice")) {
      // Parsed without exceptions and with comments allowed; bad JSON comes back as a non-object
      // and ends in the warning below.
      auto j = nlohmann::json::parse(*slice, nullptr, false, true);
      if (j.is_object() && j.contains("border") && j["border"].is_array() && j["border"].size() == 4)
        for (int i = 0; i < 4; ++i) border_[i] = j["border"][i].get<float>();
      else
        Log::Warning(path_ + ".slice.json needs \"border\": [left, bottom, right, top]");
    }
  }
  return border_;
}

// Both maps go together, since a folder list left behind would keep handing out the old sprites.
// Sprites still held through a SpriteRef live on, and a later Load of their path makes a new
// object.
void Sprite::ClearCache() {
  cache().clear();
  folders().clear();
}

const std::string& Sprite::bytes() const {
  // A flag rather than a test for emptiness, so an empty file is not read again on each call.
  if (!read_) {
    bytes_ = readFile(file_);
    read_ = true;
  }
  return bytes_;
}

// Null clears the field; a value of the wrong type is reported and leaves `out` as it was.
void FieldReader<SpriteRef>::read(SpriteRef& out, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) {
    c.error("expected a picture path, found " + j.dump());
    return;
  }
  out = Sprite::Load(j.get<std::string>());
  if (!out) c.error("no picture at " + j.get<std::string>());
}

void FieldReader<std::vector<SpriteRef>>::read(std::vector<SpriteRef>& out, const Json& j, LoadContext& c) {
  out.clear();
  auto add = [&](const std::string& p) {
    if (p.size() > 2 && p.compare(p.size() - 2, 2, "/*") == 0) {
      auto it = folders().find(p);
      if (it == folders().end()) {
        std::vector<SpriteRef> list;
        for (auto& r : Resources::ListFolder(p.substr(0, p.size() - 2), {".svg", ".png"})) list.push_back(Sprite::Load(r));
        it = folders().emplace(p, std::move(list)).first;
      }
      out.insert(out.end(), it->second.begin(), it->second.end());
      return;
    }
    SpriteRef s = Sprite::Load(p);
    // An empty path takes its slot without an error.
    if (!s && !p.empty()) c.error("no picture at " + p);
    out.push_back(s);  // an empty entry keeps the list's indexes
  };
  if (j.is_string()) {
    add(j.get<std::string>());
    return;
  }
  if (!j.is_array()) {
    c.error("expected a list of picture paths");
    return;
  }
  for (auto& e : j) {
    if (e.is_null())
      out.push_back(nullptr);
    else if (e.is_string())
      add(e.get<std::string>());
    else
      c.error("expected a picture path, found " + e.dump());
  }
}

}  // namespace eng
