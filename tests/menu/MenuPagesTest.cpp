// The help pages opened from the settings, and the progress reset with its question.
#include <gtest/gtest.h>

#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "menu/MenuTestSupport.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "tutorial/InstrcutionsManager.h"

using namespace eng;
using namespace menutest;

namespace {

// Drives the settings panel by taps on a loaded menu and reads the outcome from the scene objects
// and from PrefsStore. Each test sets up its saved keys before loadMenu, so that the menu starts
// from them. The first walks the help pages back and forth, the second answers the reset question
// with No and then with Yes.
class MenuPagesTest : public MenuFixture {};

TEST_F(MenuPagesTest, HelpPagesTurnFromTheSettingsShowRealCardsAndReopenOnTheFirstPage) {
  PrefsStore::SetInt("tutorialStage", 9);  // past the guide, whose popups would dim the screen
  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  tap("GUI/Settings/Panel/List/Content/Help");
  auto* help = find("GUI/Instructions")->GetComponent<InstrcutionsManager>();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(help->gameObject()->activeSelf());
  ASSERT_EQ(help->infoScreens.size(), 7u);
  // Gives the zero-based index of the one active page, so Page3 is 2. It gives -1 both when no
  // page is active and when several are.
  auto shown = [&] {
    int page = -1, count = 0;
    for (size_t i = 0; i < help->infoScreens.size(); ++i)
      if (help->infoScreens[i]->activeSelf()) page = static_cast<int>(i), ++count;
    return count == 1 ? page : -1;
  };
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(textOf("GUI/Instructions/Panel/Page1/Subtitle"), "The board");
  tap("GUI/Instructions/Panel/Page1/Next");
  tap("GUI/Instructions/Panel/Page2/Next");
  EXPECT_EQ(shown(), 2);
  // The damage and heal page shows the catalogue's card with its values.
  CardSlot* slot = find("GUI/Instructions/Panel/Page3/Picture/Card")->GetComponent<CardSlot>();
  ASSERT_FALSE(slot->IsEmpty());
  EXPECT_EQ(slot->heldCard()->GetId(), "0108");
  tap("GUI/Instructions/Panel/Page3/Previous");
  EXPECT_EQ(shown(), 1);
  // Closed while on the second page, so the 0 expected after reopening cannot be a leftover
  // position.
  tap("GUI/Instructions/Panel/Close");
  EXPECT_FALSE(help->gameObject()->activeSelf());
  tap("GUI/Settings/Panel/List/Content/Help");
  EXPECT_EQ(shown(), 0) << "the pages open on the first one again";

  // Valid indices run from 0 to 6, so 12 matches no page and all are hidden. The loop is needed
  // because -1 alone could also mean several active pages.
  help->SwitchScreen(12);
  EXPECT_EQ(shown(), -1);
  for (auto& page : help->infoScreens) EXPECT_FALSE(page->activeSelf());
}

TEST_F(MenuPagesTest, ResetAsksFirstThenErasesEverythingAndStartsTheMenuAgain) {
  saveAfterFirstMatch(60, 4321);
  PrefsStore::SetString("name", "Ada");
  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  tap("GUI/Settings/Panel/List/Content/Reset");
  ASSERT_TRUE(find("GUI/ResetConfirm")->activeSelf());
  tap("GUI/ResetConfirm/Panel/No");
  EXPECT_FALSE(find("GUI/ResetConfirm")->activeSelf());
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), 4321) << "saying no keeps everything";

  MenuManager* before = menu;
  tap("GUI/Settings/Panel/List/Content/Reset");
  tap("GUI/ResetConfirm/Panel/Yes");
  // The restart needs frames to run, and the fixture's menu pointer must then be looked up again.
  engine->RunFrames(3);
  menu = MenuManager::Find();
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu, before) << "the menu started again";
  EXPECT_FALSE(find("GUI/Settings")->activeSelf());
  EXPECT_EQ(textOf("GUI/Screens/Main/TopBar/Gold/Text"), "500<sprite=1>");
  EXPECT_EQ(textOf("GUI/Screens/Main/TopBar/PlayerInfo/Icon"), "Player");
  EXPECT_EQ(textOf("GUI/Screens/Main/StarTrack/Stars/Text"), "0<sprite=0>");
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), 500) << "the new menu did not write the old gold back";
  // The default of -1 tells a stored 0 from a missing key; likewise "none" below shows that the
  // name is gone.
  EXPECT_EQ(PrefsStore::GetInt("stars", -1), 0);
  EXPECT_EQ(PrefsStore::GetString("name", "none"), "none");
  EXPECT_EQ(PrefsStore::GetInt("tutorialCompleted", 0), 0);
}

}  // namespace
