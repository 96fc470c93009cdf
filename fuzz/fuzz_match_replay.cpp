// Fuzzes match records played back (--replay, the history's replays): any text read as a record
// is either refused with a reason or played back on the match screen to its end - never a crash,
// never a hang, never a saved key written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "match/AnimationSpeed.h"
#include "match/MatchReplay.h"
#include "platform/AdService.h"
#include "FuzzEngine.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace {

// Where each input is written for the reader, one file per fuzzing process.
const std::string& recordFile() {
  static const std::string path = [] {
    char name[] = "/tmp/ninefold-fuzz-replay-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  return path;
}

// A played-back match shows its result after its events' pauses: a second or so a placement at
// the fastest speed, and a record has at most a few dozen events the reader keeps.
constexpr double PLAYBACK_LIMIT_SECONDS = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine* engine = [] {
    eng::AdService::SetInstance(std::make_shared<eng::LocalAdService>(false));
    AnimationSpeed::Override(AnimationSpeed::Level::FASTEST);
    return &fuzz::headlessEngine();
  }();

  FILE* f = std::fopen(recordFile().c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  std::string error;
  std::shared_ptr<MatchReplay::Match> match = MatchReplay::Read(recordFile(), 0, error);
  if (!match) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  // A player's save as the menu leaves it, which the replay must leave as it is.
  eng::PrefsStore::DeleteAll();
  eng::PrefsStore::SetInt("musicEnabled", 1);
  eng::PrefsStore::SetInt("soundEnabled", 1);
  eng::PrefsStore::SetInt("tutorialCompleted", 1);
  eng::PrefsStore::SetInt("gold", 750);
  const nlohmann::json before = eng::PrefsStore::Dump();
  MatchReplay::Request(match);
  if (!eng::SceneManager::LoadSceneNow("GamePlay")) std::abort();
  double start = eng::Time::time();
  while (!MatchReplay::Finished()) {
    if (eng::Time::time() - start > PLAYBACK_LIMIT_SECONDS) std::abort();  // it never reached its end
    engine->Frame(false);
  }
  // A replay is watched, not played: nothing of the player's changes.
  if (eng::PrefsStore::Dump() != before) std::abort();
  MatchReplay::Request(nullptr);
  return 0;
}
