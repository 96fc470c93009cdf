// The card details view in the menu: a long press on a collection card, a deck card or a card in
// the shop opens it for that card without choosing it, and letting go closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "collection/CollectionTestSupport.h"
#include "menu/MenuManager.h"
#include "menu/MenuScreens.h"
#include "menu/ShopReward.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/Text.h"
#include "shell/CardDetails.h"
#include "shell/LocalizationManager.h"
#include "support/CardDetailsCheck.h"
#include "support/TestOutput.h"

using namespace eng;
using namespace collectiontest;
namespace fs = std::filesystem;

namespace {

// Drives the details view with injected pointer events on the collection and shop screens. The
// view stays open only while the press lasts, so holdOn returns with the pointer still down: the
// caller inspects or photographs the view and then calls letGo before the next hold. The first
// test compares selection, saved state and gold around each press; the parameterised class reuses
// the same helpers for screenshots in several sizes and languages.
class CardDetailsInMenu : public CollectionFixture {
 protected:
  // Presses on the card, holds past the long press and reports the view's name text.
  std::string holdOn(const Card* card) {
    const Vec2 at = card->gameObject()->transform().worldRect().center();
    Input::InjectPointerMove(at);
    Input::InjectPointerDown(at);
    engine->RunSeconds(0.8, false);
    GameObject* view = CardDetails::View();
    // A missing view or name gives "<closed>", so a failed comparison says what happened instead
    // of crashing on a null pointer.
    GameObject* name = view ? view->Find("Panel/Name") : nullptr;
    return name ? name->GetComponent<Text>()->text : "<closed>";
  }
  void letGo() {
    // Released where the pointer already is, so the gesture does not turn into a drag; the two
    // frames let the view react.
    Input::InjectPointerUp(Input::mousePosition());
    engine->RunFrames(2);
  }
};

TEST_F(CardDetailsInMenu, ALongPressOnACollectionDeckOrShopCardShowsItAndChoosesNothing) {
  open(ownedList(KNIGHTS, {"01020", "04121"}));
  // Compared again after both presses, to show that looking at cards changes nothing in the save.
  const std::string before = saved();
  Card* grid = gridCard(0);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(holdOn(grid), CardDetails::NameOf(grid->id));
  letGo();
  EXPECT_FALSE(CardDetails::IsOpen());
  EXPECT_EQ(inventory->selectedInvSlot.get(), nullptr) << "the long press is no tap on the card";

  // A deck card shows its values with the deck's bonus on them (DEFENSE: +1 health).
  Card* deck = deckCard(0);
  holdOn(deck);
  // The result of holdOn is not used here, so this assertion guards the lines below, which
  // dereference the view.
  ASSERT_TRUE(CardDetails::IsOpen());
  EXPECT_EQ(CardDetails::View()->FindDeep("Card")->GetComponent<Card>()->hp, deck->hp);
  EXPECT_EQ(CardDetails::View()->Find("Panel/BonusTitle")->GetComponent<Text>()->text, "Deck bonus: Defence");
  letGo();
  EXPECT_EQ(inventory->selectedDeckSlot.get(), nullptr);
  EXPECT_EQ(saved(), before);

  MenuManager* mm = MenuManager::Find();
  ASSERT_NE(mm, nullptr);
  mm->SwitchScreen(MenuScreens::STORE);
  // Gives the screen change time to finish before the card's position is read for the press.
  run(1.5);
  ShopReward* shop = mm->shopReward.get();
  ASSERT_NE(shop, nullptr);
  Card* offered = shop->slots[0]->card.get();
  ASSERT_NE(offered, nullptr);
  // Read before the press, since a press taken for a tap could spend it.
  const int gold = PrefsStore::GetInt("gold", 0);
  EXPECT_EQ(holdOn(offered), CardDetails::NameOf(offered->id));
  letGo();
  EXPECT_FALSE(CardDetails::IsOpen());
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), gold) << "a long press buys nothing";
}

using test::Shot;

class CardDetailsMenuShots : public CardDetailsInMenu, public ::testing::WithParamInterface<Shot> {
 protected:
  // Size and drawing are set in the constructor, before SetUp and before the test body calls open.
  CardDetailsMenuShots() {
    width = GetParam().w;
    height = GetParam().h;
    drawFrames = true;
  }
  void SetUp() override {
    const auto& names = LocalizationManager::LANGUAGES;
    const auto at = std::find(names.begin(), names.end(), std::string(GetParam().language));
    // The setting is stored as an index into LANGUAGES, and before open so that the menu starts in
    // that language. The parameter must match an entry exactly: an unknown name would store the
    // index just past the last one.
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, static_cast<int>(at - names.begin()));
  }
  // Call it between holdOn and letGo, while the view is up. English files carry no language
  // suffix: "shop" at 720x1280 gives card_details_shop_720x1280.png, and in Russian
  // card_details_shop_720x1280_Russian.png.
  void shoot(const std::string& name) {
    fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    const std::string language = GetParam().language;
    fs::path file = dir / ("card_details_" + name + "_" + std::to_string(width) + "x" + std::to_string(height) +
                           (language == "English" ? "" : "_" + language) + ".png");
    // The layout is checked before the picture is taken, with the file name in the label so that a
    // failure can be matched to its screenshot.
    test::expectCardDetailsFit(width, height, name + " " + file.filename().string());
    ASSERT_TRUE(engine->screenshot(file.string())) << file;
  }
};

TEST_P(CardDetailsMenuShots, CollectionAndShopCards) {
  open(ownedList(KNIGHTS, {"04121", "02053", "05142"}), 3000);
  holdOn(gridCard(0));
  shoot("collection");
  letGo();
  holdOn(deckCard(10));
  shoot("collection_deck");
  letGo();
  MenuManager* mm = MenuManager::Find();
  ASSERT_NE(mm, nullptr);
  mm->SwitchScreen(MenuScreens::STORE);
  run(1.5);
  holdOn(mm->shopReward->slots[1]->card.get());
  shoot("shop");
  letGo();
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, CardDetailsMenuShots,
                         ::testing::Values(Shot{1080, 2400, "English"}, Shot{720, 1280, "English"},
                                           Shot{1080, 2400, "Russian"}, Shot{720, 1280, "Russian"}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           // Builds names such as 1080x2400_English. GoogleTest accepts only
                           // letters, digits and underscores here, and the names must be unique.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" +
                                  info.param.language;
                         });

}  // namespace
