// Resets the process-wide services around every test through a gtest event listener.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundBoard.h"
#include "cards/CardLoader.h"
#include "match/AnimationSpeed.h"
#include "match/MatchHistory.h"
#include "match/MatchRecorder.h"
#include "match/MatchReplay.h"
#include "match/MatchSnapshot.h"
#include "platform/AdService.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/NotificationScheduler.h"
#include "platform/PictureCache.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/Tweener.h"
#include "profile/SaveBackup.h"
#include "shell/LocalizationManager.h"

namespace test {
namespace {

// The resource folders the program starts with, taken before any test can change them.
const std::vector<std::string>& gameRoots() {
  static const std::vector<std::string> roots = eng::Resources::Roots();
  return roots;
}

class GlobalStateReset : public testing::EmptyTestEventListener {
  // Before the fixture is made and after it is gone, so its own set-up and tear-down run inside.
  void OnTestStart(const testing::TestInfo&) override { resetGlobalState(); }
  void OnTestEnd(const testing::TestInfo&) override { resetGlobalState(); }
};

}  // namespace

void resetGlobalState() {
  eng::Tweener::Clear();
  CardLoader::Reset();
  SoundBoard::Reset();
  LocalizationManager::Reset();
  eng::AdService::SetInstance(nullptr);
  eng::PrefsStore::Close();  // the next use opens a fresh, empty in-memory store
  eng::NotificationScheduler::SetClock(nullptr);
  eng::NotificationScheduler::SetSystemNotifier(nullptr);
  eng::Audio::Shutdown();
  eng::AudioPlayer::SetTimeSource(nullptr);
  eng::Resources::SetRoots(gameRoots());
  eng::SceneLoader::ClearCache();
  eng::Resources::ClearCaches();
  eng::AudioClip::ClearCache();
  eng::Application::setSystemLanguage("");
  eng::Application::setDev(false);
  eng::Application::setHeadless(false);
  eng::Random::InitState(eng::Random::DEFAULT_SEED);
  MatchRecorder::Close();
  MatchRecorder::SetReplayFolder("", 0);
  MatchHistory::SetReplayFolder("");
  MatchReplay::Request(nullptr);
  MatchSnapshot::askFirst = true;
  MatchSnapshot::enabled = true;
  AnimationSpeed::Override(std::nullopt);
  SaveBackup::SetFilesFolder("");
  eng::PictureCache::SetFolder("");
  eng::PictureCache::SetLimit(eng::PictureCache::DEFAULT_LIMIT);
}

void useFixtureResources() {
  auto roots = eng::Resources::Roots();
  roots.insert(roots.begin(), NINEFOLD_FIXTURES_DIR "/resources");
  eng::Resources::SetRoots(roots);
  eng::SceneLoader::ClearCache();
}

void installTestEnvironment() {
  gameRoots();
  testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateReset);
}

}  // namespace test
