// The real program killed at every disk write of a new player's first start and first match (a
// preloaded file system that dies at the Nth write): started again, the store opens and saves, no
// save is set aside, and the match is paid entirely or not at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "support/GameProgram.h"
#include "support/KnownValues.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using eng::PrefsStore;

namespace {

class KilledProgram : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "killed-program";
    fs::remove_all(root);
    fs::create_directories(root);
    script = root / "first-match.script";
    prefs = root / "prefs.json";
    std::ofstream(script) << test::FirstMatchScript(prefs);
  }
  void TearDown() override {
    PrefsStore::Close();
    fs::remove_all(root);
  }

  test::GameRun playFirstMatch(const fs::path& data, const std::vector<std::string>& env) {
    std::vector<std::string> all = env;
    all.push_back(std::string("LD_PRELOAD=") + NINEFOLD_WRITE_KILLER);
    all.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    return test::RunGame({"--headless", "--scene", "GamePlay", "--seed", "11", "--data-dir", data.string(), "--script",
                          script.string()},
                         all);
  }

  fs::path root, script, prefs;
};

TEST_F(KilledProgram, AKillAtAnyWriteOfTheFirstStartOrTheFirstMatchLosesNothingAndPaysAllOrNothing) {
  fs::path counted = root / "counted";
  fs::path countFile = root / "writes.txt";
  test::GameRun whole = playFirstMatch(counted, {"NINEFOLD_COUNT_WRITES=" + countFile.string()});
  ASSERT_EQ(whole.exitCode(), 0) << whole.output;
  nlohmann::json paid = nlohmann::json::parse(test::readFile(prefs));
  ASSERT_EQ(paid.value("tutorialCompleted", 0), 1);
  int writes = std::stoi(test::readFile(countFile));
  ASSERT_GT(writes, 5);

  int unpaid = 0, settled = 0;
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("killed before write " + std::to_string(n) + " of " + std::to_string(writes));
    fs::path data = root / "data";
    fs::remove_all(data);
    fs::remove(prefs);
    test::GameRun killed = playFirstMatch(data, {"NINEFOLD_KILL_AT_WRITE=" + std::to_string(n)});
    ASSERT_EQ(killed.signal(), SIGKILL) << killed.output;

    // Started again (without the dying disk): it opens the store it left.
    test::GameRun again = test::RunGame({"--headless", "--scene", "GamePlay", "--frames", "3", "--data-dir", data.string()});
    ASSERT_EQ(again.exitCode(), 0) << again.output;
    std::string log = test::readFile(data / "game.log");
    EXPECT_NE(log.find("Saved data: " + (data / "prefs.db").string()), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    for (auto& e : fs::directory_iterator(data))
      EXPECT_FALSE(e.path().filename().string().starts_with("prefs.db.corrupt")) << e.path();

    // The settlement: every key or none, and the store still takes writes.
    eng::LogCapture capture;
    ASSERT_TRUE(PrefsStore::Open(data.string()));
    if (PrefsStore::GetInt("tutorialCompleted", 0) == 1) {
      ++settled;
      for (const char* key : {"gold", "stars", "skillDiff", "ads_matches"})
        EXPECT_EQ(PrefsStore::GetInt(key, -1), paid.value(key, -2)) << key;
      EXPECT_EQ(PrefsStore::GetString("ownedCards"), test::STARTING_COLLECTION);
    } else {
      ++unpaid;
      for (const char* key : {"gold", "stars", "skillDiff", "ads_matches", "ownedCards"})
        EXPECT_FALSE(PrefsStore::HasKey(key)) << key;
    }
    PrefsStore::SetInt("afterTheKill", n);
    PrefsStore::Close();
    ASSERT_TRUE(PrefsStore::Open(data.string()));
    EXPECT_EQ(PrefsStore::GetInt("afterTheKill"), n);
    EXPECT_EQ(capture.count(eng::LogLevel::Error), 0);
    PrefsStore::Close();
  }
  EXPECT_GT(unpaid, 0);
  EXPECT_GT(settled, 0);
  // The figures, for the test report (--gtest_output).
  RecordProperty("killed_runs", writes);
  RecordProperty("settled", settled);
}

}  // namespace
