// The scene file layout: what goes on one line, what is kept and refused, and every shipped scene
// and prefab file in that layout (the failure names the command that fixes a file) with its colours
// named from the palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "SceneFormat.h"
#include "platform/Math.h"
#include "platform/Palette.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Walks both folders at any depth in the source tree itself, so the tests judge the files a
// developer edits. The tests over shipped files all take their list from here. A folder that does
// not exist makes the iterator throw, which fails the calling test instead of letting it pass over
// nothing.
std::vector<fs::path> sceneFiles() {
  std::vector<fs::path> out;
  for (const char* folder : {"resources/Scenes", "resources/Prefabs"})
    for (const auto& e : fs::recursive_directory_iterator(test::SOURCE_TREE / folder))
      if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  // Directory order is unspecified; sorting gives the failures the same order on every machine.
  std::sort(out.begin(), out.end());
  return out;
}

// For input that must be accepted. A refusal is recorded as a failure with its error and "" is
// returned, so the caller carries on without reading an empty optional. Tests that expect a
// refusal call sceneformat::Format themselves.
std::string format(const std::string& text) {
  sceneformat::Result r = sceneformat::Format(text);
  EXPECT_TRUE(r.text) << r.error;
  return r.text.value_or("");
}

TEST(SceneFormat, WhatFitsStaysOnItsLineAndTheRestBreaksKeepingTheKeyOrder) {
  // The line breaks fall in awkward places on purpose, one of them inside the "size" array: the
  // result may depend only on the data, not on how the input was wrapped.
  const std::string in = R"({"name": "Board", "rect": {"size": [300,
      300]}, "components": [{"type": "Image", "sprite": "Graphics/Board/tile", "color": "gold"},
      {"type": "EventTrigger", "pointerEnter": [{"target": "GameManager", "component": "GameManager",
      "method": "StartTileHoover", "arg": 4}, {"target": "GUI/Board", "method": "SetActive", "arg": true}]}],
      "children": []})";
  // The choice is made afresh at each level: the Image component fits and stays whole, the
  // EventTrigger does not and is opened, yet each of its two targets fits on a line again.
  EXPECT_EQ(format(in), R"({
  "name": "Board",
  "rect": {"size": [300, 300]},
  "components": [
    {"type": "Image", "sprite": "Graphics/Board/tile", "color": "gold"},
    {
      "type": "EventTrigger",
      "pointerEnter": [
        {"target": "GameManager", "component": "GameManager", "method": "StartTileHoover", "arg": 4},
        {"target": "GUI/Board", "method": "SetActive", "arg": true}
      ]
    }
  ],
  "children": []
}
)");
  // Numbers and texts are written back as they were read.
  EXPECT_EQ(format(R"({"a": 1.0, "b": 0.1, "c": -3, "d": "Über \"x\"", "e": true, "f": null})"),
            "{\"a\": 1.0, \"b\": 0.1, \"c\": -3, \"d\": \"Über \\\"x\\\"\", \"e\": true, \"f\": null}\n");
}

TEST(SceneFormat, TheHeaderCommentStaysAndOtherCommentsOrBrokenFilesAreRefused) {
  // Trailing spaces and the blank line after the header go, while the spaces between the slashes
  // and the words stay.
  EXPECT_EQ(format("// The board.\n//   second line   \n\n{\"a\": [1, 2]}"), "// The board.\n//   second line\n{\"a\": [1, 2]}\n");
  // The header comment here is allowed, so the refusal can only come from the comment after "a".
  sceneformat::Result inner = sceneformat::Format("// top\n{\"a\": 1, // why\n \"b\": 2}");
  EXPECT_FALSE(inner.text);
  EXPECT_NE(inner.error.find("comment below the file's header"), std::string::npos) << inner.error;
  // The array is closed with a brace.
  sceneformat::Result broken = sceneformat::Format("{\"a\": [1, 2}");
  EXPECT_FALSE(broken.text);
  EXPECT_NE(broken.error.find("parse error"), std::string::npos) << broken.error;
}

TEST(SceneFormat, FormattingKeepsEveryShippedFileTheSameDataAndIsStable) {
  for (const fs::path& f : sceneFiles()) {
    SCOPED_TRACE(f.string());
    const std::string text = test::readFile(f);
    const std::string once = format(text);
    // Without this a file could be formatted as told and still fail
    // EveryShippedSceneAndPrefabIsFormatted.
    EXPECT_EQ(format(once), once) << "formatting twice changes the file";
    // ordered_json compares the order of keys too; plain json sorts them and would miss a moved
    // key. The last argument skips comments, which a header may hold.
    EXPECT_EQ(nlohmann::ordered_json::parse(once, nullptr, false, true),
              nlohmann::ordered_json::parse(text, nullptr, false, true));
  }
}

TEST(SceneFormat, EveryShippedSceneAndPrefabIsFormatted) {
  for (const fs::path& f : sceneFiles()) {
    const std::string text = test::readFile(f);
    sceneformat::Result r = sceneformat::Format(text);
    // A refused file has no text to compare, so its error is reported instead. ADD_FAILURE does
    // not end the test, and one run lists every file that needs work.
    if (!r.text) {
      ADD_FAILURE() << f.string() << ": " << r.error;
    } else if (*r.text != text) {
      ADD_FAILURE() << f.string() << " is not formatted; fix it with:\n  " << NINEFOLD_SCENE_FORMAT_EXE << " "
                    << f.string();
    }
  }
}

// Scene files name their colours from the palette: a value written out there is a second place
// to change when the palette changes.
void colourLiterals(const nlohmann::json& j, const std::string& where, std::vector<std::string>& out) {
  // Recurses through the whole document and adds one line to `out` for each offending field.
  // `where` is handed down unchanged, so a message names the file, not the place inside it.
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      // Lower case lets "color", "Color" and "normalColor" all count as colour fields. The
      // unsigned char matters because tolower is undefined for negative values, which UTF-8 bytes
      // can be.
      std::string lower = key;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      const bool colourField = lower.find("color") != std::string::npos;
      eng::Color parsed;
      // The # is tested first, so a hex value is reported whatever Parse makes of it. "gold"
      // passes if the palette knows it; "#FFD700" and [1, 0.8, 0, 1] are reported.
      if (colourField && value.is_string() &&
          (value.get<std::string>().rfind('#', 0) == 0 || !eng::Palette::Parse(value.get<std::string>(), parsed)))
        out.push_back(where + ": \"" + key + "\": " + value.dump());
      else if (colourField && value.is_array())
        out.push_back(where + ": \"" + key + "\": " + value.dump());
      else
        colourLiterals(value, where, out);
    }
  } else if (j.is_array()) {
    // Elements have no key of their own, so only objects further down can hold a colour field.
    for (const auto& v : j) colourLiterals(v, where, out);
  }
}

TEST(SceneFiles, EveryColourIsAPaletteName) {
  std::vector<std::string> literals;
  for (const fs::path& f : sceneFiles())
    colourLiterals(nlohmann::json::parse(test::readFile(f), nullptr, false, true), f.filename().string(), literals);
  // Checked once after all files, so a single failure shows the full list.
  EXPECT_TRUE(literals.empty()) << "name these colours from resources/Data/palette.json:\n  "
                                << testing::PrintToString(literals);
}

}  // namespace
