// Names of the offered device languages, and reading them from scene files.
#include "shell/SystemLanguage.h"

#include <array>
#include <utility>

namespace {
// Translates between language numbers, names and enum values through this one table. The two name
// functions and the scene-file reader all scan it, so a new enum value also needs a row here and a
// larger array size.
constexpr std::array<std::pair<SystemLanguage, const char*>, 7> NAMES = {{
    {SystemLanguage::English, "English"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::Spanish, "Spanish"},
}};
}  // namespace

std::string SystemLanguageName(SystemLanguage language) {
  for (auto& [value, name] : NAMES)
    if (value == language) return name;
  return "Unknown";
}

bool SystemLanguageFromName(const std::string& name, SystemLanguage& out) {
  for (auto& [value, n] : NAMES)
    if (name == n) {
      out = value;
      return true;
    }
  return false;
}

void eng::FieldReader<SystemLanguage>::read(SystemLanguage& out, const Json& j, LoadContext& c) {
  if (jsonio::isString(j)) {
    // On an unknown name the target keeps its earlier value and the load context gets the error.
    if (!SystemLanguageFromName(jsonio::toString(j), out)) c.error("unknown language " + jsonio::dump(j));
    return;
  }
  int value = 0;
  FieldReader<int>::read(value, j, c);
  // A bare cast would let through numbers that have no enumerator. Matching against the table
  // turns 14 into French, while 11 falls through to the error and leaves the target unchanged.
  for (auto& [language, name] : NAMES)
    if (static_cast<int>(language) == value) {
      out = language;
      return;
    }
  c.error("language number " + std::to_string(value) + " is not one the game offers");
}
