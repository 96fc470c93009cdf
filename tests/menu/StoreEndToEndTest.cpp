// The real program on the menu, driven as a player: stars from the developer key claim a card, a
// pack and gold on the star track; the free shop card is claimed and another bought; each pack is
// bought with developer gold and opened. Started again, the cards, the gold and the running shop
// period are as they were. And a pack purchase, a shop card's purchase and a star-track claim,
// each killed at every disk write: all of the change is kept or none of it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/PrefsStore.h"
#include "support/GameProgram.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using eng::PrefsStore;

namespace {

// The entries of an owned-card list in a fixed order: the same cards, however the collection sorts.
std::multiset<std::string> cardsOf(const std::string& list) {
  std::multiset<std::string> out;
  std::stringstream s(list);
  for (std::string e; std::getline(s, e, ',');)
    if (!e.empty()) out.insert(e);
  return out;
}

int entryCount(const std::string& list) {
  int n = 0;
  std::stringstream s(list);
  for (std::string e; std::getline(s, e, ',');)
    if (!e.empty()) ++n;
  return n;
}

// A player past the tutorial, with the gold given.
void seedSave(const fs::path& data, int gold) {
  fs::create_directories(data);
  ASSERT_TRUE(PrefsStore::Open(data.string()));
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("tutorialCompleted", 1);
  PrefsStore::SetInt("gold", gold);
  PrefsStore::Close();
}

const char* const STORE = "GUI/BottomPanel/LeftButton";

const char* const CLAIM = "GUI/Screens/Main/StarTrack/Reward/ClaimPanel";
const char* const PACK = "GUI/StorePopups/PackOpening/Pack";

std::string stars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key s\nwait 0.05\n";
  return s;
}

// Opens the pack popup's pack, waits for every card and closes it.
std::string openAndClose() {
  return std::string("wait-for ") + PACK + " 5\nwait 1.3\nclick " + PACK + "\nwait 3\nclick " + PACK + "\nwait 1.2\n";
}

class StoreProgram : public testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the two at the same time.
    root = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "store-program" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root);
    PrefsStore::Close();
  }
  void TearDown() override {
    PrefsStore::Close();
    fs::remove_all(root);
  }
  test::GameRun play(const fs::path& data, const std::string& script, const std::vector<std::string>& env = {}) {
    fs::path file = root / "run.script";
    std::ofstream(file) << script;
    return test::RunGame({"--headless", "--dev", "--scene", "Menu", "--seed", "5", "--data-dir", data.string(),
                          "--script", file.string()},
                         env);
  }
  fs::path root;
};

TEST_F(StoreProgram, rewards_shop_and_packs_played_through_and_kept_after_a_restart) {
  fs::path data = root / "data";
  seedSave(data, 500);
  fs::path first = root / "first.json", second = root / "second.json";
  std::ostringstream s;
  s << "wait-for " << STORE << " 10\nwait 1\n";
  // Star track: a card (1 star), a silver pack (3 more), a rare card (5 more), 1250 gold (10 more).
  s << stars(1) << "click " << CLAIM << "\nwait 4\n";
  s << stars(3) << "click " << CLAIM << "\n" << openAndClose();
  s << stars(5) << "click " << CLAIM << "\nwait 4\n";
  s << stars(10) << "click " << CLAIM << "\nwait 2\n";
  // Shop: the free card, then a bought one; then each pack with developer gold.
  s << "click " << STORE << "\nwait 1.5\n";
  s << "click GUI/Screens/Store/Offers/Offer0/Button\nwait 0.5\n";
  s << "key n\nwait 0.1\nkey n\nwait 0.1\nkey n\nwait 2\n";
  s << "click GUI/Screens/Store/Offers/Offer1/Button\nwait 0.5\n";
  for (int i = 0; i < 3; ++i) s << "click GUI/Screens/Store/Packs/Pack" << i << "/Price\n" << openAndClose();
  s << "dump-prefs " << first.string() << "\n";
  test::GameRun run = play(data, s.str());
  ASSERT_EQ(run.exitCode(), 0) << run.output;
  nlohmann::json a = nlohmann::json::parse(test::readFile(first));

  EXPECT_EQ(a.value("stars", 0), 19);
  EXPECT_EQ(a.value("lastTierClaimed", -1), 3);
  EXPECT_EQ(a.value("shopClaims", ""), "True,True,False");
  // 22 starting cards, 1 + 3 + 1 from the track, 2 from the shop, 3 + 6 + 9 from the packs.
  EXPECT_EQ(entryCount(a.value("ownedCards", "")), 22 + 5 + 2 + 18) << a.value("ownedCards", "");
  const int price = a.value("gold", 0);
  EXPECT_GE(price, 0);

  // Started again: everything as it was, the shop period still running with the same offers.
  std::ostringstream t;
  t << "wait-for " << STORE << " 10\nclick " << STORE << "\nwait 2\n";
  t << "expect-exists GUI/Screens/Store/Countdown\n";
  fs::path shots = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
  fs::create_directories(shots);
  t << "screenshot " << (shots / "store_after_restart_1080x2400.png").string() << "\n";
  t << "dump-prefs " << second.string() << "\n";
  run = play(data, t.str());
  ASSERT_EQ(run.exitCode(), 0) << run.output;
  nlohmann::json b = nlohmann::json::parse(test::readFile(second));
  for (const char* key : {"gold", "stars", "resetTime", "shopClaims", "Card0", "Card1", "Card2", "lastTierClaimed",
                          "newCards"})
    EXPECT_EQ(b[key], a[key]) << key;
  EXPECT_EQ(cardsOf(b.value("ownedCards", "")), cardsOf(a.value("ownedCards", "")));
}

