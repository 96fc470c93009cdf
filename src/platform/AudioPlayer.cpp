// Player state lives here and the mixer only carries it out, so that a run without a device keeps
// the same state as one with a device.
#include "platform/AudioPlayer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Log.h"

namespace eng {
namespace {
double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// Never destroyed: players owned by other static objects may still read it at exit.
std::function<double()>& timeSource() {
  static auto* now = new std::function<double()>(steadySeconds);
  return *now;
}
}  // namespace

void AudioPlayer::SetTimeSource(std::function<double()> now) {
  // An empty function is swapped for the steady clock because calling an empty std::function
  // throws. Voices store their start on the clock in use at the time, so a switch while sounds are
  // active shifts their positions.
  timeSource() = now ? std::move(now) : std::function<double()>(steadySeconds);
}

double AudioPlayer::Now() { return timeSource()(); }

bool AudioPlayer::Voice::sounding() const {
  // A default Voice has no clip; that is how main_ reads after stopClip().
  if (!clip) return false;
  switch (output) {
    case Output::Channel: return Audio::ChannelPlaying(channel, stamp);
    case Output::Music: return Audio::MusicPlaying(stamp);
    case Output::Timed:
      if (music && !Audio::OwnsMusic(stamp)) return false;  // another music player took the stream
      // A clip of length 2.5 started at 10 sounds until the clock reads 12.5. With an unreadable
      // length (0) neither form counts as sounding.
      return looping ? clip->length() > 0 : Now() < start + clip->length();
  }
  return false;
}

double AudioPlayer::Voice::position() const {
  double length = clip ? clip->length() : 0;
  // Also keeps fmod from dividing by zero, which would give NaN.
  if (length <= 0) return 0;
  double elapsed = std::max(0.0, Now() - start);
  // With length 4 and 10 seconds elapsed, a looping voice is at 2 and a single play stays at 4.
  return looping ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

AudioPlayer::AudioPlayer(Mode mode) : mode_(mode) {}

AudioPlayer::~AudioPlayer() { Stop(); }

int AudioPlayer::mixVolume(float volumeScale) const {
  if (mute_) return 0;
  // The product is clamped, not the factors: volume 0.5 with scale 0.5 gives 32 of 128, while
  // scale 3 gives the full 128.
  return static_cast<int>(std::lround(std::clamp(volume_ * volumeScale, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

AudioPlayer::Voice AudioPlayer::start(const std::shared_ptr<AudioClip>& clip, bool looping, double position,
                                      float volumeScale, bool asMusic) const {
  Voice v;
  v.clip = clip;
  v.looping = looping;
  v.volumeScale = volumeScale;
  // Back-dated so that position() returns the requested offset at once: at clock 20 with position
  // 3, start is 17.
  v.start = Now() - position;
  int loops = looping ? -1 : 0;
  if (asMusic) {
    v.music = true;
    // Claimed even without a device, so that the previous holder's voice ends in a silent run too.
    // It must precede PlayMusic, since claiming halts the stream.
    v.stamp = Audio::ClaimMusic();
    if (Audio::PlayMusic(clip->music(), loops, mixVolume(volumeScale), position)) v.output = Output::Music;
  } else if (Mix_Chunk* chunk = clip->chunk()) {
    v.channel = Audio::StartChannel(chunk, loops, mixVolume(volumeScale), v.stamp);
    if (v.channel >= 0) {
      v.output = Output::Channel;
      v.start = Now();  // decoded sounds always start from their beginning
    } else {
      // The voice stays Timed, so it still counts as playing until its length has passed.
      Log::Warning("Every sound channel is busy: " + clip->name() + " is not heard");
    }
  }
  return v;
}

void AudioPlayer::halt(const Voice& voice) const {
  // The stamp check keeps a finished voice from cutting off a later sound that reuses its channel.
  if (voice.output == Output::Channel && Audio::OwnsChannel(voice.channel, voice.stamp)) Mix_HaltChannel(voice.channel);
  if (voice.output == Output::Music && Audio::HoldsMusicStream(voice.stamp)) Mix_HaltMusic();
}

void AudioPlayer::applyVolume(const Voice& voice) const {
  int volume = mixVolume(voice.volumeScale);
  if (voice.output == Output::Channel && Audio::OwnsChannel(voice.channel, voice.stamp)) Mix_Volume(voice.channel, volume);
  if (voice.output == Output::Music && Audio::HoldsMusicStream(voice.stamp)) Mix_VolumeMusic(volume);
}

void AudioPlayer::stopClip() {
  // Must come before the reset, which discards the channel and stamp needed to find the sound.
  halt(main_);
  main_ = Voice{};
  state_ = State::Stopped;
  pausedAt_ = 0;
}

void AudioPlayer::forgetFinishedOneShots() {
  std::erase_if(oneShots_, [](const Voice& v) { return !v.sounding(); });
}

void AudioPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  stopClip();
  clip_ = std::move(clip);
}

void AudioPlayer::Play() {
  if (!clip_) return;
  if (state_ == State::Paused) {
    UnPause();
    return;
  }
  stopClip();
  main_ = start(clip_, loop_, 0, 1.0f, mode_ == Mode::Music);
  state_ = State::Playing;
}

void AudioPlayer::Pause() {
  if (!isPlaying()) {
    if (state_ == State::Playing) stopClip();  // it had reached its end
    return;
  }
  // The clock runs on during a pause, so the position is frozen here.
  pausedAt_ = main_.position();
  // No ownership check is needed: isPlaying() has just matched the stamp.
  if (main_.output == Output::Channel) Mix_Pause(main_.channel);
  if (main_.output == Output::Music) Mix_PauseMusic();
  state_ = State::Paused;
}

void AudioPlayer::UnPause() {
  if (state_ != State::Paused) return;
  bool resumed = false;
  if (main_.output == Output::Channel && Audio::OwnsChannel(main_.channel, main_.stamp)) {
    Mix_Resume(main_.channel);
    resumed = true;
  } else if (main_.output == Output::Music && Audio::HoldsMusicStream(main_.stamp)) {
    Mix_ResumeMusic();
    resumed = true;
  } else if (main_.output == Output::Timed && !Audio::IsAvailable() && (!main_.music || Audio::OwnsMusic(main_.stamp))) {
    resumed = true;
  }
  // Moving start leaves out the time spent paused: paused at 3 and resumed at clock 50, it becomes
  // 47. The other branch keeps the voice's own looping, not the current loop_.
  if (resumed)
    main_.start = Now() - pausedAt_;
  else  // another player took the stream meanwhile, or a device has opened since
    main_ = start(clip_, main_.looping, pausedAt_, 1.0f, mode_ == Mode::Music);
  state_ = State::Playing;
}

void AudioPlayer::Stop() {
  stopClip();
  for (const Voice& v : oneShots_) halt(v);
  oneShots_.clear();
}

void AudioPlayer::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  forgetFinishedOneShots();
  // Never started as music, even by a music player, so the stream keeps its holder.
  oneShots_.push_back(start(clip, false, 0, volumeScale, false));
}

bool AudioPlayer::isPlaying() const { return state_ == State::Playing && main_.sounding(); }

int AudioPlayer::oneShotCount() const {
  // Finished voices stay in the list until the next PlayOneShot or Stop, so its size would count
  // too many.
  return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.sounding(); }));
}

double AudioPlayer::time() const {
  if (state_ == State::Paused) return pausedAt_;
  return isPlaying() ? main_.position() : 0;
}

void AudioPlayer::setMute(bool mute) {
  mute_ = mute;
  // Paused voices still own their channel or stream, so they take the new volume before they
  // resume.
  applyVolume(main_);
  for (const Voice& v : oneShots_) applyVolume(v);
}

void AudioPlayer::setVolume(float volume) {
  volume_ = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN as silence
  applyVolume(main_);
  for (const Voice& v : oneShots_) applyVolume(v);
}

}  // namespace eng
