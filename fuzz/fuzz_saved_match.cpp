// Fuzzes the saved match in progress ("matchInProgress"): whatever text a damaged or hand-changed
// save holds there, the match screen either takes the match up and plays on, or deals a new match
// - never a crash, and what it saves meanwhile always reads back.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "match/GameManager.h"
#include "match/MatchSnapshot.h"
#include "platform/AdService.h"
#include "FuzzEngine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace {

// Long enough for a taken-up match to run out a turn's countdown and the opponent to move.
constexpr double PLAY_ON_SECONDS = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static eng::Engine* engine = [] {
    eng::AdService::SetInstance(std::make_shared<eng::LocalAdService>(false));
    MatchSnapshot::askFirst = false;
    return &fuzz::headlessEngine();
  }();

  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::PrefsStore::DeleteAll();
  // The player is as far as the saved match says (in the first match or past it), so that both
  // kinds of match are taken up; a saved match that says otherwise is dropped.
  const nlohmann::json saved = nlohmann::json::parse(text, nullptr, false);
  const auto tutorial = saved.is_object() ? saved.find("tutorial") : saved.end();
  if (!(tutorial != saved.end() && tutorial->is_boolean() && tutorial->get<bool>()))
    eng::PrefsStore::SetInt("tutorialCompleted", 1);
  eng::PrefsStore::SetString(MatchSnapshot::KEY, text);
  if (!eng::SceneManager::LoadSceneNow("GamePlay")) std::abort();
  engine->Frame(false);
  eng::GameObject* o = eng::SceneManager::Find("GameManager");
  if (!o || !o->GetComponent<GameManager>()) std::abort();
  double start = eng::Time::time();
  while (eng::Time::time() - start < PLAY_ON_SECONDS) engine->Frame(false);
  // What the match saved since - the one taken up or a new one - reads back: the save holds
  // nothing, a match it can take up, or still the damaged text, which is never offered.
  if (eng::PrefsStore::HasKey(MatchSnapshot::KEY) && !MatchSnapshot::Exists() &&
      eng::PrefsStore::GetString(MatchSnapshot::KEY, "") != text)
    std::abort();
  MatchSnapshot::Clear();
  return 0;
}
