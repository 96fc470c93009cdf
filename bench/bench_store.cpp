// The store: one software-drawn frame at 1080x2400 of the pack opening popup with a diamond pack's
// nine cards dealt (turning light behind the rare and epic ones), beside the same store screen
// without the popup as the baseline.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "cards/CardLoader.h"
#include "menu/MenuManager.h"
#include "menu/Pack.h"
#include "menu/PackAnimator.h"
#include "platform/Engine.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/Tweener.h"

using namespace eng;

namespace {

std::unique_ptr<Engine> makeEngine() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log::SetEcho(false);
  EngineConfig cfg;
  cfg.headless = true;
  cfg.video = true;
  cfg.width = 1080;
  cfg.height = 2400;
  return std::make_unique<Engine>(cfg);
}

// range(0): 1 with the opened diamond pack on screen, 0 the store screen alone.
void BM_StoreFrameWithThePackOpening(benchmark::State& state) {
  auto engine = makeEngine();
  PrefsStore::DeleteAll();
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("tutorialCompleted", 1);
  PrefsStore::SetInt("gold", 30000);
  Random::InitState(3);
  SceneManager::LoadSceneNow("Menu");
  engine->Frame(false);
  MenuManager* mm = MenuManager::Find();
  if (!mm) {
    state.SkipWithError("the menu did not start");
    return;
  }
  mm->SwitchScreen(MenuScreens::STORE);
  engine->RunSeconds(1.5);
  if (state.range(0)) {
    Pack* diamond = mm->packSlots[2]->GetComponent<Pack>();
    mm->buyPack(diamond);
    engine->RunSeconds(1.3);
    PackAnimator* popup = mm->packAnimator.get();
    popup->packImage->gameObject()->GetComponent<Button>()->onClick.Invoke();
    engine->RunSeconds(3.5);  // every card out, turned and shining
  }
  engine->Frame(true);  // pictures and texts are made once
  for (auto _ : state) engine->Frame(true);
  state.counters["quads"] = engine->renderer()->quadsDrawn();
  engine.reset();
  Tweener::Clear();
  CardLoader::Reset();
}
BENCHMARK(BM_StoreFrameWithThePackOpening)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
