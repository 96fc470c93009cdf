// The audio players: the same state with the real mixer (on SDL's dummy driver) and without any
// device, clip lengths read from the files, and sounds timed by the engine clock when silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "platform/Audio.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;
using eng::Audio;
using eng::AudioClip;
using eng::AudioPlayer;
using eng::LogCapture;
using eng::LogLevel;
using eng::Resources;

namespace {

constexpr double COIN_SECONDS = 0.5;
constexpr double LONG_SECONDS = 6.0;  // outlasts any test with the real mixer, which plays in real time
constexpr double TONE_SECONDS = 1.25;

void writeWav(const fs::path& file, int rate, int channels, double seconds) {
  fs::create_directories(file.parent_path());
  int frames = static_cast<int>(std::lround(seconds * rate));
  std::string data;
  for (int i = 0; i < frames; ++i) {
    auto sample = static_cast<int16_t>(3000 * std::sin(2 * M_PI * 440 * i / rate));
    for (int c = 0; c < channels; ++c) data.append({static_cast<char>(sample & 0xff), static_cast<char>(sample >> 8 & 0xff)});
  }
  auto le = [](std::string& out, uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) out.push_back(static_cast<char>(v >> (8 * b) & 0xff));
  };
  std::string wav = "RIFF";
  le(wav, 36 + static_cast<uint32_t>(data.size()), 4);
  wav += "WAVEfmt ";
  le(wav, 16, 4);
  le(wav, 1, 2);  // PCM
  le(wav, channels, 2);
  le(wav, rate, 4);
  le(wav, rate * channels * 2, 4);
  le(wav, channels * 2, 2);
  le(wav, 16, 2);
  wav += "data";
  le(wav, static_cast<uint32_t>(data.size()), 4);
  std::ofstream(file, std::ios::binary) << wav << data;
}

// A temporary resource folder with a few sounds, a controllable engine clock, and the device.
class AudioFixture : public testing::Test {
 protected:
  void start(Audio::Output output) {
    char pattern[] = "/tmp/ninefold-audio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    writeWav(root / "Sounds/Effects/COIN.wav", 22050, 1, COIN_SECONDS);
    writeWav(root / "Sounds/Music/LONG.wav", 8000, 2, LONG_SECONDS);
    fs::copy_file(fs::path(NINEFOLD_FIXTURES_DIR) / "audio/tone-1250ms.ogg", root / "Sounds/Music/TONE.ogg");
    Resources::SetRoots({root.string()});
    AudioPlayer::SetTimeSource([this] { return now; });
    available = Audio::Init(output);
    coin = AudioClip::Load("Sounds/Effects/COIN");
    longClip = AudioClip::Load("Sounds/Music/LONG");
    ASSERT_TRUE(coin && longClip);
  }
  void TearDown() override {
    coin.reset();
    longClip.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  fs::path root;
  double now = 100;
  bool available = false;
  std::shared_ptr<AudioClip> coin, longClip;
};

// Run once without a device and once with the real mixer: the state must be the same.
class AudioPlayerTest : public AudioFixture, public testing::WithParamInterface<Audio::Output> {
 protected:
  void SetUp() override {
    start(GetParam());
    if (GetParam() == Audio::Output::Discard && !available) GTEST_SKIP() << "SDL has no dummy audio driver here";
  }
};

INSTANTIATE_TEST_SUITE_P(Outputs, AudioPlayerTest, testing::Values(Audio::Output::Silent, Audio::Output::Discard),
                         [](const auto& info) { return info.param == Audio::Output::Silent ? "Silent" : "Mixer"; });

// The length comes from the last page of the stream, however large that page is (the file's ends
// are looked at a few kilobytes first): the fixture tone with its last page grown to 15 KB.
TEST(AudioClipLength, AnOggStreamEndingInALargePageKeepsItsLength) {
  std::ifstream in(fs::path(NINEFOLD_FIXTURES_DIR) / "audio/tone-1250ms.ogg", std::ios::binary);
  std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t last = ogg.rfind("OggS");
  ASSERT_NE(last, std::string::npos);
  std::string page = ogg.substr(last, 26);  // the last page's header: its position, stream and number
  page.push_back(static_cast<char>(60));
  page.append(60, static_cast<char>(255));
  page.append(60 * 255, '\x5a');
  char pattern[] = "/tmp/ninefold-ogg-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "Sounds/Music");
  std::ofstream(root / "Sounds/Music/TONE.ogg", std::ios::binary) << ogg.substr(0, last) << page;
  Resources::SetRoots({root.string()});
  auto tone = AudioClip::Load("Sounds/Music/TONE");
  ASSERT_TRUE(tone);
  EXPECT_NEAR(tone->length(), TONE_SECONDS, 0.001);
  tone.reset();
  fs::remove_all(root);
}

TEST_P(AudioPlayerTest, ClipsKnowTheirNameAndLengthFromTheFile) {
  EXPECT_EQ(coin->name(), "COIN");
  EXPECT_DOUBLE_EQ(coin->length(), COIN_SECONDS);
  EXPECT_DOUBLE_EQ(longClip->length(), LONG_SECONDS);
  auto tone = AudioClip::Load("Sounds/Music/TONE");
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->name(), "TONE");
  EXPECT_NEAR(tone->length(), TONE_SECONDS, 0.001);
  EXPECT_EQ(AudioClip::Load("Sounds/Effects/COIN"), coin);  // shared by path

