// Rich-text parsing and layout, and automatic font sizing.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Palette.h"
#include "platform/RichText.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// Follows text from tags to runs to laid-out lines, then checks the font size a Text component
// picks for its box. Parsing, stripping and layout are plain functions, so the first three tests
// need no engine, and a made-up measure lets line widths be worked out by hand. The sizing test
// builds a real object in a headless engine and changes its text in place.
TEST(RichText, ColourAndSpriteTagsSplitTheText) {
  auto runs = ParseRichText("<color=orange>-3</color> gold <sprite=1>\nnext");
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "-3");
  EXPECT_TRUE(runs[0].hasColor);
  EXPECT_EQ(runs[0].color, Palette::Get("damage")) << "orange is the palette's damage colour";
  EXPECT_EQ(runs[1].text, " gold ");
  EXPECT_FALSE(runs[1].hasColor);
  EXPECT_EQ(runs[2].sprite, 1);
  EXPECT_TRUE(runs[3].lineBreak);
  EXPECT_EQ(runs[4].text, "next");
}

TEST(RichText, UnknownOrBrokenTagsStayLiteralAndStrippingReadsLikeAPlayer) {
  // The colour tags go, while the unsupported <i> pair and the lone < in a<b are kept as typed.
  EXPECT_EQ(StripRichText("<color=#FF0000>red</color> <i>x</i> a<b"), "red <i>x</i> a<b");
  EXPECT_EQ(StripRichText("<color=nonsense>x"), "<color=nonsense>x");
  EXPECT_EQ(StripRichText("12 <sprite=0>"), "12 ");
  // With false as the second argument tags are not interpreted, so the whole string comes back as
  // one run.
  auto plain = ParseRichText("<color=red>x</color>", false);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, "<color=red>x</color>");
}

TEST(RichText, WordsWrapAtTheWidthAndLongWordsAreCut) {
  // Every character 10 units wide.
  auto measure = [](const std::string& s, bool) { return 10.0f * s.size(); };
  // "aaa bbb" takes 70 of the 75 units and " ccc" would make it 110, so the last word moves down;
  // two lines of 12 give the height of 24.
  auto L = LayoutRichText(ParseRichText("aaa bbb ccc"), 10, 12, 75, true, measure);
  ASSERT_EQ(L.lines.size(), 2u);
  EXPECT_FLOAT_EQ(L.lines[0].width, 70);  // "aaa bbb" without the trailing blank
  EXPECT_FLOAT_EQ(L.height, 24);
  // 45 units hold four letters (40) but not five (50), so the ten letters are cut 4 + 4 + 2.
  auto cut = LayoutRichText(ParseRichText("abcdefghij"), 10, 12, 45, true, measure);
  EXPECT_TRUE(cut.overflowed);
  EXPECT_EQ(cut.lines.size(), 3u);
  // With wrapping off the width of 0 splits nothing. The digit and the blank take 20 and the
  // sprite adds 18.
  auto sprite = LayoutRichText(ParseRichText("5 <sprite=1>"), 10, 20, 0, false, measure);
  ASSERT_EQ(sprite.lines.size(), 1u);
  EXPECT_FLOAT_EQ(sprite.lines[0].width, 20 + 18);
}

TEST(Text, AutoSizePicksTheLargestFittingSizeBetweenMinAndMax) {
  auto engine = test::headlessEngine();
  GameObject* o = GameObject::Create("t");
  o->transform().sizeDelta = {400, 100};
  auto* t = o->AddComponent<Text>();
  t->autoSize = true;
  t->fontSizeMin = 10;
  t->fontSizeMax = 80;
  t->text = "Hi";
  // No frame runs between setting the fields and this call, so the size has to be worked out when
  // it is asked for; the later text changes rely on the same.
  float shortSize = t->fontSizeUsed();
  EXPECT_GT(shortSize, 40);
  EXPECT_LE(shortSize, 80);
  t->text = "A much longer line of text that must shrink to fit the box";
  float longSize = t->fontSizeUsed();
  EXPECT_LT(longSize, shortSize);
  EXPECT_GE(longSize, 10);
  EXPECT_LE(t->layout().height, 100.5f);
  // Nothing fits: the minimum is used.
  t->text = std::string(400, 'W');
  EXPECT_EQ(t->fontSizeUsed(), 10);
}

}  // namespace
