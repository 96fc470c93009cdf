// Fuzzes the saved owned-card list (the deck's twelve entries first, then the collection): any text
// in "ownedCards" must load a profile - whole for the menu, the deck only for a match - or skip
// what it cannot read, never crash.
#include <cstdint>
#include <string>
#include <vector>

#include "cards/CardLoader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One engine and one catalogue for the whole run, deliberately never torn down.
  static eng::Engine* engine = [] {
    eng::Log::SetEcho(false);
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.video = false;
    auto* e = new eng::Engine(cfg);
    CardLoader::LoadDefinitionsResource(CardLoader::DEFAULT_DEFINITIONS);
    return e;
  }();
  eng::PrefsStore::SetString("ownedCards", std::string(reinterpret_cast<const char*>(data), size));
  for (bool wholeCollection : {true, false}) {
    PlayerData profile(wholeCollection);
    for (auto& card : profile.activeDeckCards) (void)card.get();
  }
  // The cards were made in the scene: clear it for the next input.
  std::vector<std::shared_ptr<eng::GameObject>> made = engine->sceneRoot()->children();
  for (auto& o : made) o->destroyNow();
  return 0;
}
