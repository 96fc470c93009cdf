// A sound player on a scene object: the engine's music or effects player, set up from the scene
// (which kind, its clip, looping, volume, mute) and stopped with its object.
#pragma once
#include <memory>

#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/Component.h"

class AudioSource : public eng::Component {
 public:
  // Scene settings, applied when the object wakes; afterwards the player holds the state.
  bool music = false;  // streams one track instead of playing decoded effects
  std::shared_ptr<eng::AudioClip> clip;
  bool loop = false;
  float volume = 1.0f;
  bool mute = false;
  bool playOnAwake = false;

  // Made on first use, as a music player when `music` is set.
  eng::AudioPlayer& player();

  void Awake() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<eng::AudioPlayer> player_;
};
