// The test program's entry: headless SDL drivers, a quiet log and a fresh global state around every
// test, then every suite.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"
#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  // Set before anything touches SDL; an explicit setting from the caller wins.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  eng::Log::SetEcho(false);
  testing::InitGoogleTest(&argc, argv);
  test::installTestEnvironment();
  return RUN_ALL_TESTS();
}
