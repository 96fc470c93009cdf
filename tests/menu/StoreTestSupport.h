// Shared set-up of the reward track, pack and shop tests: a headless engine on a fresh save with the
// shipped card set, the sound board with effects switched on (so that a test hears what the player
// hears), the test scenes of tests/fixtures, and taps that go through the event system.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace storetest {

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The saved progress of a player past the guide.
  static void pastTheGuide();
  // Loads a scene (from the fixtures or the game's resources) and runs its first frame.
  bool load(const std::string& scene);
  eng::GameObject* find(const std::string& path) const;
  template <class T>
  T* component(const std::string& path) const {
    eng::GameObject* o = find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }

  void tap(eng::GameObject* o);
  void tapAt(eng::Vec2 p);
  static eng::Vec2 centre(eng::GameObject* o);
  void run(double seconds);
  // Frames until the condition holds; false when `seconds` of game time pass first.
  bool runUntil(const std::function<bool()>& done, double seconds = 10);
  // How often the effect reached the effects player since the last clear.
  static int played(int effect);

  std::unique_ptr<eng::Engine> engine;
  bool drawFrames = false;
  int width = 1080, height = 2400;
};

}  // namespace storetest