  // Decoded only where there is a device to play them.
  EXPECT_EQ(coin->chunk() != nullptr, available);
  EXPECT_EQ(tone->chunk() != nullptr, available);
  EXPECT_EQ(tone->music() != nullptr, available);

  LogCapture log;
  EXPECT_EQ(AudioClip::Load("Sounds/Effects/NOPE"), nullptr);
  EXPECT_TRUE(log.contains("Sound not found: Sounds/Effects/NOPE"));
}

TEST_P(AudioPlayerTest, PlayPauseResumeAndStopInBothModes) {
  for (AudioPlayer::Mode mode : {AudioPlayer::Mode::Music, AudioPlayer::Mode::Effects}) {
    SCOPED_TRACE(mode == AudioPlayer::Mode::Music ? "music" : "effects");
    AudioPlayer player(mode);
    player.Play();  // no clip: nothing to play
    EXPECT_FALSE(player.isPlaying());

    player.SetClip(longClip);
    EXPECT_EQ(player.clip(), longClip);
    player.Play();
    EXPECT_TRUE(player.isPlaying());
    now += 0.25;
    EXPECT_NEAR(player.time(), 0.25, 1e-9);

    player.Pause();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.isPaused());
    now += 2;
    EXPECT_NEAR(player.time(), 0.25, 1e-9);
    player.UnPause();
    EXPECT_TRUE(player.isPlaying());
    now += 0.5;
    EXPECT_NEAR(player.time(), 0.75, 1e-9);

    player.Play();  // playing: starts again from the beginning
    EXPECT_NEAR(player.time(), 0, 1e-9);
    now += 0.5;
    player.Pause();
    player.Play();  // paused: resumes
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.5, 1e-9);

    player.SetClip(longClip);  // the same clip plays on
    EXPECT_TRUE(player.isPlaying());
    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isPaused());
    EXPECT_EQ(player.time(), 0);
    player.UnPause();  // a stopped player stays stopped
    EXPECT_FALSE(player.isPlaying());

    player.Play();
    player.SetClip(coin);  // another clip stops the one playing
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.clip(), coin);
  }
}

