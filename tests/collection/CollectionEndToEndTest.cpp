// The real program on the collection screen, driven by taps: a card moved into the deck, three
// copies merged, two cards sold and the sort order changed; quit, start again and find the same
// collection, deck, gold and order. And a merge or a sale killed at every disk write of it keeps
// either the gold or the changed cards, never neither and never both.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PrefsStore.h"
#include "support/GameProgram.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using eng::PrefsStore;

namespace {

const std::string SCREEN = "GUI/Screens/Inventory/";
const std::string PAGE = SCREEN + "ScrollView/Content/";
const std::string GRID = PAGE + "InventoryBounds/InventoryPanel/";

// Knights: heroes 00-09, a spell and the building.
const std::vector<std::string> DECK = {"06000", "06010", "06020", "06030", "06040", "06050",
                                       "06060", "06070", "06080", "06090", "06120", "06140"};
// The grid as the start-up sorts it (rarity, highest first, then id): 06111 | 01050 02030 02030 |
// 02030 06110 06130.
const std::vector<std::string> GRID_CARDS = {"02030", "06111", "02030", "01050", "06110", "02030", "06130"};

std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream s(list);
  for (std::string e; std::getline(s, e, ',');)
    if (!e.empty()) out.push_back(e);
  return out;
}

std::string join(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) out += (out.empty() ? "" : ",") + e;
  return out;
}

std::string slot(int row, int place) { return GRID + "Row" + std::to_string(row) + "/Slot" + std::to_string(place); }

