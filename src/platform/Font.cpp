// Font manifest, SDL_ttf faces (one per font and pixel size, a few at a time) and measuring. Each
// font file is read into memory once and its faces open from there: a face reads its file glyph by
// glyph, and from disk every glyph cost a seek and a read.
#include "platform/Font.h"

#include <SDL_ttf.h>

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Utf8.h"

namespace eng {
namespace {
// Measuring happens at one size and scales: text widths grow in proportion with light hinting.
constexpr int MEASURE_SIZE = 64;

// Faces open at once per font: texts are drawn at a handful of sizes, and a text that is being
// scaled by an animation keeps its texture instead of asking for a size every frame.
constexpr size_t FACES_PER_FONT = 6;

struct Face {
  TTF_Font* font = nullptr;
  int px = 0;
  int outline = 0;
  uint64_t lastUse = 0;
};
struct FontState {
  bool init = false;
  bool manifestRead = false;
  std::map<std::string, std::string> manifest;
  std::map<std::string, std::string> files;
  // The contents of each font file opened, shared by its faces (kept until the cache is cleared,
  // after every face that reads them has been closed).
  std::map<std::string, std::vector<char>> contents;
  std::map<std::string, uint64_t> hashes;  // of `contents`, worked out when first asked for
  // One face per font and pixel size; the outline is set on it for the pass that needs it.
  std::map<std::string, std::vector<Face>> faces;
  uint64_t uses = 0;
  uint64_t generation = 0;
  std::map<std::string, bool> warned;
};
FontState& S() {
  static FontState s;
  return s;
}
bool ensureInit() {
  auto& s = S();
  if (!s.init) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      Log::Error(std::string("the font library could not start: ") + TTF_GetError());
      return false;
    }
    s.init = true;
  }
  return true;
}
void readManifest() {
  auto& s = S();
  if (s.manifestRead) return;
  s.manifestRead = true;
  auto text = Resources::LoadText("Fonts/fonts.json");
  if (!text) return;
  auto j = nlohmann::json::parse(*text, nullptr, false, true);
  if (!j.is_object()) {
    Log::Error("Fonts/fonts.json is not a JSON object");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_string()) s.manifest[it.key()] = it.value().get<std::string>();
}
// A face at a size, reading the font file from memory; null when the file cannot be read or is
// not a font.
TTF_Font* openFace(const std::string& file, int px) {
  auto& contents = S().contents;
  auto it = contents.find(file);
  if (it == contents.end()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.empty()) return nullptr;
    it = contents.emplace(file, std::move(bytes)).first;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
  return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
}
}  // namespace

std::string Font::ResolveFile(const std::string& resource) {
  auto& s = S();
  if (auto it = s.files.find(resource); it != s.files.end()) return it->second;
  readManifest();
  std::string name = resource;
  if (name.rfind("Fonts/", 0) == 0) name = name.substr(6);
  std::string file;
  if (auto it = s.manifest.find(name); it != s.manifest.end()) file = Resources::FindFile("Fonts/" + it->second, {});
  if (file.empty()) file = Resources::FindFile("Fonts/" + name, {".ttf", ".otf"});
  s.files[resource] = file;
  return file;
}

bool Font::Exists(const std::string& resource) { return !ResolveFile(resource).empty(); }

TTF_Font* Font::Get(const std::string& resource, int px, int outline) {
  if (!ensureInit()) return nullptr;
  px = std::clamp(px, 1, 1024);
  outline = std::max(outline, 0);
  auto& s = S();
  auto& list = s.faces[resource];
  Face* face = nullptr;
  for (auto& f : list)
    if (f.px == px) face = &f;
  if (!face) {
    if (s.warned[resource]) return nullptr;
    std::string file = ResolveFile(resource);
    TTF_Font* f = file.empty() ? nullptr : openFace(file, px);
    if (!f) {
      s.warned[resource] = true;
      Log::Error("font " + resource + " could not be opened" + (file.empty() ? "" : " (" + file + ")"));
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (list.size() >= FACES_PER_FONT) {
      // The face used longest ago goes; the measuring face stays.
      auto oldest = list.end();
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->px != MEASURE_SIZE && (oldest == list.end() || it->lastUse < oldest->lastUse)) oldest = it;
      if (oldest != list.end()) {
        TTF_CloseFont(oldest->font);
        list.erase(oldest);
      }
    }
    list.push_back({f, px, 0, 0});
    face = &list.back();
  }
  face->lastUse = ++s.uses;
  if (face->outline != outline) {
    TTF_SetFontOutline(face->font, outline);
    face->outline = outline;
  }
  return face->font;
}

int Font::OpenFaces() {
  int n = 0;
  for (auto& [name, list] : S().faces) n += static_cast<int>(list.size());
  return n;
}

float Font::Measure(const std::string& resource, const std::string& utf8, float size, bool bold) {
  if (utf8.empty()) return 0;
  TTF_Font* f = Get(resource, MEASURE_SIZE);
  if (!f) return utf8.size() * size * 0.55f;  // a readable guess keeps layouts sane without the font
  int w = 0, h = 0;
  if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
  if (bold) TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
  return w * size / MEASURE_SIZE;
}

float Font::LineHeight(const std::string& resource, float size) {
  TTF_Font* f = Get(resource, MEASURE_SIZE);
  if (!f) return size * 1.2f;
  return TTF_FontLineSkip(f) * size / MEASURE_SIZE;
}

bool Font::HasGlyph(const std::string& resource, unsigned int cp) {
  TTF_Font* f = Get(resource, MEASURE_SIZE);
  return f && TTF_GlyphIsProvided32(f, cp) != 0;
}

bool Font::HasGlyphs(const std::string& resource, const std::string& utf8) {
  for (char32_t cp : Utf8::Decode(utf8))
    if (cp > U' ' && !HasGlyph(resource, cp)) return false;
  return true;
}

uint64_t Font::FileHash(const std::string& resource) {
  auto& s = S();
  const std::string file = ResolveFile(resource);
  auto bytes = s.contents.find(file);
  if (bytes == s.contents.end()) return 0;
  auto [it, added] = s.hashes.try_emplace(file, 0);
  if (added) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes->second) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    it->second = h | 1;
  }
  return it->second;
}

uint64_t Font::Generation() { return S().generation; }

void Font::ClearCache() {
  auto& s = S();
  ++s.generation;
  for (auto& [k, list] : s.faces)
    for (auto& f : list) TTF_CloseFont(f.font);
  s.faces.clear();
  s.contents.clear();
  s.hashes.clear();
  s.files.clear();
  s.manifest.clear();
  s.manifestRead = false;
  s.warned.clear();
}

}  // namespace eng
