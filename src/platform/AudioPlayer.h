// A player of one clip plus any number of one-shots over it: the music player streams one track,
// the effects player plays decoded sounds on the shared effect channels. Without a device every
// call behaves the same and the player times its sounds by the engine clock, silently.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/AudioClip.h"

namespace eng {

class AudioPlayer {
 public:
  enum class Mode { Music, Effects };

  explicit AudioPlayer(Mode mode = Mode::Effects);
  ~AudioPlayer();  // stops its sounds
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  Mode mode() const { return mode_; }

  // A different clip stops the current one; setting the clip already set changes nothing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  // Starts the clip from the beginning (restarting it when it plays); a paused clip resumes.
  void Play();
  void Pause();    // keeps the position; one-shots play on
  void UnPause();  // resumes a paused clip where it stopped
  void Stop();     // the clip and every one-shot
  // Plays a clip once over everything else on an effect channel; the player's clip plays on.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  // The clip is sounding (or would be, when muted or without a device): false when paused,
  // stopped, or once a clip that does not loop has reached its end.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  int oneShotCount() const;  // one-shots still sounding
  double time() const;       // position in the clip, seconds

  // A muted player keeps playing, inaudibly, and keeps its position.
  bool mute() const { return mute_; }
  void setMute(bool mute);
  // Takes effect at the next Play. Music loops seamlessly.
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void setVolume(float volume);  // 0 to 1

  // The clock sounds are timed by when no device reports them: the engine sets its own (a
  // simulated clock in headless runs); by default a steady clock. Null restores the default.
  static void SetTimeSource(std::function<double()> now);
  static double Now();

 private:
  enum class State { Stopped, Playing, Paused };
  enum class Output { Timed, Channel, Music };
  struct Voice {
    std::shared_ptr<AudioClip> clip;  // keeps the decoded sound alive while it plays
    Output output = Output::Timed;
    int channel = -1;
    uint64_t stamp = 0;  // of the channel, or of the music stream claimed by a music voice
    bool music = false;
    double start = 0;  // on the time source, when the voice would have started from 0
    bool looping = false;
    float volumeScale = 1.0f;
    bool sounding() const;
    double position() const;
  };

  Voice start(const std::shared_ptr<AudioClip>& clip, bool looping, double position, float volumeScale,
              bool asMusic) const;
  void halt(const Voice& voice) const;
  void applyVolume(const Voice& voice) const;
  int mixVolume(float volumeScale) const;
  void stopClip();
  void forgetFinishedOneShots();

  Mode mode_;
  std::shared_ptr<AudioClip> clip_;
  State state_ = State::Stopped;
  Voice main_;
  double pausedAt_ = 0;
  std::vector<Voice> oneShots_;
  bool mute_ = false;
  bool loop_ = false;
  float volume_ = 1.0f;
};

}  // namespace eng
