// The test program's entry: headless SDL drivers and a quiet log, then every suite.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"

int main(int argc, char** argv) {
  // Set before anything touches SDL; an explicit setting from the caller wins.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  eng::Log::SetEcho(false);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
