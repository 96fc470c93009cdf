// The animation speed: a faster match runs its animations and pauses on a faster game clock, plays
// exactly the same match (same record for the same seed), and leaves the turn countdown in real
// seconds; the menu runs at normal speed again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "match/AnimationSpeed.h"
#include "match/MatchTestSupport.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using namespace eng;
using matchtest::MatchFixture;

namespace {

}  // namespace

TEST(AnimationSpeed, SimulatedMatchesAreRecordedTheSameAtEverySpeed) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "animation-speed";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::vector<std::string> speeds = {"normal", "fast", "fastest"};
  std::string cmd;
  for (const std::string& s : speeds)
    cmd += "(" + std::string(NINEFOLD_GAME_EXE) + " --simulate 12 --seed 11 --speed " + s + " --record " +
           (dir / (s + ".jsonl")).string() + " > " + (dir / (s + ".out")).string() + " 2>&1) & ";
  cmd += "wait";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::vector<std::string> normal = test::readLines(dir / "normal.jsonl");
  ASSERT_GT(normal.size(), 12u * 10) << "twelve whole matches are recorded";
  for (const std::string& s : {std::string("fast"), std::string("fastest")}) {
    std::vector<std::string> other = test::readLines(dir / (s + ".jsonl"));
    ASSERT_EQ(other.size(), normal.size()) << s;
    for (size_t i = 0; i < normal.size(); ++i) ASSERT_EQ(other[i], normal[i]) << s << ": line " << i + 1;
  }
}

class AnimationSpeedMatch : public MatchFixture {};

TEST_F(AnimationSpeedMatch, FastestPlaysThePauseFourTimesFasterWhileTheCountdownKeepsRealSeconds) {
  matchtest::savePlayedProfile();
  AnimationSpeed::Save(AnimationSpeed::Level::FASTEST);
  ASSERT_NE(startMatch(PlayerIndex::PLAYER), nullptr);
  ASSERT_TRUE(waitForPlayerTurn());
  EXPECT_FLOAT_EQ(Time::timeScale(), 4.0f);

  // Four game seconds of the player's turn are one real second: 50 steps off the countdown.
  int before = gm->timeRemaining;
  double realStart = Time::unscaledTime();
  ASSERT_FALSE(runUntil([] { return false; }, 4.0));
  EXPECT_NEAR(Time::unscaledTime() - realStart, 1.0, 0.02);
  EXPECT_NEAR(before - gm->timeRemaining, 50, 1);

  // The two seconds after a placement pass in half a real second.
  drag(0, 4);
  ASSERT_EQ(gm->turn, 1);
  double gameAtPlacement = Time::time();
  double realAtPlacement = Time::unscaledTime();
  ASSERT_TRUE(runUntil([this] { return gm->playerOnTurn == PlayerIndex::ENEMY; }, 5));
  EXPECT_NEAR(Time::time() - gameAtPlacement, GameManager::TURN_PAUSE, 0.05);
  EXPECT_NEAR(Time::unscaledTime() - realAtPlacement, GameManager::TURN_PAUSE / 4, 0.02);

  // Back in the menu everything runs at normal speed.
  ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
  engine->Frame(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AnimationSpeedMatch, NormalSpeedKeepsBothClocksTogetherAndAnUnknownSavedLevelReadsAsNormal) {
  matchtest::savePlayedProfile();
  PrefsStore::SetInt(AnimationSpeed::KEY, 7);
  ASSERT_NE(startMatch(PlayerIndex::PLAYER), nullptr);
  ASSERT_TRUE(waitForPlayerTurn());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_NEAR(Time::time(), Time::unscaledTime(), 1e-9);
  int before = gm->timeRemaining;
  ASSERT_FALSE(runUntil([] { return false; }, 2.0));
  EXPECT_NEAR(before - gm->timeRemaining, 100, 1);
}
