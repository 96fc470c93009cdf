// The card details view in the match: a long press on a hand card or a right click on a board card
// opens it with the card's real values in words, and neither places, chooses nor drags anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cards/CardLoader.h"
#include "match/MatchRecorder.h"
#include "match/MatchTestSupport.h"
#include "platform/EventSystem.h"
#include "platform/Input.h"
#include "platform/Text.h"
#include "shell/CardDetails.h"
#include "shell/LocalizationManager.h"
#include "support/KnownValues.h"
#include "support/TestFiles.h"

using namespace eng;
using namespace matchtest;
namespace fs = std::filesystem;

namespace {

using test::P;

std::string textOf(const std::string& path) {
  GameObject* view = CardDetails::View();
  GameObject* o = view ? view->Find("Panel/" + path) : nullptr;
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no " + path + ">";
}

class CardDetailsInMatch : public MatchFixture {};

TEST_F(CardDetailsInMatch, ALongPressOnAHandCardShowsItsValuesAndPlacesNothingWhereverItIsLetGo) {
  const fs::path record = fs::temp_directory_path() / "ninefold-card-details.jsonl";
  fs::remove(record);
  ASSERT_TRUE(MatchRecorder::Open(record.string(), 1));
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  ASSERT_TRUE(waitForPlayerTurn());
  Card* held = handCard(1);
  ASSERT_NE(held, nullptr);
  const Vec3 home = held->transform().position();

  press(centre(slotObject(1)));
  engine->RunSeconds(EventSystem::LONG_PRESS_SECONDS / 2);
  EXPECT_FALSE(CardDetails::IsOpen()) << "a short press is still a press";
  engine->RunSeconds(EventSystem::LONG_PRESS_SECONDS);
  ASSERT_TRUE(CardDetails::IsOpen());

  // The view names this card and says what each of its directions does.
  EXPECT_EQ(textOf("Name"), CardDetails::NameOf(held->id));
  EXPECT_NE(textOf("Name"), held->id) << "the card set's name, not its id";
  for (int d = 0; d < Card::DIRECTIONS; ++d)
    EXPECT_EQ(textOf("Row" + CardLoader::getDirection(d) + "/Text"), CardDetails::ValueLine(d, held->damages[d]))
        << CardLoader::getDirection(d);
  GameObject* bigObject = CardDetails::View()->FindDeep("Card");
  ASSERT_NE(bigObject, nullptr);
  Card* big = bigObject->GetComponent<Card>();
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->damages, held->damages);
  EXPECT_EQ(big->currHP(), held->currHP());

  // The held card went back into its slot and nothing is chosen.
  EXPECT_EQ(handCard(1), held);
  EXPECT_NEAR((held->transform().position() - home).length(), 0, 1);
  EXPECT_NEAR(held->transform().localScale.x, 1, 0.01f);
  EXPECT_EQ(gm->selectedSlot.get(), nullptr);

  // Moved over a free tile and let go there: the view closes and the board stays empty.
  for (int i = 1; i <= 6; ++i) moveTo(centre(slotObject(1)) + (centre(tileObject(4)) - centre(slotObject(1))) * (i / 6.0f));
  release(centre(tileObject(4)));
  engine->RunSeconds(0.5);
  EXPECT_FALSE(CardDetails::IsOpen()) << "letting go closes the view";
  for (int t = 0; t < BoardManager::TILES_NUM; ++t) EXPECT_EQ(tile(t)->card.get(), nullptr) << "tile " << t;
  EXPECT_EQ(handCard(1), held);
  EXPECT_EQ(gm->turn, 0);
  EXPECT_TRUE(playerCanPlace()) << "the turn is still the player's";
  // A tap on a tile now places nothing either: the long press chose no card.
  tap(tileObject(4));
  EXPECT_EQ(tile(4)->card.get(), nullptr);
  MatchRecorder::Close();
  EXPECT_EQ(test::readFile(record).find("\"placement\""), std::string::npos) << test::readFile(record);
  fs::remove(record);

  // The same card still plays normally afterwards.
  drag(1, 4);
  EXPECT_EQ(tile(4)->card.get(), held);
}

