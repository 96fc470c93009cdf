// The test program's global-state reset: every test starts, and leaves, the game's process-wide
// services as a freshly started program has them, so no fixture resets them by hand.
#pragma once

namespace test {

// Back to a fresh program: no tweens, no card catalogue, no cached scene files, sprites, fonts or
// sounds, an empty in-memory save, the default house-ad service, a silent sound board with no
// effect history, no language tables (English), the game's own resource folders, the system
// clocks of notifications and audio players, no audio device, the device's own language, no
// developer or headless switch, the default random seed.
// Call it only while no engine runs.
void resetGlobalState();

// Puts the test fixtures (tests/fixtures/resources) in front of the game's resources for the
// current test; the reset after the test takes them away again.
void useFixtureResources();

// Has resetGlobalState run before and after every test (the test program's main does it).
void installTestEnvironment();

}  // namespace test
