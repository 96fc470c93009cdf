// The match history screen as a player reads it: the numbers it shows (overall, per deck faction,
// per arena) for a known history, the matches newest first with what each paid, the replay button
// only where the record is kept, and the line an empty history shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "match/MatchHistory.h"
#include "menu/HistoryScreen.h"
#include "menu/MenuTestSupport.h"
#include "platform/PrefsStore.h"
#include "platform/Text.h"

namespace fs = std::filesystem;
using namespace eng;
using namespace menutest;

namespace {

constexpr const char* ROWS = "GUI/History/Panel/List/Content";

MatchHistory::Entry entry(int arena, int faction, MatchHistory::Result result, int gold, int stars) {
  MatchHistory::Entry e;
  e.date = "24.12.2026 18:42:10";
  e.arena = arena;
  e.faction = faction;
  e.opponentStars = 42;
  e.result = result;
  e.playerScore = result == MatchHistory::Result::WON ? 6 : 4;
  e.enemyScore = result == MatchHistory::Result::WON ? 3 : 5;
  e.gold = gold;
  e.stars = stars;
  return e;
}

class HistoryScreenTest : public MenuFixture {
 protected:
  void TearDown() override {
    MatchHistory::SetReplayFolder("");
    MenuFixture::TearDown();
  }
  // The plain texts of every row, top to bottom, each row's texts joined by " | ".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    GameObject* list = find(ROWS);
    for (int i = 0; list && i < list->childCount(); ++i) {
      std::string line;
      for (Text* t : list->child(i)->GetComponentsInChildren<Text>()) {
        if (t->plainText().empty()) continue;
        if (!line.empty()) line += " | ";
        line += t->plainText();
      }
      out.push_back(line);
    }
    return out;
  }
  void openHistory() {
    PrefsStore::SetInt("tutorialStage", 9);
    saveAfterFirstMatch(12, 500);
    ASSERT_NE(loadMenu(), nullptr);
    tap("GUI/Screens/Main/TopBar/SettingsButton");
    tap("GUI/Settings/Panel/List/Content/History");
    runSeconds(0.2);
    ASSERT_TRUE(find("GUI/History")->activeSelf());
  }
};

TEST_F(HistoryScreenTest, ShowsTheWinRatesPerDeckAndArenaAndTheMatchesNewestFirst) {
  const fs::path folder = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "history-screen";
  fs::remove_all(folder);
  fs::create_directories(folder);
  MatchHistory::SetReplayFolder(folder.string());
  using R = MatchHistory::Result;
  MatchHistory::Add(entry(0, 1, R::WON, 250, 2));   // Folk, arena 1
  MatchHistory::Add(entry(0, 1, R::LOST, 20, 0));   // Folk, arena 1
  MatchHistory::Add(entry(2, 6, R::WON, 310, 1));   // Knights, arena 3
  MatchHistory::Add(entry(2, 0, R::LEFT, 0, 0));    // mixed deck, arena 3
  MatchHistory::Entry kept = entry(9, 6, R::WON, 500, 3);  // Knights, arena 10, with its record
  kept.replay = "match-5.jsonl";
  std::ofstream(folder / kept.replay) << "{}\n";
  MatchHistory::Add(kept);
  openHistory();

  const std::vector<std::string> expected = {
      "Won 3 of 5 (60%)",
      "Win rate by deck",
      "Folk | 1/2  50%",
      "Knights | 2/2  100%",
      "Mixed deck | 0/1  0%",
      "Win rate by arena",
      "Arena 1 | 1/2  50%",
      "Arena 3 | 1/2  50%",
      "Arena 10 | 1/1  100%",
      "Last matches",
      "Won  6 : 3 | Arena 10  -  Knights | Opponent: 42  | 24.12.2026 18:42 | +500    +3  | Replay",
      "Gave up  4 : 5 | Arena 3  -  Mixed deck | Opponent: 42  | 24.12.2026 18:42 | +0 ",
      "Won  6 : 3 | Arena 3  -  Knights | Opponent: 42  | 24.12.2026 18:42 | +310    +1 ",
      "Lost  4 : 5 | Arena 1  -  Folk | Opponent: 42  | 24.12.2026 18:42 | +20 ",
      "Won  6 : 3 | Arena 1  -  Folk | Opponent: 42  | 24.12.2026 18:42 | +250    +2 ",
  };
  EXPECT_EQ(rows(), expected);

  tap("GUI/History/Panel/Close");
  EXPECT_FALSE(find("GUI/History")->activeSelf());
  EXPECT_TRUE(find("GUI/Settings")->activeSelf()) << "closing the history goes back to the settings";
}

TEST_F(HistoryScreenTest, AnEmptyHistorySaysSo) {
  openHistory();
  EXPECT_EQ(rows(), (std::vector<std::string>{"No matches yet. Play one and it will show here."}));
}

}  // namespace