TEST_F(CardDetailsInMatch, ARightClickOnABoardCardShowsItAsItLiesUntilTheNextTap) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  ASSERT_TRUE(waitForPlayerTurn());
  // The opponent's Farmhand hits north 2 and east and west 1 as the card set has it; on the
  // opponent's side it lies turned, hitting south.
  Card* enemy = put(4, "0100", PlayerIndex::ENEMY);
  enemy->RecieveDamage(1);
  const Vec2 at = centre(tileObject(4));
  Input::InjectPointerMove(at);
  Input::InjectPointerDown(at, 1);
  engine->Frame(false);
  Input::InjectPointerUp(at, 1);
  engine->RunSeconds(0.3);
  ASSERT_TRUE(CardDetails::IsOpen()) << "a right click opens the view, and it stays when the button is let go";
  EXPECT_EQ(textOf("Name"), "Farmhand");
  EXPECT_EQ(textOf("RowS/Text"), "Deals 2 damage to the south");
  EXPECT_EQ(textOf("RowE/Text"), "Deals 1 damage to the east");
  EXPECT_EQ(textOf("RowN/Text"), "Nothing to the north");
  EXPECT_EQ(textOf("Kind"), "Folk  \xC2\xB7  Hero  \xC2\xB7  Common");
  EXPECT_EQ(textOf("Health"), "Health: " + std::to_string(enemy->currHP()) + " / " + std::to_string(enemy->hp));
  EXPECT_EQ(textOf("BonusTitle"), "Deck bonus: Builder");

  // The tap that closes the view goes no further: a chosen card is not placed by it.
  tap(slotObject(0));
  EXPECT_FALSE(CardDetails::IsOpen());
  tap(slotObject(0));
  ASSERT_EQ(gm->selectedSlot.get(), gm->handSlots[0].get());
  Input::InjectPointerDown(at, 1);
  engine->Frame(false);
  Input::InjectPointerUp(at, 1);
  engine->Frame(false);
  ASSERT_TRUE(CardDetails::IsOpen());
  tap(tileObject(6));
  EXPECT_FALSE(CardDetails::IsOpen());
  EXPECT_EQ(tile(6)->card.get(), nullptr);
}

TEST_F(CardDetailsInMatch, ADragThatBeganMovingIsNoLongPressAndAnEmptyPlaceOpensNothing) {
  savePlayedProfile();
  ASSERT_TRUE(startMatch(P));
  ASSERT_TRUE(waitForPlayerTurn());
  Card* card = handCard(0);
  const Vec2 from = centre(slotObject(0));
  press(from);
  moveTo(from + Vec2{0, 60});
  moveTo(from + Vec2{0, 4});  // back near where it started, still a drag
  engine->RunSeconds(1);
  EXPECT_FALSE(CardDetails::IsOpen());
  for (int i = 1; i <= 6; ++i) moveTo(from + (centre(tileObject(7)) - from) * (i / 6.0f));
  release(centre(tileObject(7)));
  EXPECT_EQ(tile(7)->card.get(), card) << "the drag placed the card";

  // A long press on an empty tile is an ordinary press.
  press(centre(tileObject(0)));
  engine->RunSeconds(1);
  EXPECT_FALSE(CardDetails::IsOpen());
  release(centre(tileObject(0)));
}

TEST(CardNames, EveryCardOfTheSetHasItsNameInEveryLanguageAndTheEnglishIsTheSetsOwn) {
  ASSERT_TRUE(CardLoader::LoadDefinitionsResource("Data/cards"));
  LocalizationManager::Read();
  ASSERT_EQ(CardLoader::Definitions().size(), 90u);
  for (const char* language : LocalizationManager::LANGUAGES) {
    const auto& table = LocalizationManager::Dictionary[language];
    for (const auto& def : CardLoader::Definitions()) {
      ASSERT_FALSE(def.name.empty()) << def.id;
      auto it = table.find("card_name_" + def.id);
      ASSERT_NE(it, table.end()) << language << " has no name for " << def.id;
      if (std::string(language) == "English") {
        EXPECT_EQ(it->second, def.name);
      }
    }
  }
  LocalizationManager::SetLanguage("German");
  EXPECT_EQ(CardDetails::NameOf("0100"), "Knecht");
  EXPECT_EQ(CardDetails::NameOf("9999"), "9999") << "an unknown card shows its id";
}

}  // namespace
