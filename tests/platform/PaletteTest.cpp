// The palette file: names, names of names, opacities, what is reported for a bad entry, and the
// shipped palette read whole by scene fields, rich text and code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Log.h"
#include "platform/Palette.h"
#include "platform/Resources.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Writes small palettes into a temporary folder and checks what their names parse to, what is
// logged for bad entries, and what code gets for a colour that is not there. Each fixture test
// calls use() first and creates its LogCapture after it. The capture still sees the entry errors,
// so these tests rely on the palette being read at the first lookup after ClearCache, not inside
// use().
class PaletteFile : public testing::Test {
 protected:
  // A resource folder holding only this palette.
  void use(const std::string& json) {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
    // array, not a pointer to a literal.
    char pattern[] = "/tmp/ninefold-palette-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    fs::create_directories(dir / "Data");
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // any lookup.
    std::ofstream(dir / "Data/palette.json") << json;
    Resources::SetRoots({dir.string()});
    // Without this, a palette kept from an earlier test would answer the lookups.
    Palette::ClearCache();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw, so a failed cleanup cannot fail the test.
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(PaletteFile, NamesAliasesAndOpacitiesResolveToTheirColour) {
  // Opacities multiply along a chain: "veil" is half of "shade", which is half of "ink", so 0.5 *
  // 0.5 = 0.25. "legendary" finds "folk" in another section, so the sections share one set of
  // names.
  use(R"({"colors": {"ink": "#1A2142", "outline": "ink", "shade": "ink/50", "veil": "shade/50", "glass": "#FFFFFF80"},
          "factions": {"folk": "#E8B04A"}, "rarities": {"legendary": "folk"}})");
  LogCapture log;
  const struct {
    const char* text;
    Color colour;
  } cases[] = {
      {"ink", Color::rgba8(0x1A, 0x21, 0x42)},
      {"outline", Color::rgba8(0x1A, 0x21, 0x42)},
      {"shade", Color(0x1A / 255.0f, 0x21 / 255.0f, 0x42 / 255.0f, 0.5f)},
      {"veil", Color(0x1A / 255.0f, 0x21 / 255.0f, 0x42 / 255.0f, 0.25f)},
      {"glass/50", Color(1, 1, 1, 0x80 / 255.0f * 0.5f)},
      {"ink/0", Color(0x1A / 255.0f, 0x21 / 255.0f, 0x42 / 255.0f, 0)},
      {"folk", Color::rgba8(0xE8, 0xB0, 0x4A)},
      {"legendary", Color::rgba8(0xE8, 0xB0, 0x4A)},
      {"#FF000080", Color::rgba8(255, 0, 0, 128)},
  };
  for (const auto& c : cases) {
    Color out;
    ASSERT_TRUE(Palette::Parse(c.text, out)) << c.text;
    // Comparing the hex texts compares whole bytes, so tiny float differences from the opacity
    // arithmetic do not matter.
    EXPECT_EQ(out.hex(), c.colour.hex()) << c.text;
  }
  for (const char* bad : {"", "inky", "ink/", "ink/101", "ink/-5", "ink/5%", "/50", "#12345", "Ink"}) {
    Color out;
    EXPECT_FALSE(Palette::Parse(bad, out)) << bad;
  }
  // A text that does not parse is the caller's matter: it returns false and logs nothing.
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(PaletteFile, BadEntriesAreNamedAndTheRestStays) {
  // "a" and "b" point at each other, so following them must end without a colour. "f" stands in
  // two sections, which counts as a duplicate.
  use(R"({"colors": {"a": "b", "b": "a", "c": "nowhere", "d": 12, "e": "#zzzzzz", "f": "#102030"},
          "factions": {"f": "#FFFFFF"}})");
  LogCapture log;
  Color f;
  ASSERT_TRUE(Palette::Parse("f", f));
  EXPECT_EQ(f.hex(), "#102030FF") << "the first of two entries of one name stays";
  for (const char* line : {"palette \"Data/palette\": \"a\" is b, neither a colour nor a name of the palette",
                           "palette \"Data/palette\": \"c\" is nowhere, neither a colour nor a name of the palette",
                           "palette \"Data/palette\": \"d\" should be a text",
                           "palette \"Data/palette\": \"e\" is #zzzzzz, neither a colour nor a name of the palette",
                           "palette \"Data/palette\": \"f\" is named twice; the first stays"})
    EXPECT_TRUE(log.contains(line)) << line;
  // Code asking for a colour the palette lacks gets white and one line about it.
  EXPECT_EQ(Palette::Get("a"), Color(1, 1, 1, 1));
  EXPECT_EQ(Palette::Get("a"), Color(1, 1, 1, 1));
  int lines = 0;
  for (const auto& l : log.lines()) lines += l.text == "palette: no colour \"a\"; white is used";
  EXPECT_EQ(lines, 1);
}

TEST_F(PaletteFile, AMissingOrBrokenFileIsOneErrorAndNoNames) {
  use("{ not json");
  LogCapture log;
  Color out;
  EXPECT_FALSE(Palette::Parse("ink", out));
  EXPECT_FALSE(Palette::Parse("gold", out));
  // Two lookups but one error: the failed read is remembered, not tried again for each name.
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("palette \"Data/palette\" could not be read: not a JSON object"));
}

TEST(ShippedPalette, EveryEntryResolvesAndTheRichTextNamesAreThere) {
  LogCapture log;
  Color out;
  // The names rich text uses in the game's own texts.
  for (const char* name : {"red", "green", "blue", "orange", "yellow", "white", "clear", "dim", "ink", "gold"})
    EXPECT_TRUE(Palette::Parse(name, out)) << name;
  EXPECT_EQ(Palette::Get("red"), Palette::Get("enemy"));
  EXPECT_EQ(log.count(LogLevel::Error), 0) << "the shipped palette has a bad entry";
}

}  // namespace
