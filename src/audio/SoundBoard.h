// The game's one sound service: background music and short effects on two players, with the
// player's music and effects switches. Every screen calls its static operations and never holds it.
#pragma once
#include <deque>
#include <memory>
#include <type_traits>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/BackroundMusic.h"
#include "audio/SoundEffect.h"
#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class SoundBoard : public eng::Component {
 public:
  static constexpr const char* MUSIC_ENABLED_KEY = "musicEnabled";
  static constexpr const char* SOUND_ENABLED_KEY = "soundEnabled";
  // The music and effects volumes in percent (0..100), beside the switches; absent means full.
  static constexpr const char* MUSIC_VOLUME_KEY = "musicVolume";
  static constexpr const char* EFFECTS_VOLUME_KEY = "effectsVolume";
  static constexpr int FULL_VOLUME = 100;
  static constexpr size_t EFFECT_HISTORY_SIZE = 256;

  // Scene data: the clips in BackroundMusic and SoundEffect order.
  std::vector<std::shared_ptr<eng::AudioClip>> backgroundSongs;
  std::vector<std::shared_ptr<eng::AudioClip>> soundEffects;

  // Shared by the whole run, set by the one live instance when it starts.
  static inline eng::Ref<AudioSource> musicAudioSource;    // the board object's first child
  static inline eng::Ref<AudioSource> effectsAudioSource;  // the board object's second child
  static inline std::vector<std::shared_ptr<eng::AudioClip>> staticEffects;
  static inline std::vector<std::shared_ptr<eng::AudioClip>> staticMusic;
  static inline eng::Ref<SoundBoard> instance;
  // The switches as the screens see them; the screens set them and then call the toggles.
  static inline bool musicEnabled = false;
  static inline bool soundEnabled = false;

  // Plays the effect once over any other effect, when there is an effects player and effects are on.
  static void PlaySoundEffect(SoundEffect effectName);
  // Put a track on the music player without starting it.
  static void SetMenuMusic();
  static void SetIngameMusic(int bonus);
  template <class E>
    requires std::is_enum_v<E>
  static void SetIngameMusic(E bonus) {
    SetIngameMusic(static_cast<int>(bonus));
  }
  // Start or pause the music / unmute or mute the effects, and save the choice.
  static void ToggleMusic(bool enabled);
  static void ToggleEffects(bool enabled);
  // The saved volumes in percent; a value out of range reads as the nearest one.
  static int MusicVolume();
  static int EffectsVolume();
  // Sets a player's volume (its scene volume times the percentage) at once, on the sounds playing
  // too; `save` keeps it for the next start (a slider saves once the finger lifts).
  static void SetMusicVolume(int percent, bool save = true);
  static void SetEffectsVolume(int percent, bool save = true);

  // What the game asked for, for tests of other screens: every PlaySoundEffect call (the latest
  // EFFECT_HISTORY_SIZE), and whether it reached the effects player.
  struct EffectRequest {
    SoundEffect effect;
    bool played;
  };
  static const std::deque<EffectRequest>& effectRequests() { return history_; }
  static std::vector<SoundEffect> requestedEffects();
  static std::vector<SoundEffect> playedEffects();
  static void ClearEffectHistory() { history_.clear(); }
  // Forgets the instance, its players and tables, the switches and the history (a fresh run).
  static void Reset();

  void Start() override;
  void OnDestroy() override;

 private:
  static void record(SoundEffect effect, bool played);
  static void applyVolume(AudioSource* source, int percent);
  static inline std::deque<EffectRequest> history_;
};
