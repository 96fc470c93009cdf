// The scene side of a sound player: settings from the scene file, the player made in the right mode.
#include "audio/AudioSource.h"

#include "platform/AudioClipField.h"
#include "platform/ComponentRegistry.h"

using eng::AudioPlayer;

AudioPlayer& AudioSource::player() {
  if (!player_) {
    player_ = std::make_unique<AudioPlayer>(music ? AudioPlayer::Mode::Music : AudioPlayer::Mode::Effects);
    player_->setLoop(loop);
    player_->setVolume(volume);
    player_->setMute(mute);
    if (clip) player_->SetClip(clip);
  }
  return *player_;
}

void AudioSource::Awake() {
  AudioPlayer& p = player();
  if (playOnAwake && p.clip()) p.Play();
}

void AudioSource::OnDestroy() {
  if (player_) player_->Stop();
}

namespace {
const bool registered = [] {
  eng::ComponentType<AudioSource>("AudioSource")
      .field("music", &AudioSource::music)
      .field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake);
  return true;
}();
}  // namespace
