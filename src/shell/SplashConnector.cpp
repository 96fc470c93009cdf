// Splash start-up: the clock tween and the menu-loading routine.
#include "shell/SplashConnector.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Tweener.h"
#include "shell/LoadingText.h"

using namespace eng;

void SplashConnector::Start() {
  Log::Info("splash loaded");
  if (GameObject* c = clock.get()) {
    // Each loop starts again from the first angle, so the clock keeps its rhythm.
    Tweener::Rotate(c, {0, 0, CLOCK_TURN_DEGREES}, CLOCK_TURN_SECONDS, RotateMode::FastBeyond360)
        .SetEase(Ease::InOutCubic)
        .SetLoops(-1, LoopType::Restart);
  }
  LoadMenuAsync();
}

void SplashConnector::LoadMenuAsync() { StartCoroutine(loadRoutine()); }

std::function<std::string()>& SplashConnector::SceneChooser() {
  static std::function<std::string()> chooser;
  return chooser;
}

Routine SplashConnector::loadRoutine() {
  std::string scene = SceneChooser() ? SceneChooser()() : std::string();
  auto op = SceneManager::LoadSceneAsync(scene.empty() ? MENU_SCENE : scene);
  Log::Warning("not formated localized loading");
  while (true) {
    if (op->isDone()) {
      // A menu that cannot be loaded has put the failure screen up in place of the splash.
      if (!op->failed()) Log::Info("level loaded");
      co_return;
    }
    LoadingText::Show(loadingText.get(), op->progress());
    co_await NextFrame();
  }
}

namespace {
const bool registered = [] {
  ComponentType<SplashConnector>("SplashConnector")
      .field("clock", &SplashConnector::clock)
      .field("loadingText", &SplashConnector::loadingText)
      .method("LoadMenuAsync", &SplashConnector::LoadMenuAsync);
  return true;
}();
}  // namespace
