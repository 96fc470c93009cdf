// The settings panel's own options as a player uses them: the volume sliders (what really reaches
// the mixer, heard while dragging and kept once the finger lifts, beside switches that keep their
// meaning), the animation speed choice, and the backup exported and imported from the panel, with
// a damaged file refused and the save left as it was.
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/SoundBoard.h"
#include "match/AnimationSpeed.h"
#include "menu/MenuTestSupport.h"
#include "menu/SettingsPanel.h"
#include "platform/Audio.h"
#include "platform/Image.h"
#include "platform/PrefsStore.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "profile/SaveBackup.h"
#include "shell/LocalizationManager.h"

namespace fs = std::filesystem;
using namespace eng;
using namespace menutest;

namespace {

constexpr const char* LIST = "GUI/Settings/Panel/List/Content";

std::string row(const std::string& rest) { return std::string(LIST) + "/" + rest; }

class SettingsPanelTest : public MenuFixture {
 protected:
  void openSettings() {
    PrefsStore::SetInt("tutorialStage", 9);  // past the guide, whose popups would dim the screen
    saveAfterFirstMatch(12, 500);
    ASSERT_NE(loadMenu(), nullptr);
    tap("GUI/Screens/Main/TopBar/SettingsButton");
    ASSERT_TRUE(find("GUI/Settings")->activeSelf());
  }
  // A window point at `share` (0..1) of the slider's width, on its middle line.
  static Vec2 along(const std::string& slider, float share) {
    const Rect r = find(slider)->transform().worldRect();
    return {r.x + r.w * share, r.y + r.h / 2};
  }
  // A finger put down on the slider at `from` and dragged to `to`, lifted there.
  void drag(const std::string& slider, float from, float to) {
    press(along(slider, from));
    for (int i = 1; i <= 4; ++i) moveTo(along(slider, from + (to - from) * static_cast<float>(i) / 4));
    release(along(slider, to));
  }
  static int mixerLevel(float sceneVolume, int percent) {
    return static_cast<int>(std::lround(sceneVolume * percent / 100.0f * MIX_MAX_VOLUME));
  }
  // Whether any effect channel was last started at this mixer volume.
  static bool aChannelAt(int level) {
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
      if (Mix_Volume(c, -1) == level) return true;
    return false;
  }
};

TEST_F(SettingsPanelTest, TheVolumeSlidersSetWhatTheMixerPlaysAndAreKeptOnceTheFingerLifts) {
  if (!Audio::Init(Audio::Output::Discard)) GTEST_SKIP() << "SDL has no dummy audio driver here";
  openSettings();
  const std::string music = row("MusicRow/MusicVolume"), effects = row("SoundRow/EffectsVolume");
  Slider* musicSlider = find(music)->GetComponent<Slider>();
  ASSERT_NE(musicSlider, nullptr);
  EXPECT_EQ(musicSlider->value(), 100) << "an untouched save plays at full volume";
  EXPECT_EQ(textOf(row("MusicRow/Value")), "100%");
  const float musicScene = SoundBoard::musicAudioSource->volume;
  const float effectsScene = SoundBoard::effectsAudioSource->volume;
  ASSERT_TRUE(SoundBoard::musicAudioSource->player().isPlaying());
  EXPECT_EQ(Mix_VolumeMusic(-1), mixerLevel(musicScene, 100));

  // While the finger is down the music follows it; nothing is written until it lifts.
  press(along(music, 0.9f));
  moveTo(along(music, 0.7f));
  moveTo(along(music, 0.4f));
  EXPECT_NEAR(musicSlider->value(), 40, 1);
  const int dragged = static_cast<int>(musicSlider->value());
  EXPECT_EQ(Mix_VolumeMusic(-1), mixerLevel(musicScene, dragged));
  EXPECT_FALSE(PrefsStore::HasKey(SoundBoard::MUSIC_VOLUME_KEY));
  release(along(music, 0.4f));
  EXPECT_EQ(PrefsStore::GetInt(SoundBoard::MUSIC_VOLUME_KEY), dragged);
  EXPECT_EQ(textOf(row("MusicRow/Value")), std::to_string(dragged) + "%");

  // A tap on the effects track sets it there, and the click that follows sounds at that level.
  SoundBoard::ClearEffectHistory();
  tap(find(effects));
  EXPECT_NEAR(find(effects)->GetComponent<Slider>()->value(), 50, 1);
  drag(effects, 0.5f, 0.25f);
  const int effectsLevel = static_cast<int>(find(effects)->GetComponent<Slider>()->value());
  EXPECT_NEAR(effectsLevel, 25, 1);
  EXPECT_EQ(PrefsStore::GetInt(SoundBoard::EFFECTS_VOLUME_KEY), effectsLevel);
  EXPECT_FALSE(SoundBoard::playedEffects().empty());
  EXPECT_TRUE(aChannelAt(mixerLevel(effectsScene, effectsLevel)));

  // The switches keep their meaning and keys: off is silent whatever the volume.
  tap(row("MusicRow/Music"));
  EXPECT_EQ(PrefsStore::GetInt(SoundBoard::MUSIC_ENABLED_KEY, 1), 0);
  EXPECT_FALSE(SoundBoard::musicAudioSource->player().isPlaying());
  EXPECT_EQ(PrefsStore::GetInt(SoundBoard::MUSIC_VOLUME_KEY), dragged);
  tap(row("MusicRow/Music"));

  // The next start plays at the saved volumes and shows them.
  ASSERT_NE(loadMenu(), nullptr);
  EXPECT_EQ(Mix_VolumeMusic(-1), mixerLevel(musicScene, dragged));
  EXPECT_FLOAT_EQ(SoundBoard::effectsAudioSource->player().volume(), effectsScene * effectsLevel / 100.0f);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  EXPECT_EQ(find(music)->GetComponent<Slider>()->value(), dragged);
}

TEST_F(SettingsPanelTest, TheSpeedChoiceIsSavedShownAndReadByTheNextMatch) {
  openSettings();
  SettingsPanel* panel = find("GUI/Settings")->GetComponent<SettingsPanel>();
  ASSERT_NE(panel, nullptr);
  auto chosen = [&](const char* name) {
    return find(row(std::string("SpeedRow/Choices/") + name))->GetComponent<Image>()->sprite == panel->chosenSprite;
  };
  EXPECT_TRUE(chosen("Normal"));
  EXPECT_FALSE(chosen("Fastest"));
  tap(row("SpeedRow/Choices/Fastest"));
  EXPECT_EQ(AnimationSpeed::Saved(), AnimationSpeed::Level::FASTEST);
  EXPECT_EQ(AnimationSpeed::Current(), AnimationSpeed::Level::FASTEST);
  EXPECT_TRUE(chosen("Fastest"));
  EXPECT_FALSE(chosen("Normal"));
  tap(row("SpeedRow/Choices/Fast"));
  EXPECT_EQ(PrefsStore::GetInt(AnimationSpeed::KEY), static_cast<int>(AnimationSpeed::Level::FAST));

  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  panel = find("GUI/Settings")->GetComponent<SettingsPanel>();
  EXPECT_TRUE(chosen("Fast"));
}

TEST_F(SettingsPanelTest, ABackupExportedFromThePanelComesBackAndADamagedOneIsRefused) {
  const fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "settings-backup";
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_TRUE(PrefsStore::Open(dir.string()));
  openSettings();
  const std::string popup = "GUI/Settings/Popup";
  const std::string path = SettingsPanel::BackupPath();
  ASSERT_EQ(fs::path(path).parent_path(), dir);

  // Importing before any export says there is none yet.
  tap(row("ImportBackup"));
  ASSERT_TRUE(find(popup)->activeSelf());
  EXPECT_NE(textOf(popup + "/Box/Text").find("no backup yet"), std::string::npos);
  tap(popup + "/Box/Confirm");
  EXPECT_FALSE(find(popup)->activeSelf());

  tap(row("ExportBackup"));
  ASSERT_TRUE(fs::exists(path));
  std::string said = textOf(popup + "/Box/Text");
  std::erase(said, '\n');  // the path is shown on lines broken before its folder names
  EXPECT_NE(said.find(path), std::string::npos);
  EXPECT_FALSE(find(popup + "/Box/Close")->activeSelf()) << "a message has one button";
  tap(popup + "/Box/Confirm");

  // Progress after the backup is replaced by it, after a question that can be declined.
  PrefsStore::SetInt("gold", 7);
  tap(row("ImportBackup"));
  ASSERT_TRUE(find(popup + "/Box/Close")->activeSelf());
  tap(popup + "/Box/Close");
  EXPECT_EQ(PrefsStore::GetInt("gold"), 7);
  tap(row("ImportBackup"));
  tap(popup + "/Box/Confirm");
  EXPECT_EQ(PrefsStore::GetInt("gold"), 500);
  EXPECT_EQ(textOf(popup + "/Box/Text"), "Your backup has been restored.");
  tap(popup + "/Box/Confirm");
  runSeconds(0.5);  // the menu starts again on the restored save
  ASSERT_NE(MenuManager::Find(), nullptr);
  EXPECT_EQ(MenuManager::Find()->GetCurrentGold(), 500);

  // One changed character in the file: refused with the reason, nothing replaced.
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t at = text.find("\"gold\": 500");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 11, "\"gold\": 900");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  PrefsStore::SetInt("gold", 8);
  menu = MenuManager::Find();
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  tap(row("ImportBackup"));
  tap(popup + "/Box/Confirm");
  EXPECT_EQ(textOf(popup + "/Box/Text"), LocalizationManager::Localize("backup_damaged"));
  EXPECT_EQ(PrefsStore::GetInt("gold"), 8);
  tap(popup + "/Box/Confirm");
  EXPECT_FALSE(find(popup)->activeSelf());
  PrefsStore::Close();
  fs::remove_all(dir);
}

}  // namespace