// A change of several saved keys made by taps: the script that makes it after the start-up, and
// the saved key that tells whether it was made.
struct KilledChange {
  const char* name;
  int gold;  // the seeded save's
  std::string script;
  const char* marker;
  int cards;  // the cards it adds
};

const KilledChange KILLED_CHANGES[] = {
    {"PackPurchase", 3000,
     std::string("wait-for ") + STORE + " 10\nclick " + STORE + "\nwait 1.5\nlog BUYING\n" +
         "click GUI/Screens/Store/Packs/Pack1/Price\nwait 1\n",
     "gold", 6},
    {"ShopCardPurchase", 3000,
     std::string("wait-for ") + STORE + " 10\nclick " + STORE + "\nwait 1.5\nlog BUYING\n" +
         "click GUI/Screens/Store/Offers/Offer1/Button\nwait 1\n",
     "shopClaims", 1},
    {"StarTrackClaim", 0, std::string("wait-for ") + STORE + " 10\nwait 1\n" + stars(1) + "log CLAIMING\nclick " + CLAIM +
                              "\nwait 4\n",
     "lastTierClaimed", 1},
};

class StoreChangeKilled : public StoreProgram, public testing::WithParamInterface<KilledChange> {};

// Every disk write of the run is counted once (the start-up's, the change's and the closing ones);
// then the run is killed before each of them in turn. The change's keys are all there or none is:
// the gold, the cards and the change's own key.
TEST_P(StoreChangeKilled, at_any_write_leaves_all_of_the_change_or_none) {
  const KilledChange& change = GetParam();
  fs::path seed = root / "seed";
  seedSave(seed, change.gold);
  auto copyOfSeed = [&](const fs::path& to) {
    fs::remove_all(to);
    fs::copy(seed, to, fs::copy_options::recursive);
  };
  struct Saved {
    int gold;
    int cards;
    std::string marker;
  };
  auto read = [&](const fs::path& data) {
    EXPECT_TRUE(PrefsStore::Open(data.string()));
    Saved s{PrefsStore::GetInt("gold", -1), entryCount(PrefsStore::GetString("ownedCards")),
            PrefsStore::HasKey(change.marker) ? PrefsStore::GetString(change.marker) : std::string()};
    if (s.marker.empty() && PrefsStore::HasKey(change.marker))
      s.marker = std::to_string(PrefsStore::GetInt(change.marker));
    PrefsStore::Close();
    return s;
  };
  fs::path counted = root / "counted";
  fs::path countFile = root / "writes.txt";
  copyOfSeed(counted);
  std::string preload = std::string("LD_PRELOAD=") + NINEFOLD_WRITE_KILLER;
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0";
  test::GameRun whole = play(counted, change.script, {preload, asan, "NINEFOLD_COUNT_WRITES=" + countFile.string()});
  ASSERT_EQ(whole.exitCode(), 0) << whole.output;
  const int end = std::stoi(test::readFile(countFile));
  const Saved after = read(counted);
  ASSERT_NE(after.marker, read(seed).marker) << "the change was made";

  int kept = 0, made = 0;
  for (int n = 1; n <= end; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n) + " of " + std::to_string(end));
    fs::path data = root / "data";
    copyOfSeed(data);
    test::GameRun killed = play(data, change.script, {preload, asan, "NINEFOLD_KILL_AT_WRITE=" + std::to_string(n)});
    ASSERT_EQ(killed.signal(), SIGKILL) << killed.output;
    const Saved s = read(data);
    if (s.marker == after.marker) {
      ++made;
      EXPECT_EQ(s.gold, after.gold) << "made: paid for";
      EXPECT_EQ(s.cards, after.cards) << "made: the cards are there";
    } else {
      ++kept;
      EXPECT_EQ(s.gold, change.gold) << "not made: the gold is all there";
      EXPECT_LE(s.cards, after.cards - change.cards) << "and none of its cards";
    }
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(made, 0);
  // The figures, for the test report (--gtest_output).
  RecordProperty("killed_runs", end);
  RecordProperty("made", made);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreChangeKilled, testing::ValuesIn(KILLED_CHANGES),
                         [](const testing::TestParamInfo<KilledChange>& info) { return std::string(info.param.name); });

}  // namespace
