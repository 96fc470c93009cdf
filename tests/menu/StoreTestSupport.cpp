// The store tests' fixture: fresh save, shipped cards, sound board on, scenes and taps.
#include "menu/StoreTestSupport.h"

#include "audio/SoundBoard.h"
#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;

namespace storetest {

void StoreFixture::pastTheGuide() {
  eng::PrefsStore::SetInt("tutorialStage", 9);
  eng::PrefsStore::SetInt("tutorialCompleted", 1);
}

void StoreFixture::SetUp() {
  // The shared test environment starts every test on a fresh store, catalogue and sound board.
  test::useFixtureResources();
  engine = test::headlessEngine(drawFrames, width, height);
}

void StoreFixture::TearDown() { engine.reset(); }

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
