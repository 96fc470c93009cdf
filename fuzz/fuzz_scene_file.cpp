// Fuzzes scene files: any JSON text must build what it can and report the rest, never crash.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzEngine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Engine* engine = &fuzz::headlessEngine();
  auto json = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false, true);
  if (json.is_discarded()) return 0;
  auto holder = std::make_shared<const nlohmann::json>(std::move(json));
  auto root = engine->makeRoot("FuzzRoot");
  eng::SceneLoader::BuildScene(*holder, holder, root.get(), "fuzz");
  root->destroyNow();
  return 0;
}
