// The animation speed setting and its effect on the game clock.
#include "match/AnimationSpeed.h"

#include <string_view>

#include "platform/PrefsStore.h"
#include "platform/Time.h"

using namespace eng;

namespace {
// Turns an animation level into a scale for the game clock, with an override taking precedence
// over the saved preference. Both tables are indexed by the level's number, so their order must
// follow the Level enum.
constexpr float FACTORS[AnimationSpeed::LEVELS] = {1.0f, 2.0f, 4.0f};
constexpr const char* NAMES[AnimationSpeed::LEVELS] = {"normal", "fast", "fastest"};

bool valid(int level) { return level >= 0 && level < AnimationSpeed::LEVELS; }
}  // namespace

float AnimationSpeed::Factor(Level level) {
  int i = static_cast<int>(level);
  return valid(i) ? FACTORS[i] : 1.0f;
}

AnimationSpeed::Level AnimationSpeed::Saved() {
  int v = PrefsStore::GetInt(KEY, 0);
  return valid(v) ? static_cast<Level>(v) : Level::NORMAL;
}

void AnimationSpeed::Save(Level level) {
  // An out-of-range level is dropped, so the previously saved one stays in place.
  if (valid(static_cast<int>(level))) PrefsStore::SetInt(KEY, static_cast<int>(level));
}

void AnimationSpeed::Override(std::optional<Level> level) { override_ = level; }

AnimationSpeed::Level AnimationSpeed::Current() { return override_ ? *override_ : Saved(); }

std::optional<AnimationSpeed::Level> AnimationSpeed::Parse(const std::string_view& name) {
  for (int i = 0; i < LEVELS; ++i)
    if (name == NAMES[i]) return static_cast<Level>(i);
  return std::nullopt;
}

const char* AnimationSpeed::Name(Level level) {
  int i = static_cast<int>(level);
  return valid(i) ? NAMES[i] : NAMES[0];
}

// The level is read once here: a Save or Override made later does not touch the clock until
// BeginMatch runs again.
void AnimationSpeed::BeginMatch() { Time::setTimeScale(Factor(Current())); }

void AnimationSpeed::EndMatch() { Time::setTimeScale(1.0f); }
