// Simulated matches pass over the frames in which nothing is due; the matches they play, and the
// clock they play them on, are the ones played frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "match/MatchRecorder.h"
#include "match/MatchSimulator.h"
#include "platform/AdService.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

struct Played {
  MatchSimulator::Result result;
  std::string record;
  int64_t framesSkipped = 0;
};

// Three matches from a fresh save.
Played play(bool skipIdleFrames, const fs::path& record) {
  test::resetGlobalState();
  auto engine = test::headlessEngine();
  AdService::SetInstance(std::make_shared<LocalAdService>(false));
  MatchSimulator::Options options;
  options.matches = 3;
  options.seed = 3;
  options.skipIdleFrames = skipIdleFrames;
  Random::InitState(options.seed);
  fs::remove(record);
  EXPECT_TRUE(MatchRecorder::Open(record.string(), options.seed));
  Played p;
  p.result = MatchSimulator::Run(*engine, options);
  MatchRecorder::Close();
  p.framesSkipped = engine->framesSkipped();
  std::ifstream in(record);
  p.record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return p;
}

TEST(MatchSimulator, PassingOverIdleFramesPlaysTheSameMatchesOnTheSameClock) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "simulate-idle-frames";
  fs::create_directories(dir);
  Played everyFrame = play(false, dir / "every-frame.jsonl");
  Played passedOver = play(true, dir / "passed-over.jsonl");

  EXPECT_EQ(everyFrame.framesSkipped, 0);
  EXPECT_GT(passedOver.framesSkipped, 0);
  const MatchSimulator::Result &a = everyFrame.result, &b = passedOver.result;
  EXPECT_EQ(b.matches, 3);
  EXPECT_EQ(b.errors, 0);
  EXPECT_EQ(b.timeouts, 0);
  EXPECT_EQ(b.playerWins, a.playerWins);
  EXPECT_EQ(b.enemyWins, a.enemyWins);
  EXPECT_EQ(b.avgPlacements, a.avgPlacements);
  EXPECT_DOUBLE_EQ(b.simulatedSeconds, a.simulatedSeconds) << "the clock reached the same times";
  EXPECT_GT(std::count(passedOver.record.begin(), passedOver.record.end(), '\n'), 30);
  EXPECT_TRUE(passedOver.record == everyFrame.record) << "every placement, turn and settlement alike";
}

}  // namespace
