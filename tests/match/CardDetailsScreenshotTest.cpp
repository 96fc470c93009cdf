// Pictures of the card details view over the match (a hand card held, an opponent's card on the
// board right-clicked) at two phone sizes, and its texts checked in every language on a hero with
// heals, a spell and a building.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "match/MatchTestSupport.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "shell/CardDetails.h"
#include "shell/LocalizationManager.h"
#include "support/CardDetailsCheck.h"
#include "support/TestOutput.h"

using namespace eng;
using namespace matchtest;
namespace fs = std::filesystem;

namespace {

using test::Shot;

// Crosses each language with both sizes, so the suite runs twice as many cases as LANGUAGES has
// entries.
std::vector<Shot> shots() {
  std::vector<Shot> out;
  for (const char* language : LocalizationManager::LANGUAGES)
    for (auto [w, h] : {std::pair{1080, 2400}, std::pair{720, 1280}}) out.push_back({w, h, language});
  return out;
}

class CardDetailsShots : public MatchFixture, public ::testing::WithParamInterface<Shot> {
 protected:
  // GoogleTest builds the fixture before it calls SetUp, so size and drawFrames are already set
  // when MatchFixture::SetUp runs.
  CardDetailsShots() {
    width = GetParam().w;
    height = GetParam().h;
    // Pictures in English and Russian (the other font); the texts of every language are checked.
    const std::string language = GetParam().language;
    drawFrames = language == "English" || language == "Russian";
  }
  void SetUp() override {
    MatchFixture::SetUp();
    const auto& names = LocalizationManager::LANGUAGES;
    const auto at = std::find(names.begin(), names.end(), std::string(GetParam().language));
    // The saved value is the language's position in LANGUAGES, not its name. The find cannot miss,
    // because shots() takes its languages from the same list.
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, static_cast<int>(at - names.begin()));
    LocalizationManager::SetLanguage(GetParam().language);
  }
  std::string where(const std::string& what) const {
    return what + " " + std::to_string(width) + "x" + std::to_string(height) + " " + GetParam().language;
  }
  // Does nothing for languages that are not drawn, so the test can call it unconditionally.
  // English gets no suffix: "hand" at 1080x2400 becomes card_details_hand_1080x2400.png, and
  // Russian adds _Russian before the extension. A failed ASSERT here leaves only this helper; the
  // test carries on.
  void shoot(const std::string& name) {
    if (!drawFrames) return;
    fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    const std::string language = GetParam().language;
    fs::path file = dir / ("card_details_" + name + "_" + std::to_string(width) + "x" + std::to_string(height) +
                           (language == "English" ? "" : "_" + language) + ".png");
    ASSERT_TRUE(engine->screenshot(file.string())) << file;
  }
};

TEST_P(CardDetailsShots, HandAndBoardCardsInTheMatch) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(PlayerIndex::PLAYER));
  ASSERT_TRUE(waitForPlayerTurn());
  Card* building = put(2, "0114", PlayerIndex::ENEMY);
  put(4, "0101", PlayerIndex::PLAYER)->RecieveDamage(2);
  engine->RunSeconds(2.5);

  const Vec2 held = centre(slotObject(0));
  press(held);
  // The pointer stays down through the check and the picture, since letting go closes a view
  // opened by a long press.
  engine->RunSeconds(0.8);
  ASSERT_TRUE(CardDetails::IsOpen());
  test::expectCardDetailsFit(width, height, where("hand card"));
  shoot("hand");
  release(held);

  const Vec2 at = centre(tileObject(2));
  Input::InjectPointerMove(at);
  Input::InjectPointerDown(at, 1);
  // A frame between down and up lets the engine see the press before the release. Unlike the long
  // press, this view stays open after the button is let go.
  engine->Frame(false);
  Input::InjectPointerUp(at, 1);
  engine->RunSeconds(0.3);
  ASSERT_TRUE(CardDetails::IsOpen());
  // The view holds a Card of its own, so the ids are compared, not the pointers.
  EXPECT_EQ(CardDetails::View()->FindDeep("Card")->GetComponent<Card>()->id, building->id);
  test::expectCardDetailsFit(width, height, where("board building"));
  shoot("board");
  // This tap only closes the view, so the next Open starts from a closed one.
  tap(tileObject(2));

  // A wounded hero with heals and a spell, opened directly.
  ASSERT_TRUE(CardDetails::Open(*tile(4)->card, false));
  engine->RunSeconds(0.3);
  test::expectCardDetailsFit(width, height, where("wounded healer"));
  shoot("board_healer");
  Card* spell = makeCard("0412", PlayerIndex::PLAYER);
  // The healer's view is still open here, so this also covers opening one card over another.
  ASSERT_TRUE(CardDetails::Open(*spell, false));
  engine->Frame(false);
  test::expectCardDetailsFit(width, height, where("spell"));
  CardDetails::Close();
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, CardDetailsShots, ::testing::ValuesIn(shots()),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           // GoogleTest needs a unique name for each case, built from letters,
                           // digits and underscores, such as 720x1280_English.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" +
                                  info.param.language;
                         });

}  // namespace
