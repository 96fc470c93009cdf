// The headless engine the fuzz targets that build scenes share: one for the whole run, quiet, and
// deliberately never destroyed (the process ends without tearing it down after the caches it uses
// are gone).
#pragma once
#include "platform/Engine.h"
#include "platform/Log.h"

namespace fuzz {

inline eng::Engine& headlessEngine() {
  static eng::Engine* engine = [] {
    eng::Log::SetEcho(false);
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.video = false;
    return new eng::Engine(cfg);
  }();
  return *engine;
}

}  // namespace fuzz
