// The engine clock, read by game code: simulated time in a headless run, real time otherwise.
#pragma once
#include <cstdint>

namespace eng {

class Time {
 public:
  static constexpr int FIXED_STEPS_PER_SECOND = 50;
  static constexpr double FIXED_DELTA = 1.0 / FIXED_STEPS_PER_SECOND;

  static double time() { return time_; }              // seconds since start, at this frame
  static float deltaTime() { return deltaTime_; }     // seconds since the previous frame
  static float fixedDeltaTime() { return static_cast<float>(FIXED_DELTA); }
  static int64_t frameCount() { return frameCount_; }
  static int64_t fixedStepCount() { return fixedSteps_; }
  static double realtimeSinceStartup();

 private:
  friend class Engine;
  static inline double time_ = 0;
  static inline float deltaTime_ = 0;
  static inline int64_t frameCount_ = 0;
  static inline int64_t fixedSteps_ = 0;
};

}  // namespace eng
