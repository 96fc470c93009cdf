// What the picture tests ask of an open card details view: it is inside the window, and every
// text of it is whole, readable and drawn by a font that has its letters.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "cards/Card.h"
#include "shell/CardDetails.h"
#include "support/ScreenText.h"

namespace test {

inline void expectCardDetailsFit(int width, int height, const std::string& where) {
  eng::GameObject* view = CardDetails::View();
  ASSERT_NE(view, nullptr) << where << ": no card details open";
  eng::GameObject* panel = view->Find("Panel");
  ASSERT_NE(panel, nullptr) << where;
  const eng::Rect r = panel->transform().worldRect();
  EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= width + 1 && r.y + r.h <= height + 1)
      << where << ": the panel leaves the window";
  int texts = 0;
  for (eng::Text* t : panel->GetComponentsInChildren<eng::Text>()) {
    if (t->gameObject()->GetComponentInParent<Card>()) continue;  // the card's own numbers
    const std::string what = where + ": " + pathOf(t->gameObject()) + " \"" + t->plainText() + "\"";
    EXPECT_FALSE(t->plainText().empty()) << what;
    ++texts;
    const eng::RichLayout& layout = t->layout();
    const eng::Rect box = t->transform().rect();
    EXPECT_FALSE(layout.overflowed) << what << ": a word is cut";
    EXPECT_LE(layout.width, box.w + 0.5f) << what << " is too wide";
    EXPECT_LE(layout.height, box.h + 0.5f) << what << " is too tall";
    EXPECT_GE(t->fontSizeUsed(), 26.0f) << what << " is too small to read";
    for (char32_t cp : codePoints(t->plainText()))
      if (cp > U' ') {
        EXPECT_TRUE(eng::Font::HasGlyph(t->font, cp)) << what << ": " << t->font << " has no U+" << std::hex
                                                      << static_cast<unsigned>(cp);
      }
  }
  EXPECT_GE(texts, 12) << where;
}

}  // namespace test
