// Fuzzes scene files: any JSON text must build what it can and report the rest, never crash.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One engine for the whole run, deliberately never destroyed: the process ends without tearing
  // it down after the caches it uses are gone.
  static eng::Engine* engine = [] {
    eng::Log::SetEcho(false);
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.video = false;
    return new eng::Engine(cfg);
  }();
  auto json = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false, true);
  if (json.is_discarded()) return 0;
  auto holder = std::make_shared<const nlohmann::json>(std::move(json));
  auto root = engine->makeRoot("FuzzRoot");
  eng::SceneLoader::BuildScene(*holder, holder, root.get(), "fuzz");
  root->destroyNow();
  return 0;
}
