// The audio device, opened once at start-up. Without a device (or when asked for silence) the game
// runs silently and every player still keeps its state, timed by the engine clock.
#pragma once
#include <cstdint>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class Audio {
 public:
  static constexpr int FREQUENCY = 44100;
  static constexpr int OUTPUT_CHANNELS = 2;  // stereo
  static constexpr int BUFFER_SAMPLES = 1024;
  static constexpr int EFFECT_CHANNELS = 16;    // effects sounding at once; more are added when all are busy
  static constexpr int MAX_EFFECT_CHANNELS = 64;

  enum class Output {
    Device,   // the system's audio device; none (or SDL's "dummy" driver) means silence
    Silent,   // no device at all (headless runs, a "no sound" option)
    Discard,  // the real mixer on SDL's dummy driver: mixes in real time and discards the output (tests)
  };

  // Returns IsAvailable(). Logs one line saying what sound the game has.
  static bool Init(Output output = Output::Device);
  static void Shutdown();
  static bool IsAvailable();

 private:
  friend class AudioPlayer;

  // Effect channels are shared by every player. Starting a sound stamps its channel so that a
  // player can tell its own sound from a later one that reuses the channel. -1 when none is free.
  static int StartChannel(Mix_Chunk* chunk, int loops, int volume, uint64_t& stamp);
  static bool ChannelPlaying(int channel, uint64_t stamp);
  static bool OwnsChannel(int channel, uint64_t stamp);
  // There is one music stream, with or without a device: claiming it (which stops the music
  // playing) gives the stamp that tells whether a player still holds it.
  static uint64_t ClaimMusic();
  static bool OwnsMusic(uint64_t stamp);
  static bool PlayMusic(Mix_Music* music, int loops, int volume, double position);
  static bool MusicPlaying(uint64_t stamp);
  static bool HoldsMusicStream(uint64_t stamp);  // owns it and a device plays it
};

}  // namespace eng
