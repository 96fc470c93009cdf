// The UTF-8 checks for texts from outside the game.
#include <gtest/gtest.h>

#include "platform/Utf8.h"

using eng::Utf8;

namespace {

struct Sample {
  const char* name;
  std::string text;
  bool valid;
};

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
  EXPECT_TRUE(Utf8::HasControl(std::string("nul\0", 4)));
  EXPECT_TRUE(Utf8::HasControl("del\x7F"));
}

}  // namespace
