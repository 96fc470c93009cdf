// Every key the game asks for - in the code and in the scene and prefab files - has a text in
// every language of the tables, so no screen shows a lookup failure in some language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "shell/LocalizationManager.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using LM = LocalizationManager;

namespace {

// key -> the first place that uses it
using Uses = std::map<std::string, std::string>;

// Collects the keys from two sources into one map and then looks each of them up in the table of
// each language. scanCode finds keys in the source text by pattern, while scanSceneFiles parses
// the JSON files and lets scanNode walk them. Both report through use(), which drops the
// placeholder "none" and, because emplace leaves an existing entry alone, keeps the first place
// seen. A key put together at run time is not noticed by the scan.
void use(Uses& uses, const std::string& key, const std::string& where) {
  if (key != "none") uses.emplace(key, where);
}

// Literal keys in the code: Localize("key" ...), LocalizationKey / AdditionalKey = "key",
// LocalizationKeys = {"a", "b"}.
void scanCode(Uses& uses) {
  // Captures the literal right after the opening parenthesis; an escaped quote does not end it,
  // and a call with a variable does not match. The "re" delimiter is needed because the pattern
  // itself contains a parenthesis followed by a quote, which would end a plain raw string.
  static const std::regex lookup(R"re(Localize\s*\(\s*"((?:[^"\\]|\\.)*)")re");
  // Only an assignment matches: in a comparison with == the second sign stands where the quote is
  // expected.
  static const std::regex field(R"re((?:LocalizationKey|AdditionalKey)\s*=\s*"((?:[^"\\]|\\.)*)")re");
  // Takes everything up to the first closing brace, line breaks included; the single keys are then
  // picked out with the literal pattern.
  static const std::regex list(R"re(LocalizationKeys\s*=\s*\{([^}]*)\})re");
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  for (const auto& entry : fs::recursive_directory_iterator(test::SOURCE_TREE / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string code = test::readFile(entry.path());
    const std::string file = fs::relative(entry.path(), test::SOURCE_TREE).string();
    auto lineOf = [&code](std::ptrdiff_t pos) { return std::to_string(1 + std::count(code.begin(), code.begin() + pos, '\n')); };
    for (const std::regex* r : {&lookup, &field})
      for (auto it = std::sregex_iterator(code.begin(), code.end(), *r); it != std::sregex_iterator(); ++it)
        use(uses, (*it)[1], file + ":" + lineOf(it->position()));
    for (auto it = std::sregex_iterator(code.begin(), code.end(), list); it != std::sregex_iterator(); ++it) {
      // Needs to be a named string: the regex iterators point into it and would dangle on a
      // temporary.
      const std::string inner = (*it)[1];
      for (auto k = std::sregex_iterator(inner.begin(), inner.end(), literal); k != std::sregex_iterator(); ++k)
        use(uses, (*k)[1], file + ":" + lineOf(it->position()));
    }
  }
}

void scanNode(Uses& uses, const nlohmann::json& j, const std::string& file) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& name = it.key();
      if ((name == "LocalizationKey" || name == "AdditionalKey") && it->is_string())
        use(uses, it->get<std::string>(), file);
      else if (name == "LocalizationKeys" && it->is_array())
        for (const auto& k : *it)
          if (k.is_string()) use(uses, k.get<std::string>(), file);
      // Descends into the value even when its name matched, so keys are found at any depth.
      // Strings and numbers end the recursion.
      scanNode(uses, *it, file);
    }
  } else if (j.is_array()) {
    for (const auto& e : j) scanNode(uses, e, file);
  }
}

void scanSceneFiles(Uses& uses, std::vector<std::string>& unreadable) {
  for (const char* folder : {"resources/Scenes", "resources/Prefabs"}) {
    // Iterating a folder that does not exist would throw, so it is skipped.
    if (!fs::is_directory(test::SOURCE_TREE / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(test::SOURCE_TREE / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      const std::string file = fs::relative(entry.path(), test::SOURCE_TREE).string();
      // The arguments mean no callback, no exceptions and comments allowed. A broken file comes
      // back as a discarded value, so it can be listed while the scan goes on.
      const auto j = nlohmann::json::parse(test::readFile(entry.path()), nullptr, false, true);
      if (j.is_discarded())
        unreadable.push_back(file);
      else
        scanNode(uses, j, file);
    }
  }
}

}  // namespace

TEST(LocalizationKeysUsed, EveryKeyOfTheCodeAndTheScenesHasAllLanguages) {
  std::vector<fs::path> tables;
  for (const auto& entry : fs::directory_iterator(test::SOURCE_TREE / "resources/Localization"))
    if (entry.is_regular_file()) tables.push_back(entry.path());
  // Directory order is unspecified; sorting reads the tables in the same order on each run.
  std::sort(tables.begin(), tables.end());
  for (const fs::path& t : tables) ASSERT_NO_THROW(LM::ReadTable(test::readFile(t), t.filename().string()));

  Uses uses;
  std::vector<std::string> unreadable;
  // Runs before the scene scan, so a key used in both is reported with its line in the code.
  scanCode(uses);
  scanSceneFiles(uses, unreadable);
  for (const std::string& f : unreadable) ADD_FAILURE() << f << " is not valid JSON, its keys were not checked";
  // The scan itself must see the keys of screens known to use them (a prefab in a subfolder too).
  ASSERT_TRUE(uses.count("ui_settings_title") && uses.count("collection_deck_title")) << "the key scan found nothing";

  // Only presence is checked, so an empty text would pass. count() is used because indexing would
  // add the missing key.
  for (const auto& [key, where] : uses)
    for (const char* language : LM::LANGUAGES) {
      const auto& table = LM::Dictionary[language];
      EXPECT_TRUE(table.count(key)) << "key \"" << key << "\" used in " << where << " has no " << language << " text";
    }
}
