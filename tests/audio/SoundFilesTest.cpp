// Checks the sounds the synthesiser writes at build time: every effect and music track the sound
// board names is there, its master is a readable WAV of a sensible length and level, the loops loop
// cleanly, and the Ogg Vorbis file the game loads (and ships) plays as long as its master.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioClip.h"

namespace fs = std::filesystem;

namespace {

// The synthesiser's masters; the game loads (and installs) their Ogg Vorbis encodings.
const fs::path kSoundsDir = fs::path(NINEFOLD_BINARY_DIR) / "generated" / "synth";

const std::vector<std::string> kEffects = {
    "ATTACK_FOLK", "ATTACK_GOBLIN", "ATTACK_ROGUE", "ATTACK_WIZARD", "ATTACK_UNDEAD", "ATTACK_KINGHT",
    "BATTLE_LOSE", "BATTLE_WIN",    "BUY_CARD",     "CARD_MOVE",     "CLAIM_REWARD",  "COIN",
    "HEAL",        "CARD",          "CARDS_CLAIM",  "SPELL",         "CARD_DRAW",     "SELL_CARDS",
    "UI_CLICK",    "MERGE",         "CARD_DESTROY", "GAME_START"};
const std::vector<std::string> kMusic = {"DEFAULT", "FOLK", "GOBLIN", "ROGUE", "WIZARD", "UNDEAD", "KNIGHT", "MENU"};

constexpr double kFullScale = 32768.0;
// Quieter than this over its whole length and a sound would be lost under the music.
constexpr double kSilenceFloorDb = -40.0;

struct Wav {
  int format = 0, channels = 0, sampleRate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
  std::string error;

