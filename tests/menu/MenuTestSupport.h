// Shared set-up of the menu tests: the real menu scene on a chosen save, with gestures of a finger
// (press, move, release, swipe) and waits on the simulated clock.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "menu/MenuManager.h"
#include "menu/MenuUIManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace menutest {

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the menu on the saved keys as they stand and runs its start-up frame.
  MenuManager* loadMenu();
  MenuUIManager* ui() const { return menu ? menu->uiManager.get() : nullptr; }

  void press(eng::Vec2 p);
  void moveTo(eng::Vec2 p);
  void release(eng::Vec2 p);
  void tap(eng::GameObject* o);
  void tap(const std::string& path);
  // A finger from `from` to `from + delta` over a few frames.
  void swipe(eng::Vec2 from, eng::Vec2 delta);
  void runSeconds(double seconds);
  bool runUntil(const std::function<bool()>& done, double seconds = 10);

  static eng::Vec2 centre(eng::GameObject* o);
  static eng::GameObject* find(const std::string& path);
  static std::string textOf(const std::string& path);

  std::unique_ptr<eng::Engine> engine;
  MenuManager* menu = nullptr;
  bool drawFrames = false;
  int width = 1080, height = 2400;
};

// A save that has played the first match.
void saveAfterFirstMatch(int stars, int gold = 500);

}  // namespace menutest
