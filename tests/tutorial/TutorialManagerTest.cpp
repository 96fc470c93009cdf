// The menu tutorial's progress read from and written to the saved keys.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "tutorial/TutorialManager.h"

using eng::PrefsStore;

namespace {

// Every test starts on an empty save (the shared test environment).
class TutorialManagerTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so BlockTutorial set in one test does
  // not reach the next.
  TutorialManager tutorial;
};

TEST_F(TutorialManagerTest, ANewPlayerIsAtThePlayPhaseWithTheFirstMatchAhead) {
  EXPECT_TRUE(tutorial.isActive());
  EXPECT_EQ(tutorial.GetCurrentPhase(), TutorialPhase::PLAY);
  EXPECT_FALSE(tutorial.tutorialGameCompleted());
  for (auto c : {TutorialCheckpoint::REWARD, TutorialCheckpoint::MERGE, TutorialCheckpoint::SHOP, TutorialCheckpoint::PACK})
    EXPECT_FALSE(tutorial.IsCheckPointReached(c));
}

TEST_F(TutorialManagerTest, TheStageDecidesThePhaseAndStageNineEndsTheTutorial) {
  // The saved stage is the number of the last phase closed, so the current phase is the one after
  // it: 4 is SAME_CARDS, which puts the player at MERGE.
  PrefsStore::SetInt("tutorialStage", 4);
  EXPECT_EQ(tutorial.GetCurrentPhase(), TutorialPhase::MERGE);
  EXPECT_TRUE(tutorial.isActive());
  PrefsStore::SetInt("tutorialStage", 9);
  EXPECT_FALSE(tutorial.isActive()) << "whatever the checkpoints say";
  // The stage goes back below 9 first, so that BlockTutorial alone accounts for the inactive
  // guide.
  PrefsStore::SetInt("tutorialStage", 2);
  tutorial.BlockTutorial = true;
  EXPECT_FALSE(tutorial.isActive());
  PrefsStore::SetInt("tutorialCompleted", 1);
  EXPECT_TRUE(tutorial.tutorialGameCompleted());
}

TEST_F(TutorialManagerTest, SettingAllReachesTheFourCheckpointsAndLogsEach) {
  tutorial.SetCheckpoint(TutorialCheckpoint::MERGE);
  EXPECT_TRUE(tutorial.IsCheckPointReached(TutorialCheckpoint::MERGE));
  EXPECT_FALSE(tutorial.IsCheckPointReached(TutorialCheckpoint::SHOP));
  // The capture starts after MERGE was already set, so its "reached" line below has to come from
  // ALL.
  eng::LogCapture log;
  tutorial.SetCheckpoint(TutorialCheckpoint::ALL);
  for (const char* name : {"REWARD", "MERGE", "SHOP", "PACK"}) {
    EXPECT_EQ(PrefsStore::GetInt(name, 0), 1) << name;
    EXPECT_TRUE(log.contains(std::string(name) + " reached")) << name;
  }
  // ALL stands for the four others and leaves no key under its own name.
  EXPECT_FALSE(PrefsStore::HasKey("ALL"));
}

}  // namespace
