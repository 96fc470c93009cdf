// The engine clocks, read by game code: the game clock (animations, routines, delayed calls), which
// runs `timeScale` times as fast as the real clock (fixed steps, sound, anything a player times
// with a watch). Both are simulated in a headless run and measured otherwise.
#pragma once
#include <cstdint>

namespace eng {

class Time {
 public:
  static constexpr int FIXED_STEPS_PER_SECOND = 50;
  static constexpr double FIXED_DELTA = 1.0 / FIXED_STEPS_PER_SECOND;
  static constexpr float MIN_TIME_SCALE = 0.125f;
  static constexpr float MAX_TIME_SCALE = 8.0f;

  static double time() { return time_; }              // game seconds since start, at this frame
  static float deltaTime() { return deltaTime_; }     // game seconds since the previous frame
  static double unscaledTime() { return unscaledTime_; }           // real seconds since start
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }  // real seconds since the previous frame
  // Game seconds per real second (1 = normal speed); applies from the next frame.
  static float timeScale() { return timeScale_; }
  static void setTimeScale(float scale);
  static int64_t frameCount() { return frameCount_; }
  // Fixed steps follow the real clock: 50 per real second at any time scale.
  static int64_t fixedStepCount() { return fixedSteps_; }
  static double realtimeSinceStartup();

 private:
  friend class Engine;
  static inline double time_ = 0;
  static inline float deltaTime_ = 0;
  static inline double unscaledTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float timeScale_ = 1;
  static inline int64_t frameCount_ = 0;
  static inline int64_t fixedSteps_ = 0;
};

}  // namespace eng
