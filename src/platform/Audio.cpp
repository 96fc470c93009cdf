// Mixer set-up and the shared effect channels and music stream, with ownership stamps.
#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Log.h"

namespace eng {
namespace {
struct AudioState {
  bool available = false;
  std::vector<uint64_t> channelStamps;  // per mixer channel: the stamp of the sound started last
  uint64_t musicStamp = 0;              // the player holding the music stream
  uint64_t nextStamp = 1;
};
// Never destroyed: players owned by other static objects may stop their sounds at exit.
AudioState& state() {
  static auto* s = new AudioState;
  return *s;
}

bool driverIsDummy() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver && SDL_strcasecmp(driver, "dummy") == 0;
}

// Opens SDL audio and the mixer; on failure everything opened is closed again and why is returned.
bool openMixer(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  int decoders = Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(Audio::FREQUENCY, MIX_DEFAULT_FORMAT, Audio::OUTPUT_CHANNELS, Audio::BUFFER_SAMPLES) != 0) {
    why = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if (!(decoders & MIX_INIT_OGG)) Log::Warning(std::string("OGG sounds cannot be decoded: ") + Mix_GetError());
  return true;
}
}  // namespace

bool Audio::Init(Output output) {
  auto& s = state();
  if (s.available) return true;
  if (output == Output::Silent) {
    Log::Info("Sound is off for this run");
    return false;
  }
  if (output == Output::Device && driverIsDummy()) {
    Log::Info("The audio driver is \"dummy\": the game runs without sound");
    return false;
  }
  if (output == Output::Discard) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  std::string why;
  bool opened = openMixer(why);
  if (output == Output::Discard) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!opened) {
    Log::Info("No audio device (" + why + "): the game runs without sound");
    return false;
  }
  Mix_AllocateChannels(EFFECT_CHANNELS);
  s.channelStamps.assign(EFFECT_CHANNELS, 0);
  s.available = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info(std::string("Sound: ") + (driver ? driver : "?") + " at " + std::to_string(FREQUENCY) + " Hz, " +
            std::to_string(EFFECT_CHANNELS) + " effect channels");
  return true;
}

void Audio::Shutdown() {
  auto& s = state();
  if (!s.available) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Decoded sounds belong to the device's format; clips decode again if a device opens later.
  AudioClip::ReleaseAll();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.available = false;
  s.channelStamps.clear();
}

bool Audio::IsAvailable() { return state().available; }

int Audio::StartChannel(Mix_Chunk* chunk, int loops, int volume, uint64_t& stamp) {
  auto& s = state();
  if (!s.available || !chunk) return -1;
  auto freeChannel = [&] {
    for (int i = 0; i < static_cast<int>(s.channelStamps.size()); ++i)
      if (!Mix_Playing(i)) return i;  // paused channels count as playing and are kept
    return -1;
  };
  int channel = freeChannel();
  if (channel < 0 && static_cast<int>(s.channelStamps.size()) < MAX_EFFECT_CHANNELS) {
    int count = std::min(MAX_EFFECT_CHANNELS, static_cast<int>(s.channelStamps.size()) + EFFECT_CHANNELS);
    Mix_AllocateChannels(count);
    s.channelStamps.resize(count, 0);
    channel = freeChannel();
  }
  if (channel < 0) return -1;
  // Volume first, so that not one sample of a muted sound is heard.
  Mix_Volume(channel, volume);
  if (Mix_PlayChannel(channel, chunk, loops) < 0) {
    Log::Warning(std::string("A sound could not be played: ") + Mix_GetError());
    return -1;
  }
  stamp = s.nextStamp++;
  s.channelStamps[channel] = stamp;
  return channel;
}

bool Audio::OwnsChannel(int channel, uint64_t stamp) {
  auto& s = state();
  return s.available && channel >= 0 && channel < static_cast<int>(s.channelStamps.size()) &&
         s.channelStamps[channel] == stamp;
}

bool Audio::ChannelPlaying(int channel, uint64_t stamp) { return OwnsChannel(channel, stamp) && Mix_Playing(channel); }

uint64_t Audio::ClaimMusic() {
  auto& s = state();
  if (s.available) Mix_HaltMusic();
  s.musicStamp = s.nextStamp++;
  return s.musicStamp;
}

bool Audio::OwnsMusic(uint64_t stamp) { return stamp != 0 && state().musicStamp == stamp; }

bool Audio::PlayMusic(Mix_Music* music, int loops, int volume, double position) {
  if (!state().available || !music) return false;
  Mix_VolumeMusic(volume);
  if (Mix_PlayMusic(music, loops) != 0) {
    Log::Warning(std::string("Music could not be played: ") + Mix_GetError());
    return false;
  }
  if (position > 0) Mix_SetMusicPosition(position);
  return true;
}

bool Audio::HoldsMusicStream(uint64_t stamp) { return state().available && OwnsMusic(stamp); }

bool Audio::MusicPlaying(uint64_t stamp) { return HoldsMusicStream(stamp) && Mix_PlayingMusic(); }

}  // namespace eng
