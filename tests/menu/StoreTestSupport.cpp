// The store tests' fixture: fresh save, shipped cards, sound board on, scenes and taps.
#include "menu/StoreTestSupport.h"

#include "audio/SoundBoard.h"
#include "cards/CardLoader.h"
#include "platform/Input.h"
#include "platform/NotificationScheduler.h"
#include "platform/PrefsStore.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Tweener.h"
#include "shell/LocalizationManager.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace storetest {

void StoreFixture::SetUp() {
  savedRoots_ = Resources::Roots();
  auto roots = savedRoots_;
  roots.insert(roots.begin(), NINEFOLD_FIXTURES_DIR "/resources");
  Resources::SetRoots(roots);
  SceneLoader::ClearCache();
  engine = test::headlessEngine(drawFrames, width, height);
  PrefsStore::DeleteAll();
  SoundBoard::Reset();
  CardLoader::Reset();
  LocalizationManager::SetLanguage("English");
}

void StoreFixture::TearDown() {
  engine.reset();
  Tweener::Clear();
  NotificationScheduler::SetClock(nullptr);
  CardLoader::Reset();
  SoundBoard::Reset();
  SceneLoader::ClearCache();
  PrefsStore::DeleteAll();
  Resources::SetRoots(savedRoots_);
}

bool StoreFixture::load(const std::string& scene) {
  if (!SceneManager::LoadSceneNow(scene)) return false;
  engine->Frame(false);
  // As the menu does at start: effects on, so that every requested effect plays.
  SoundBoard::soundEnabled = true;
  SoundBoard::ToggleEffects(true);
  SoundBoard::ClearEffectHistory();
  return true;
}

GameObject* StoreFixture::find(const std::string& path) const { return SceneManager::Find(path); }

Vec2 StoreFixture::centre(GameObject* o) { return o->transform().worldRect().center(); }

void StoreFixture::tapAt(Vec2 p) {
  Input::InjectPointerMove(p);
  Input::InjectPointerDown(p);
  engine->Frame(false);
  Input::InjectPointerUp(p);
  engine->Frame(false);
}

void StoreFixture::tap(GameObject* o) {
  ASSERT_NE(o, nullptr);
  tapAt(centre(o));
}

void StoreFixture::run(double seconds) { engine->RunSeconds(seconds); }

bool StoreFixture::runUntil(const std::function<bool()>& done, double seconds) {
  const double until = Time::time() + seconds;
  while (!done()) {
    if (Time::time() > until) return false;
    engine->Frame(false);
  }
  return true;
}

int StoreFixture::played(int effect) {
  int n = 0;
  for (auto e : SoundBoard::playedEffects())
    if (static_cast<int>(e) == effect) ++n;
  return n;
}

}  // namespace storetest
