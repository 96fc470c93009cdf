// A headless engine for tests: simulated clock, seeded random, optional software drawing.
#pragma once
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Input.h"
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

// Puts the pointer at `from` and presses, moves through each step (a frame each) and lets go at
// the last point (or where it pressed).
inline void pointerGesture(eng::Engine& engine, eng::Vec2 from, const std::vector<eng::Vec2>& steps) {
  eng::Input::InjectPointerMove(from);
  eng::Input::InjectPointerDown(from);
  engine.Frame(false);
  for (eng::Vec2 s : steps) {
    eng::Input::InjectPointerMove(s);
    engine.Frame(false);
  }
  eng::Input::InjectPointerUp(steps.empty() ? from : steps.back());
  engine.Frame(false);
}

}  // namespace test