TEST_P(AudioPlayerTest, MutedPlayerKeepsPlayingAndItsPosition) {
  AudioPlayer player(AudioPlayer::Mode::Music);
  player.SetClip(longClip);
  player.setLoop(true);
  player.setMute(true);
  player.Play();  // starting muted is allowed
  EXPECT_TRUE(player.isPlaying());
  EXPECT_TRUE(player.mute());
  now += 1;
  player.setMute(false);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_NEAR(player.time(), 1, 1e-9);
  player.setMute(true);
  player.Pause();
  player.setMute(false);
  EXPECT_TRUE(player.isPaused());
  EXPECT_NEAR(player.time(), 1, 1e-9);
  EXPECT_TRUE(player.loop());

  for (auto [set, expected] : {std::pair{0.4f, 0.4f}, {2.0f, 1.0f}, {-1.0f, 0.0f},
                               {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    player.setVolume(set);
    EXPECT_EQ(player.volume(), expected) << set;
  }
}

TEST_P(AudioPlayerTest, OneShotsPlayOverEachOtherWithoutInterrupting) {
  AudioPlayer effects(AudioPlayer::Mode::Effects);
  effects.SetClip(longClip);
  effects.Play();
  for (int i = 0; i < 3; ++i) effects.PlayOneShot(coin);
  effects.PlayOneShot(nullptr);
  EXPECT_EQ(effects.oneShotCount(), 3);
  EXPECT_TRUE(effects.isPlaying());
  EXPECT_EQ(effects.clip(), longClip);

  effects.setMute(true);  // muted one-shots still run their course, unheard
  effects.PlayOneShot(coin, 0.5f);
  EXPECT_EQ(effects.oneShotCount(), 4);
  effects.Pause();  // pausing the clip leaves the one-shots
  EXPECT_EQ(effects.oneShotCount(), 4);
  effects.Stop();
  EXPECT_EQ(effects.oneShotCount(), 0);
  EXPECT_FALSE(effects.isPlaying());

  // A one-shot on the music player goes to an effect channel; the track plays on.
  AudioPlayer music(AudioPlayer::Mode::Music);
  music.SetClip(longClip);
  music.Play();
  music.PlayOneShot(coin);
  EXPECT_EQ(music.oneShotCount(), 1);
  EXPECT_TRUE(music.isPlaying());
}

TEST_P(AudioPlayerTest, OnlyOneMusicPlayerHoldsTheStream) {
  AudioPlayer first(AudioPlayer::Mode::Music), second(AudioPlayer::Mode::Music);
  first.SetClip(longClip);
  second.SetClip(longClip);
  first.Play();
  second.Play();
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(second.isPlaying());

  first.Play();  // takes it back
  EXPECT_TRUE(first.isPlaying());
  EXPECT_FALSE(second.isPlaying());
  now += 0.5;
  first.Pause();
  second.Play();
  first.UnPause();  // resumes where it paused, taking the stream again
  EXPECT_TRUE(first.isPlaying());
  EXPECT_FALSE(second.isPlaying());
  EXPECT_NEAR(first.time(), 0.5, 1e-9);
}

class SilentAudioPlayerTest : public AudioFixture {
 protected:
  void SetUp() override { start(Audio::Output::Silent); }
};

TEST_F(SilentAudioPlayerTest, ClipsEndAfterTheirLengthOfEngineTime) {
  AudioPlayer player(AudioPlayer::Mode::Effects);
  player.SetClip(coin);
  player.Play();
  now += 0.3;
  player.Pause();
  now += 10;  // paused time does not count
  player.UnPause();
  now += 0.19;
  EXPECT_TRUE(player.isPlaying());
  now += 0.02;
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.time(), 0);
  player.Pause();  // nothing left to pause
  EXPECT_FALSE(player.isPaused());

  player.PlayOneShot(coin);
  now += 0.3;
  player.PlayOneShot(coin);
  EXPECT_EQ(player.oneShotCount(), 2);
  now += 0.3;
  EXPECT_EQ(player.oneShotCount(), 1);
  now += 0.3;
  EXPECT_EQ(player.oneShotCount(), 0);
}

TEST_F(SilentAudioPlayerTest, LoopTakesEffectAtTheNextPlayAndNeverEnds) {
  AudioPlayer music(AudioPlayer::Mode::Music);
  music.SetClip(coin);
  music.Play();
  music.setLoop(true);
  now += COIN_SECONDS + 0.01;
  EXPECT_FALSE(music.isPlaying());

  music.Play();
  now += 20 * COIN_SECONDS + 0.2;
  EXPECT_TRUE(music.isPlaying());
  EXPECT_NEAR(music.time(), 0.2, 1e-9);
}

TEST(AudioInitTest, SilenceIsOneInfoLine) {
  LogCapture log;
  EXPECT_FALSE(Audio::Init(Audio::Output::Silent));
  EXPECT_FALSE(Audio::IsAvailable());
  // The test program runs on SDL's dummy driver, which the game treats as no device.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  bool dummy = driver && std::string(driver) == "dummy";
  if (dummy) {
    EXPECT_FALSE(Audio::Init(Audio::Output::Device));
  }
  EXPECT_EQ(log.count(LogLevel::Info), static_cast<int>(log.lines().size()));
  EXPECT_EQ(log.lines().size(), dummy ? 2u : 1u);
}

}  // namespace
