// Reading the palette file: three tables of names ("colors", "factions", "rarities"), each value a
// hex colour or another name, with an optional opacity; names are resolved once, when read.
#include "platform/Palette.h"

#include <charconv>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace eng {
namespace {

constexpr const char* TABLES[] = {"colors", "factions", "rarities"};
constexpr int MAX_ALIAS_DEPTH = 8;

struct State {
  bool read = false;
  std::map<std::string, Color> colours;
  std::set<std::string> warned;
  // Texts already read ("gold/40"), with their colour or none: scenes name the same few again and
  // again (every card built names a dozen).
  std::unordered_map<std::string, std::optional<Color>> parsed;
};

State& state() {
  static State s;
  return s;
}

// "name/40" into "name" and 0.4; the whole text and 1 without a slash.
bool splitOpacity(const std::string& text, std::string& name, float& opacity) {
  size_t slash = text.find('/');
  name = text.substr(0, slash);
  opacity = 1;
  if (slash == std::string::npos) return !name.empty();
  const char* first = text.data() + slash + 1;
  const char* last = text.data() + text.size();
  int percent = -1;
  auto [end, ec] = std::from_chars(first, last, percent);
  if (ec != std::errc() || end != last || first == last || percent < 0 || percent > 100) return false;
  opacity = static_cast<float>(percent) / 100.0f;
  return !name.empty();
}

void readFile(State& s) {
  s.read = true;
  auto text = Resources::LoadText(Palette::RESOURCE);
  const std::string where = std::string("palette \"") + Palette::RESOURCE + "\"";
  if (!text) {
    Log::Error(where + " could not be read: no such text resource");
    return;
  }
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false, true);
  if (!doc.is_object()) {
    Log::Error(where + " could not be read: not a JSON object");
    return;
  }
  std::map<std::string, std::string> values;
  for (const char* table : TABLES) {
    auto it = doc.find(table);
    if (it == doc.end() || !it->is_object()) continue;
    for (const auto& [name, value] : it->items()) {
      if (!value.is_string()) {
        Log::Error(where + ": \"" + name + "\" should be a text");
      } else if (!values.emplace(name, value.get<std::string>()).second) {
        Log::Error(where + ": \"" + name + "\" is named twice; the first stays");
      }
    }
  }
  // A value names another entry at most a few steps deep; a loop or an unknown name is an error.
  std::function<std::optional<Color>(const std::string&, int)> resolve = [&](const std::string& name, int depth) {
    std::optional<Color> out;
    if (auto done = s.colours.find(name); done != s.colours.end()) return std::optional<Color>(done->second);
    auto it = values.find(name);
    if (it == values.end() || depth > MAX_ALIAS_DEPTH) return out;
    Color c;
    std::string base;
    float opacity = 1;
    if (Color::parse(it->second, c)) {
      out = c;
    } else if (splitOpacity(it->second, base, opacity) && base != name) {
      if (auto b = resolve(base, depth + 1)) out = Color{b->r, b->g, b->b, b->a * opacity};
    }
    return out;
  };
  for (const auto& [name, value] : values) {
    if (auto c = resolve(name, 0)) {
      s.colours[name] = *c;
    } else {
      Log::Error(where + ": \"" + name + "\" is " + value + ", neither a colour nor a name of the palette");
    }
  }
}

State& loaded() {
  State& s = state();
  if (!s.read) readFile(s);
  return s;
}

}  // namespace

bool Palette::Parse(const std::string& text, Color& out) {
  if (!text.empty() && text[0] == '#') return Color::parse(text, out);
  State& s = loaded();
  auto known = s.parsed.find(text);
  if (known == s.parsed.end()) {
    std::optional<Color> colour;
    std::string name;
    float opacity = 1;
    if (splitOpacity(text, name, opacity))
      if (auto it = s.colours.find(name); it != s.colours.end()) {
        colour = it->second;
        colour->a *= opacity;
      }
    known = s.parsed.emplace(text, colour).first;
  }
  if (!known->second) return false;
  out = *known->second;
  return true;
}

Color Palette::Get(const std::string& name) {
  Color c;
  if (Parse(name, c)) return c;
  if (loaded().warned.insert(name).second) Log::Error("palette: no colour \"" + name + "\"; white is used");
  return Color{1, 1, 1, 1};
}

void Palette::ClearCache() { state() = State(); }

}  // namespace eng
