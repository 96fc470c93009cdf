// The real program on the menu: a pack purchase killed at every disk write leaves either the gold
// or the pack's cards, never neither.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/PrefsStore.h"
#include "support/GameProgram.h"

namespace fs = std::filesystem;
using eng::PrefsStore;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int entries(const std::string& list) {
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

class StoreProgram : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "store-program";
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

TEST_F(StoreProgram, a_pack_purchase_killed_at_any_write_keeps_the_gold_or_the_cards) {
  fs::path seed = root / "seed";
  seedSave(seed, 3000);
  const std::string buy = std::string("wait-for ") + STORE + " 10\nclick " + STORE + "\nwait 1.5\nlog BUYING\n" +
                          "click GUI/Screens/Store/Packs/Pack1/Price\nwait 1\n";
  auto copyOfSeed = [&](const fs::path& to) {
    fs::remove_all(to);
    fs::copy(seed, to, fs::copy_options::recursive);
  };
  // Every write of the run: the start-up's, the purchase's and the closing ones.
  fs::path counted = root / "counted";
  fs::path countFile = root / "writes.txt";
  copyOfSeed(counted);
  std::string preload = std::string("LD_PRELOAD=") + NINEFOLD_WRITE_KILLER;
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0";
  test::GameRun whole = play(counted, buy, {preload, asan, "NINEFOLD_COUNT_WRITES=" + countFile.string()});
  ASSERT_EQ(whole.exitCode(), 0) << whole.output;
  const int end = std::stoi(readAll(countFile));
  ASSERT_TRUE(PrefsStore::Open(counted.string()));
  const int cardsAfter = entries(PrefsStore::GetString("ownedCards"));
  ASSERT_EQ(PrefsStore::GetInt("gold"), 500);
  PrefsStore::Close();

  int kept = 0, bought = 0;
  for (int n = 1; n <= end; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n) + " of " + std::to_string(end));
    fs::path data = root / "data";
    copyOfSeed(data);
    test::GameRun killed = play(data, buy, {preload, asan, "NINEFOLD_KILL_AT_WRITE=" + std::to_string(n)});
    ASSERT_EQ(killed.signal(), SIGKILL) << killed.output;
    ASSERT_TRUE(PrefsStore::Open(data.string()));
    const int gold = PrefsStore::GetInt("gold", -1);
    const int cards = entries(PrefsStore::GetString("ownedCards"));
    if (gold == 500) {
      ++bought;
      EXPECT_EQ(cards, cardsAfter) << "paid for: the six cards are there";
    } else {
      ++kept;
      EXPECT_EQ(gold, 3000) << "not paid: the gold is all there";
      EXPECT_LE(cards, cardsAfter - 6) << "and none of the pack's cards";
    }
    PrefsStore::Close();
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(bought, 0);
}

}  // namespace
