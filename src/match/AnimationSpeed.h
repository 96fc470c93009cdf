// The player's animation speed for matches (normal, fast, fastest): every animation and pause of a
// match runs on the game clock, which the match scene speeds up by this factor while it lives.
// The turn countdown runs on the real clock and keeps its seconds.
#pragma once
#include <optional>
#include <string_view>

class AnimationSpeed {
 public:
  enum class Level { NORMAL = 0, FAST = 1, FASTEST = 2 };
  static constexpr int LEVELS = 3;
  // Saved as the level's number; absent means NORMAL.
  static constexpr const char* KEY = "animationSpeed";

  static float Factor(Level level);
  // The saved level (an unknown value reads as NORMAL).
  static Level Saved();
  static void Save(Level level);
  // Overrides the saved level for this run (the --speed option); nullopt goes back to the saved one.
  static void Override(std::optional<Level> level);
  // The level a match started now plays at.
  static Level Current();
  // Parses "normal", "fast" or "fastest".
  static std::optional<Level> Parse(const std::string_view& name);
  static const char* Name(Level level);

  // The match scene starts and ends: the game clock follows Current() in between.
  static void BeginMatch();
  static void EndMatch();

 private:
  static inline std::optional<Level> override_;
};
