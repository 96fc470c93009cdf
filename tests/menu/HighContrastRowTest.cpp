// The settings row of the high-contrast option as a player uses it: off is chosen at first, a tap
// on On saves the key and thickens the numbers of the cards already on screen, Off takes it back,
// and the next start shows the saved choice.
#include <gtest/gtest.h>

#include "cards/Card.h"
#include "cards/HighContrast.h"
#include "menu/HighContrastChoice.h"
#include "menu/MenuTestSupport.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "platform/Text.h"

using namespace eng;
using namespace menutest;

namespace {

constexpr const char* ROW = "GUI/Settings/Panel/List/Content/ContrastRow";

class HighContrastRow : public MenuFixture {
 protected:
  void openSettings() {
    PrefsStore::SetInt("tutorialStage", 9);
    saveAfterFirstMatch(12, 500);
    ASSERT_NE(loadMenu(), nullptr);
    tap("GUI/Screens/Main/TopBar/SettingsButton");
    ASSERT_TRUE(find("GUI/Settings")->activeSelf());
  }
  bool chosen(const char* name) const {
    auto* choice = find(ROW)->GetComponent<HighContrastChoice>();
    return find(std::string(ROW) + "/Choices/" + name)->GetComponent<Image>()->sprite == choice->chosenSprite;
  }
  // A card of the collection screen (built when the menu starts), with its template outline.
  static Card* someCard() {
    for (Card* c : Engine::Get().sceneRoot()->GetComponentsInChildren<Card>(true))
      if (c->healthText && c->id != Card::EMPTY_ID && !c->id.empty()) return c;
    return nullptr;
  }
};

TEST_F(HighContrastRow, OnThickensTheNumbersOfCardsOnScreenOffTakesItBackAndTheChoiceIsKept) {
  openSettings();
  EXPECT_TRUE(chosen("Off"));
  EXPECT_FALSE(chosen("On"));
  Card* card = someCard();
  ASSERT_NE(card, nullptr);
  const float plain = card->healthText->outlineWidth;

  tap(std::string(ROW) + "/Choices/On");
  runSeconds(0.1);
  EXPECT_EQ(PrefsStore::GetInt(HighContrast::KEY, 0), 1);
  EXPECT_TRUE(chosen("On"));
  EXPECT_FLOAT_EQ(card->healthText->outlineWidth, plain * HighContrast::OUTLINE_FACTOR)
      << "a card already shown follows the option";

  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  EXPECT_TRUE(chosen("On")) << "the next start shows the saved choice";
  tap(std::string(ROW) + "/Choices/Off");
  runSeconds(0.1);
  EXPECT_EQ(PrefsStore::GetInt(HighContrast::KEY, 1), 0);
  EXPECT_TRUE(chosen("Off"));
  Card* again = someCard();
  ASSERT_NE(again, nullptr);
  EXPECT_FLOAT_EQ(again->healthText->outlineWidth, plain);
}

}  // namespace
