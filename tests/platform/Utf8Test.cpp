// UTF-8: the checks for texts from outside the game, and reading and writing characters.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Utf8.h"

using eng::Utf8;

namespace {

// Feeds well-formed and broken byte strings to the Utf8 functions and compares the answers with
// values written out by hand. The sample table drives a yes-or-no check, one named test per row,
// while the later tests count, decode, write and step backwards. Decoding and counting run on the
// same broken texts, so the two must agree on how many characters a damaged text has.
struct Sample {
  const char* name;
  std::string text;
  bool valid;
};

// Some refused rows have whole sequences with a forbidden value: C0 AF and E0 80 AF both spell 2F,
// which fits in one byte, ED A0 80 gives D800, and F4 90 80 80 gives 110000, one past the last
// code point.
const Sample SAMPLES[] = {
    {"Ascii", "Brannoc", true},
    {"TwoByteLetters", "Zo\xC3\xAB Игрок", true},
    {"ThreeByteSign", "\xE2\x82\xAC", true},
    {"FourByteCard", "\xF0\x9F\x83\x8F", true},
    {"Empty", "", true},
    {"StrayContinuation", "a\x80z", false},
    {"CutAtTheEnd", "\xD0", false},
    {"CutBeforeAnotherLetter", "\xE2\x82z", false},
    {"OverlongSlash", "\xC0\xAF", false},
    {"OverlongThreeBytes", "\xE0\x80\xAF", false},
    {"Surrogate", "\xED\xA0\x80", false},
    {"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", false},
    {"NotALeadByte", "\xFF", false},
    {"Latin1", "Jos\xE9", false},
};

class Utf8Samples : public testing::TestWithParam<Sample> {};

TEST_P(Utf8Samples, AreTakenOrRefused) { EXPECT_EQ(Utf8::IsValid(GetParam().text), GetParam().valid); }

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Samples, testing::ValuesIn(SAMPLES),
                         [](const testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

TEST(Utf8, CountsCharactersAndFindsControlCharacters) {
  EXPECT_EQ(Utf8::Length("Zo\xC3\xAB"), 3u);
  EXPECT_EQ(Utf8::Length("Игрок \xF0\x9F\x83\x8F"), 7u);
  EXPECT_FALSE(Utf8::HasControl("A name"));
  EXPECT_TRUE(Utf8::HasControl("tab\there"));
  // The explicit length 4 keeps the zero byte, since a plain literal would end before it.
  EXPECT_TRUE(Utf8::HasControl(std::string("nul\0", 4)));
  EXPECT_TRUE(Utf8::HasControl("del\x7F"));
}

TEST(Utf8, ReadsEveryCharacterAndEachBrokenByteAsOneReplacement) {
  constexpr char32_t R = Utf8::REPLACEMENT;
  const struct {
    const char* what;
    std::string text;
    std::u32string decoded;
  } cases[] = {
      {"letters of every length", "a\xC3\xBC\xD0\x96\xE2\x80\xA2\xF0\x9F\x83\x8F", U"a\u00FC\u0416\u2022\U0001F0CF"},
      {"a stray continuation byte", "a\x80z", {U'a', R, U'z'}},
      {"a sequence cut by the end", "a\xE2\x82", {U'a', R, R}},
      {"a sequence cut by a letter", "\xD0z", {R, U'z'}},
      {"an overlong slash", "\xC0\xAF", {R, R}},
      {"a surrogate", "\xED\xA0\x80", {R, R, R}},
      {"beyond the last code point", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"Latin-1", "Jos\xE9", {U'J', U'o', U's', R}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8::Decode(c.text), c.decoded);
    EXPECT_EQ(Utf8::Length(c.text), c.decoded.size());
  }
  EXPECT_EQ(Utf8::Read("ab", 2).length, 0u) << "nothing past the end";
}

TEST(Utf8, WritingAndSteppingBackUndoReading) {
  std::string text;
  for (char32_t c : {U'A', U'\u00E9', U'\u0416', U'\u20AC', U'\U0001F600'}) Utf8::Append(text, c);
  EXPECT_EQ(text, "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8::Decode(text), U"A\u00E9\u0416\u20AC\U0001F600");
  std::vector<size_t> starts;
  // Each step must return a smaller offset, or this loop never ends. The characters take 1, 2, 2,
  // 3 and 4 bytes, so from 12 the starts are 8, 5, 3, 1 and 0.
  for (size_t at = text.size(); at > 0;) starts.push_back(at = Utf8::Previous(text, at));
  EXPECT_EQ(starts, (std::vector<size_t>{8, 5, 3, 1, 0}));
  EXPECT_EQ(Utf8::Previous("a\x80", 2), 1u) << "a broken byte alone";
  std::string unwritable;
  // A surrogate and a value past 10FFFF have no valid encoding, so each is written as the three
  // bytes of U+FFFD.
  Utf8::Append(unwritable, 0xD800);
  Utf8::Append(unwritable, 0x110000);
  EXPECT_EQ(unwritable, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
