// The sound board: taking over as the one instance, the effect and music tables, the switches.
#include "audio/SoundBoard.h"

#include <algorithm>

#include "platform/AudioClipField.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"

using eng::Log;
using eng::PrefsStore;

namespace {

constexpr const char* NO_PLAYER_WARNING = "musicAudioSource null";

// Asking for the clip goes through player(), which makes the player if nothing has used it yet.
std::string clipName(AudioSource* source) {
  const auto& clip = source->player().clip();
  return clip ? clip->name() : "none";
}

// Null both for a missing child and for a child without an AudioSource, so Start can warn and go
// on with that player absent.
AudioSource* sourceOfChild(eng::GameObject* object, int index) {
  eng::GameObject* child = object->child(index);
  return child ? child->GetComponent<AudioSource>() : nullptr;
}

// A table place may be missing when the scene lists fewer clips than there are tracks or effects.
std::shared_ptr<eng::AudioClip> entry(const std::vector<std::shared_ptr<eng::AudioClip>>& table, int index) {
  // A place inside the table may hold null as well, so callers test the result whatever the index.
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  return table[index];
}

}  // namespace

void SoundBoard::Start() {
  // A board in a later scene (the menu loaded again) leaves the first one in charge.
  if (instance.alive()) return;
  // Taken before anything else is set: from here on a later board returns at the check above and
  // its OnDestroy leaves the shared state alone.
  instance = ref<SoundBoard>();
  eng::SceneManager::DontDestroyOnLoad(gameObject());
  // The static operations read these copies, not the component's own lists, so they need no board
  // at hand.
  staticEffects = soundEffects;
  staticMusic = backgroundSongs;
  AudioSource* music = sourceOfChild(gameObject(), 0);
  AudioSource* effects = sourceOfChild(gameObject(), 1);
  musicAudioSource = music ? music->ref<AudioSource>() : eng::Ref<AudioSource>();
  effectsAudioSource = effects ? effects->ref<AudioSource>() : eng::Ref<AudioSource>();
  if (!music) Log::Warning("SoundBoard: the first child has no AudioSource for the music");
  if (!effects) Log::Warning("SoundBoard: the second child has no AudioSource for the effects");
  musicEnabled = false;
  // The saved percentage scales the volume set in the scene. This also makes the player, since
  // applyVolume calls player().
  applyVolume(music, MusicVolume());
  applyVolume(effects, EffectsVolume());
  // Silent until the menu applies the player's saved choice.
  if (effects) effects->player().setMute(true);
}

void SoundBoard::OnDestroy() {
  // A second board that never took charge must not empty the tables the first one is still using.
  if (instance.get() != this) return;
  instance.reset();
  staticEffects.clear();
  staticMusic.clear();
}

void SoundBoard::PlaySoundEffect(SoundEffect effectName) {
  AudioSource* effects = effectsAudioSource.get();
  // The switch and the player's mute are separate: soundEnabled decides here whether the effect is
  // requested at all, while ToggleEffects only mutes. With the switch on and the player muted, the
  // effect still counts as played in the history.
  if (!effects || !soundEnabled) {
    record(effectName, false);
    return;
  }
  std::shared_ptr<eng::AudioClip> clip = entry(staticEffects, static_cast<int>(effectName));
  if (!clip) {
    Log::Warning(std::string("SoundBoard: no clip for the effect ") + SoundEffectName(effectName));
    record(effectName, false);
    return;
  }
  Log::Info(std::string(SoundEffectName(effectName)) + " played. Its clip has name: " + clip->name() + "<" +
            (soundEnabled ? "true" : "false"));
  effects->player().PlayOneShot(clip);
  record(effectName, true);
}

void SoundBoard::SetMenuMusic() {
  AudioSource* music = musicAudioSource.get();
  if (!music) {
    Log::Warning(NO_PLAYER_WARNING);
    return;
  }
  auto clip = entry(staticMusic, static_cast<int>(BackroundMusic::MENU));
  if (!clip) Log::Warning("SoundBoard: no clip for the menu music");
  music->player().SetClip(clip);
}

