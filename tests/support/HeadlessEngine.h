// A headless engine for tests: simulated clock, seeded random, optional software drawing.
#pragma once
#include <memory>

#include "platform/Engine.h"
#include "platform/Random.h"

namespace test {

inline std::unique_ptr<eng::Engine> headlessEngine(bool video = false, int width = 1080, int height = 2400,
                                                   int fps = 60) {
  eng::EngineConfig cfg;
  cfg.headless = true;
  cfg.video = video;
  cfg.width = width;
  cfg.height = height;
  cfg.targetFrameRate = fps;
  eng::Random::InitState(1234);
  return std::make_unique<eng::Engine>(cfg);
}

}  // namespace test