class CollectionProgram : public testing::Test {
 protected:
  void SetUp() override {
    // One folder a test: ctest runs them side by side.
    root = fs::path(NINEFOLD_BINARY_DIR) / "test-output" /
           (std::string("collection-program-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }

  // A player past the first match and the menu tutorial.
  void seed(const fs::path& data, int gold) {
    fs::create_directories(data);
    ASSERT_TRUE(PrefsStore::Open(data.string()));
    PrefsStore::SetInt("tutorialStage", 9);
    PrefsStore::SetInt("tutorialCompleted", 1);
    PrefsStore::SetInt("stars", 3);
    PrefsStore::SetInt("gold", gold);
    std::vector<std::string> all = DECK;
    all.insert(all.end(), GRID_CARDS.begin(), GRID_CARDS.end());
    PrefsStore::SetString("ownedCards", join(all));
    PrefsStore::Close();
  }
  test::GameRun play(const fs::path& data, const std::string& script, const std::vector<std::string>& env = {}) {
    fs::path file = root / "run.script";
    std::ofstream(file) << script;
    return test::RunGame({"--headless", "--scene", "Menu", "--size", "1080x2400", "--seed", "3", "--data-dir",
                          data.string(), "--script", file.string()},
                         env);
  }
  static std::string openCollection() {
    return "wait-for GUI/BottomPanel/RightButton 10\nclick GUI/BottomPanel/RightButton\nwait 1.5\n";
  }
  // Opens the anvil, chooses the card in the first row's place and merges.
  static std::string merge(int place) {
    return "click " + PAGE + "MidBar/Main/UpgradeButton\nwait 0.5\nclick " + slot(0, place) + "\nwait 0.5\n" +
           "log MERGING\nclick " + PAGE + "MidBar/Upgrade/MergeButton\nwait 3.5\n";
  }
  nlohmann::json prefs(const fs::path& file) { return nlohmann::json::parse(test::readFile(file)); }
  void killAtEveryWrite(const std::string& script,
                        const std::function<bool(int gold, const std::vector<std::string>& cards)>& check);

  fs::path root;
};

TEST_F(CollectionProgram, EditMergeSellAndSortSurviveAQuitAndARestart) {
  fs::path data = root / "data";
  seed(data, 1000);
  fs::path first = root / "first.json", second = root / "second.json";
  std::ostringstream s;
  s << openCollection();
  // Into the deck: the folk card in the grid's second place takes the fourth deck place.
  s << "click " << PAGE << "MidBar/Main/Edit\nwait 0.5\n";
  s << "click " << slot(0, 1) << "\nwait 0.5\n";
  s << "expect-exists " << PAGE << "ChosenCardPopup\n";
  s << "click " << PAGE << "DeckPanel/Slots/Slot3\nwait 1.2\n";
  // Grid now: 06111 | 02030 02030 02030 | 06030 06110 06130. Merge the three goblins.
  s << merge(1);
  s << "screenshot " << (root / "after-merge.png").string() << "\n";
  // Grid now: 02031 06111 | 06030 06110 | 06130. Sell the two commons of the first row.
  s << "click " << PAGE << "MidBar/Main/SellCards\nwait 0.5\n";
  s << "click " << slot(0, 2) << "\nwait 0.3\nclick " << slot(0, 3) << "\nwait 0.3\n";
  s << "click " << PAGE << "MidBar/Sell/SellButton\nwait 0.5\n";
  s << "expect-exists GUI/CollectionPopups/SellPopup\n";
  s << "click GUI/CollectionPopups/SellPopup/Panel/Confirm\nwait 1\n";
  // Two steps on the sort control: DAMAGE.
  s << "click " << PAGE << "SortPanel/SortButton\nwait 0.3\nclick " << PAGE << "SortPanel/SortButton\nwait 0.5\n";
  s << "expect-text " << PAGE << "SortPanel/SortButton/Text Damage\n";
  s << "dump-prefs " << first.string() << "\nquit\n";
  test::GameRun run1 = play(data, s.str());
  ASSERT_EQ(run1.exitCode(), 0) << run1.output;

  nlohmann::json after = prefs(first);
  EXPECT_EQ(after.value("gold", 0), 1000 - 300 + 100);
  EXPECT_EQ(after.value("selectedSort", -1), 2);
  std::vector<std::string> owned = split(after.value("ownedCards", std::string()));
  ASSERT_GE(owned.size(), 12u);
  std::vector<std::string> deck(owned.begin(), owned.begin() + 12), grid(owned.begin() + 12, owned.end());
  std::vector<std::string> expectedDeck = DECK;
  expectedDeck[3] = "01050";
  EXPECT_EQ(deck, expectedDeck);
  std::sort(grid.begin(), grid.end());
  EXPECT_EQ(grid, (std::vector<std::string>{"02031", "06111", "06130"}));

  // Start again: the same collection, deck, gold and order, on screen too.
  std::ostringstream again;
  again << openCollection();
  again << "expect-text " << PAGE << "SortPanel/SortButton/Text Damage\n";
  again << "screenshot " << (root / "restarted.png").string() << "\n";
  again << "dump-prefs " << second.string() << "\nquit\n";
  test::GameRun run2 = play(data, again.str());
  ASSERT_EQ(run2.exitCode(), 0) << run2.output;
  nlohmann::json later = prefs(second);
  EXPECT_EQ(later.value("gold", 0), after.value("gold", 0));
  EXPECT_EQ(later.value("selectedSort", -1), 2);
  std::vector<std::string> reloaded = split(later.value("ownedCards", std::string()));
  ASSERT_GE(reloaded.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(reloaded.begin(), reloaded.begin() + 12), expectedDeck);
  std::vector<std::string> regrid(reloaded.begin() + 12, reloaded.end());
  std::sort(regrid.begin(), regrid.end());
  EXPECT_EQ(regrid, (std::vector<std::string>{"02031", "06111", "06130"}));

  const std::string log = test::readFile(data / "game.log");
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// Runs the script once to count its disk writes (the start-up's, the change's and the closing
// ones), then once killed before each of them; check reads the save each killed run left and
// says whether the change was paid for. Both outcomes must be seen.
void CollectionProgram::killAtEveryWrite(const std::string& script,
                                         const std::function<bool(int gold, const std::vector<std::string>&)>& check) {
  fs::path seeded = root / "seed";
  seed(seeded, 1000);
  auto copyOfSeed = [&](const fs::path& to) {
    fs::remove_all(to);
    fs::copy(seeded, to, fs::copy_options::recursive);
  };
  const std::string preload = std::string("LD_PRELOAD=") + NINEFOLD_WRITE_KILLER;
  const std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0";
  fs::path counted = root / "counted", countFile = root / "writes.txt";
  copyOfSeed(counted);
  test::GameRun whole = play(counted, script, {preload, asan, "NINEFOLD_COUNT_WRITES=" + countFile.string()});
  ASSERT_EQ(whole.exitCode(), 0) << whole.output;
  const int end = std::stoi(test::readFile(countFile));

  int kept = 0, paid = 0;
  for (int n = 1; n <= end; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n) + " of " + std::to_string(end));
    fs::path data = root / "data";
    copyOfSeed(data);
    test::GameRun killed = play(data, script, {preload, asan, "NINEFOLD_KILL_AT_WRITE=" + std::to_string(n)});
    ASSERT_EQ(killed.signal(), SIGKILL) << killed.output;
    ASSERT_TRUE(PrefsStore::Open(data.string()));
    const int gold = PrefsStore::GetInt("gold", -1);
    const std::vector<std::string> cards = split(PrefsStore::GetString("ownedCards"));
    PrefsStore::Close();
    ++(check(gold, cards) ? paid : kept);
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(paid, 0);
  // The figures, for the test report (--gtest_output).
  testing::Test::RecordProperty("killed_runs", end);
  testing::Test::RecordProperty("paid", paid);
}

TEST_F(CollectionProgram, AMergeKilledAtAnyWriteKeepsTheGoldOrTheMergedCard) {
  // The start-up's grid: 06111 01050 02030 02030 | 02030 ...
  killAtEveryWrite(openCollection() + merge(2) + "quit\n", [](int gold, const std::vector<std::string>& cards) {
    const long commons = std::count(cards.begin(), cards.end(), "02030");
    const long rares = std::count(cards.begin(), cards.end(), "02031");
    if (gold == 700) {
      EXPECT_EQ(commons, 0) << "paid for: the three copies became one";
      EXPECT_EQ(rares, 1);
      EXPECT_EQ(cards.size(), 12u + GRID_CARDS.size() - 2);
      return true;
    }
    EXPECT_EQ(gold, 1000) << "not paid: the gold is all there";
    EXPECT_EQ(commons, 3);
    EXPECT_EQ(rares, 0);
    return false;
  });
}

TEST_F(CollectionProgram, ASaleKilledAtAnyWriteKeepsTheCardsOrTheirPrice) {
  // The two goblins at the end of the grid's first row: 06111 01050 02030 02030.
  std::string sell = openCollection() + "click " + PAGE + "MidBar/Main/SellCards\nwait 0.5\n" + "click " + slot(0, 2) +
                     "\nwait 0.3\nclick " + slot(0, 3) + "\nwait 0.3\n" + "click " + PAGE +
                     "MidBar/Sell/SellButton\nwait 0.5\n" + "log SELLING\n" +
                     "click GUI/CollectionPopups/SellPopup/Panel/Confirm\nwait 1\nquit\n";
  killAtEveryWrite(sell, [](int gold, const std::vector<std::string>& cards) {
    const long goblins = std::count(cards.begin(), cards.end(), "02030");
    if (gold == 1100) {
      EXPECT_EQ(goblins, 1) << "paid: the two sold cards are gone";
      EXPECT_EQ(cards.size(), 12u + GRID_CARDS.size() - 2);
      return true;
    }
    EXPECT_EQ(gold, 1000) << "not paid: no gold came";
    EXPECT_EQ(goblins, 3) << "and no card went";
    return false;
  });
}

}  // namespace