void SoundBoard::SetIngameMusic(int bonus) {
  AudioSource* music = musicAudioSource.get();
  if (!music) return;
  // The bonus is used directly as the table index, so 2 picks the GOBLIN track and 0 the DEFAULT
  // one.
  auto clip = entry(staticMusic, bonus);
  if (!clip) Log::Warning("SoundBoard: no music track for the deck bonus " + std::to_string(bonus));
  music->player().SetClip(clip);
}

void SoundBoard::ToggleMusic(bool enabled) {
  AudioSource* music = musicAudioSource.get();
  if (!music) {
    Log::Warning(NO_PLAYER_WARNING);
    return;
  }
  eng::AudioPlayer& player = music->player();
  if (!enabled)
    player.Pause();
  else if (!player.isPlaying())  // a paused track resumes; a playing one is not restarted
    player.Play();
  Log::Info("ToggleMusic() " + clipName(music) + " " + (enabled ? "true" : "false"));
  // Reached only with a music player; without one the early return leaves the saved choice as it
  // was. musicEnabled is not touched, since the screens set it themselves.
  PrefsStore::SetInt(MUSIC_ENABLED_KEY, enabled ? 1 : 0);
}

void SoundBoard::ToggleEffects(bool enabled) {
  AudioSource* effects = effectsAudioSource.get();
  if (!effects) {
    Log::Warning(NO_PLAYER_WARNING);
    return;
  }
  effects->player().setMute(!enabled);
  PrefsStore::SetInt(SOUND_ENABLED_KEY, enabled ? 1 : 0);
}

int SoundBoard::MusicVolume() { return PrefsStore::GetIntInRange(MUSIC_VOLUME_KEY, FULL_VOLUME, 0, FULL_VOLUME); }

int SoundBoard::EffectsVolume() {
  return PrefsStore::GetIntInRange(EFFECTS_VOLUME_KEY, FULL_VOLUME, 0, FULL_VOLUME);
}

void SoundBoard::applyVolume(AudioSource* source, int percent) {
  if (!source) return;
  // Works from the scene volume, not the player's current one, so repeated calls do not compound.
  // A scene volume of 0.5 at 40 percent gives 0.2, and 130 percent counts as 100.
  const int p = std::clamp(percent, 0, FULL_VOLUME);
  source->player().setVolume(source->volume * static_cast<float>(p) / FULL_VOLUME);
}

void SoundBoard::SetMusicVolume(int percent, bool save) {
  applyVolume(musicAudioSource.get(), percent);
  // Saved even when there is no music player, and clamped the same way as the volume just applied.
  if (save) PrefsStore::SetInt(MUSIC_VOLUME_KEY, std::clamp(percent, 0, FULL_VOLUME));
}

void SoundBoard::SetEffectsVolume(int percent, bool save) {
  applyVolume(effectsAudioSource.get(), percent);
  if (save) PrefsStore::SetInt(EFFECTS_VOLUME_KEY, std::clamp(percent, 0, FULL_VOLUME));
}

void SoundBoard::record(SoundEffect effect, bool played) {
  // The newest request goes to the back and the oldest ones fall off the front, so both lists
  // below come out in the order of the calls.
  history_.push_back({effect, played});
  while (history_.size() > EFFECT_HISTORY_SIZE) history_.pop_front();
}

std::vector<SoundEffect> SoundBoard::requestedEffects() {
  std::vector<SoundEffect> out;
  for (const auto& r : history_) out.push_back(r.effect);
  return out;
}

std::vector<SoundEffect> SoundBoard::playedEffects() {
  std::vector<SoundEffect> out;
  for (const auto& r : history_)
    if (r.played) out.push_back(r.effect);
  return out;
}

// Drops references and flags only: no player is stopped and no saved setting is changed.
void SoundBoard::Reset() {
  musicAudioSource.reset();
  effectsAudioSource.reset();
  staticEffects.clear();
  staticMusic.clear();
  instance.reset();
  musicEnabled = false;
  soundEnabled = false;
  history_.clear();
}

namespace {
// Initialising this constant runs the registration at program start. The field names are the keys
// scene files use, so renaming one breaks the scenes that set it.
const bool registered = [] {
  eng::ComponentType<SoundBoard>("SoundBoard")
      .field("backgroundSongs", &SoundBoard::backgroundSongs)
      .field("soundEffects", &SoundBoard::soundEffects);
  return true;
}();
}  // namespace
