// Splash start-up: the clock tween and the menu-loading routine.
#include "shell/SplashConnector.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Tweener.h"
#include "shell/LocalizationManager.h"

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

std::string SplashConnector::ProgressText(float progress) {
  // The language's own word when its table has one, else the fixed English line.
  std::string word = FALLBACK_LOADING;
  try {
    word = LocalizationManager::Localize(LOADING_KEY);
  } catch (const std::exception&) {
  }
  return word + " " + std::to_string(static_cast<int>(progress * 100)) + "%";
}

void SplashConnector::ShowProgress(Text* text, float progress) {
  if (!text) return;
  // Written here rather than by a localized label, so it takes the language's face itself.
  text->setFont(LocalizationManager::CurrentFont());
  text->setText(ProgressText(progress));
}

void SplashConnector::LoadMenuAsync() { StartCoroutine(loadRoutine()); }

Routine SplashConnector::loadRoutine() {
  auto op = SceneManager::LoadSceneAsync(MENU_SCENE);
  Log::Warning("not formated localized loading");
  while (true) {
    if (op->isDone()) {
      // A menu that cannot be loaded has put the failure screen up in place of the splash.
      if (!op->failed()) Log::Info("level loaded");
      co_return;
    }
    ShowProgress(loadingText.get(), op->progress());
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