  size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

uint32_t le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The RIFF chunks we write: "fmt " with 16-bit PCM, then "data"; other chunks are skipped.
Wav readWav(const fs::path& file) {
  Wav wav;
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    wav.error = "not a RIFF/WAVE file";
    return wav;
  }
  bool haveFormat = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    uint32_t size = le(chunk + 4, 4);
    if (pos + 8 + size > bytes.size()) {
      wav.error = "chunk runs past the end of the file";
      return wav;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      wav.format = static_cast<int>(le(chunk + 8, 2));
      wav.channels = static_cast<int>(le(chunk + 10, 2));
      wav.sampleRate = static_cast<int>(le(chunk + 12, 4));
      wav.bits = static_cast<int>(le(chunk + 22, 2));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      wav.samples.resize(size / 2);
      for (size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = static_cast<int16_t>(le(chunk + 8 + 2 * i, 2));
      haveData = true;
    }
    pos += 8 + size + (size & 1);
  }
  if (!haveFormat || !haveData) wav.error = "missing fmt or data chunk";
  return wav;
}

double rmsDb(const std::vector<int16_t>& s) {
  double sum = 0.0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return 10.0 * std::log10(sum / std::max<size_t>(1, s.size()) / (kFullScale * kFullScale) + 1e-20);
}

// Longest run of consecutive samples pinned at full scale: the mark of clipping.
size_t longestFullScaleRun(const std::vector<int16_t>& s) {
  size_t longest = 0, run = 0;
  for (int16_t v : s) {
    run = (v >= 32766 || v <= -32767) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

std::set<std::string> wavNamesIn(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".wav") names.insert(entry.path().stem().string());
  return names;
}

TEST(SoundFiles, EverySoundBoardEntryHasExactlyOneFile) {
  EXPECT_EQ(wavNamesIn(kSoundsDir / "Effects"), std::set<std::string>(kEffects.begin(), kEffects.end()))
      << "effects in " << kSoundsDir / "Effects";
  EXPECT_EQ(wavNamesIn(kSoundsDir / "Music"), std::set<std::string>(kMusic.begin(), kMusic.end()))
      << "music in " << kSoundsDir / "Music";
}

Wav readSound(const std::string& folder, const std::string& name) {
  return readWav(kSoundsDir / folder / (name + ".wav"));
}

void expectPlayable(const Wav& wav, double minSeconds, double maxSeconds) {
  EXPECT_EQ(wav.format, 1) << "PCM";
  EXPECT_EQ(wav.bits, 16);
  EXPECT_TRUE(wav.channels == 1 || wav.channels == 2) << wav.channels;
  EXPECT_GE(wav.sampleRate, 22050);
  EXPECT_GE(wav.seconds(), minSeconds);
  EXPECT_LE(wav.seconds(), maxSeconds);
  EXPECT_GT(rmsDb(wav.samples), kSilenceFloorDb);
  EXPECT_LE(longestFullScaleRun(wav.samples), 1u);
}

class EffectFile : public testing::TestWithParam<std::string> {};

TEST_P(EffectFile, IsShortAudibleUnclippedAndFadedAtBothEnds) {
  const Wav wav = readSound("Effects", GetParam());
  ASSERT_TRUE(wav.error.empty()) << wav.error;
  expectPlayable(wav, 0.05, 3.0);
  ASSERT_FALSE(wav.samples.empty());
  // An effect that starts or stops on a loud sample clicks every time it plays.
  EXPECT_LT(std::abs(wav.samples.front()), 0.01 * kFullScale);
  EXPECT_LT(std::abs(wav.samples.back()), 0.01 * kFullScale);
}

class MusicFile : public testing::TestWithParam<std::string> {};

TEST_P(MusicFile, IsALoopOfHalfAMinuteToAMinuteAndAHalf) {
  const Wav wav = readSound("Music", GetParam());
  ASSERT_TRUE(wav.error.empty()) << wav.error;
  expectPlayable(wav, 30.0, 90.0);
}

TEST_P(MusicFile, SeamIsAsSmoothAsTheMusicAroundIt) {
  const Wav wav = readSound("Music", GetParam());
  ASSERT_TRUE(wav.error.empty()) << wav.error;
  const size_t frames = wav.frames(), window = 1024;
  ASSERT_GT(frames, 4 * window);
  for (int ch = 0; ch < wav.channels; ++ch) {
    auto at = [&](size_t frame) { return static_cast<double>(wav.samples[frame * wav.channels + ch]); };
    // The typical step between neighbouring samples on both sides of the seam, the seam left out.
    double sum = 0.0;
    for (size_t i = frames - window; i + 1 < frames; ++i) sum += std::fabs(at(i + 1) - at(i));
    for (size_t i = 0; i + 1 < window; ++i) sum += std::fabs(at(i + 1) - at(i));
    const double typical = sum / (2 * window - 2);
    const double seam = std::fabs(at(0) - at(frames - 1));
    EXPECT_LE(seam, 4.0 * typical + 8.0) << "channel " << ch << ": last-to-first step " << seam
                                         << " against a typical step of " << typical;
  }
}

// What the game loads for the sound: its Ogg Vorbis file, as long as the master.
void expectShippedLike(const std::string& folder, const std::string& name) {
  const Wav master = readSound(folder, name);
  ASSERT_TRUE(master.error.empty()) << master.error;
  auto clip = eng::AudioClip::Load("Sounds/" + folder + "/" + name);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(fs::path(clip->file()).extension(), ".ogg");
  EXPECT_NEAR(clip->length(), master.seconds(), 0.01);
}

TEST_P(EffectFile, TheGameLoadsItsOggVorbisEncoding) { expectShippedLike("Effects", GetParam()); }
TEST_P(MusicFile, TheGameLoadsItsOggVorbisEncoding) { expectShippedLike("Music", GetParam()); }

std::string nameOf(const testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Generated, EffectFile, testing::ValuesIn(kEffects), nameOf);
INSTANTIATE_TEST_SUITE_P(Generated, MusicFile, testing::ValuesIn(kMusic), nameOf);

}  // namespace
