// The splash scene: the spinning clock, the loading text and the switch to the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "shell/LoadingText.h"
#include "shell/LocalizationManager.h"
#include "shell/LocalizedText.h"
#include "shell/SplashConnector.h"
#include "support/ScreenText.h"
#include "support/HeadlessEngine.h"

using namespace eng;

TEST(Splash, ProgressIsShownAsATruncatedPercentageInThePlayersLanguage) {
  EXPECT_EQ(LoadingText::Of(0.0f), "Loading 0%");
  // 0.899 is 89.9 percent and must show as 89: rounding would give 90 and claim progress that has
  // not been made.
  EXPECT_EQ(LoadingText::Of(0.899f), "Loading 89%");
  EXPECT_EQ(LoadingText::Of(1.0f), "Loading 100%");
  LocalizationManager::SetLanguage("German");
  EXPECT_EQ(LoadingText::Of(0.5f), "Laden 50%");
  LocalizationManager::SetLanguage("Russian");
  EXPECT_EQ(LoadingText::Of(0.899f), "Загрузка 89%");
  // Tables without the word keep the English line.
  LocalizationManager::Reset();
  // This table has a Klingon column but no row for the loading word, so choosing the language
  // works and only the lookup of the word comes up empty.
  LocalizationManager::ReadTable("Key,English,Klingon\nui_ok,OK,luq\n", "t");
  LocalizationManager::SetLanguage("Klingon");
  EXPECT_EQ(LoadingText::Of(0.25f), "Loading 25%");
}

namespace {

// Gives the path of a picture in the build's screenshots folder and makes the folder first if it
// is missing.
std::filesystem::path splashShot(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(NINEFOLD_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return dir / (name + ".png");
}

}  // namespace

// The picture of the splash is the splash while it counts up, in the player's language and in a
// face that has its letters.
TEST(Splash, ThePictureOfTheSplashShowsItCountingUpInThePlayersLanguage) {
  for (const char* language : {"English", "Russian"}) {
    SCOPED_TRACE(language);
    auto engine = test::headlessEngine(true, 1080, 2400);
    // As a player who chose the language earlier: the splash reads the tables and the choice.
    LocalizationManager::Reset();
    // The choice is stored as a number, not as a name: 6 for Russian, 0 for English. It must be
    // written before the scene loads, because the splash reads it then.
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, std::string(language) == "Russian" ? 6 : 0);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Splash"));
    Text* text = SceneManager::Find("LoadingText")->GetComponent<Text>();
    // The first digit cannot be 0, so "Loading 0%" does not match and the picture is taken only
    // once the count has moved, for example at "Loading 7%".
    const std::regex counting(std::string(std::string(language) == "Russian" ? "Загрузка" : "Loading") + " [1-9][0-9]*%");
    bool seen = false;
    for (int i = 0; i < 60 && SceneManager::activeSceneName() == "Splash" && !seen; ++i) {
      engine->Frame(false);
      // The frame just run may have switched scenes. The scene is checked first because the text
      // object was found in the splash and may be read only while that scene is up.
      seen = SceneManager::activeSceneName() == "Splash" && std::regex_match(text->getText(), counting);
    }
    ASSERT_TRUE(seen) << "the splash never showed its progress";
    for (char32_t cp : test::codePoints(text->getText())) {
      // Spaces and control characters draw nothing, so the font need not have a glyph for them.
      if (cp <= U' ') continue;
      EXPECT_TRUE(Font::HasGlyph(text->font, cp)) << text->font << " lacks U+" << std::hex << static_cast<unsigned>(cp);
    }
    std::filesystem::path file = splashShot(std::string("splash_loading_1080x2400_") + language);
    ASSERT_TRUE(engine->screenshot(file.string()));
    // Checked again after the screenshot, so that the file is known to show the splash and not the
    // scene after it.
    EXPECT_EQ(SceneManager::activeSceneName(), "Splash") << "the picture is of the splash";
    EXPECT_GT(std::filesystem::file_size(file), 20000u);
  }
}

// The switch to the menu shows no half-made frame: the first frame of the menu is drawn with its
// components started and laid out (labels written, the start-up cover gone).
TEST(Splash, TheFirstFrameOfTheMenuIsTheWholeMenu) {
  auto engine = test::headlessEngine(true, 1080, 2400);
  ASSERT_TRUE(SceneManager::LoadSceneNow("Splash"));
  bool checked = false;
  // The check runs inside the frame loop, at the end of the very frame in which the menu first
  // shows up. Looking after the loop could be a frame too late. An ASSERT in here leaves only the
  // callback, not the test.
  engine->onFrameEnd = [&] {
    // Frames of the splash are passed over, and once the menu has been checked later frames are
    // ignored.
    if (checked || SceneManager::activeSceneName() != "Menu") return;
    checked = true;
    ASSERT_TRUE(engine->screenshot(splashShot("menu_first_frame_1080x2400").string()));
    int labels = 0;
    for (LocalizedText* label : engine->sceneRoot()->GetComponentsInChildren<LocalizedText>()) {
      // The key "none" marks a label that takes no text from the tables, so it may be blank.
      if (label->LocalizationKey == "none") continue;
      Text* t = label->gameObject()->GetComponent<Text>();
      ++labels;
      EXPECT_FALSE(t->getText().empty()) << test::pathOf(label->gameObject()) << " is blank in the first frame";
    }
    // Without a minimum the loop above would also pass on a menu that has no labels at all.
    EXPECT_GT(labels, 5);
    GameObject* cover = SceneManager::Find("GUI/BlinkCover");
    // The cover may be gone or merely inactive; either way it is not drawn.
    EXPECT_TRUE(!cover || !cover->activeInHierarchy()) << "the start-up cover is drawn over the first frame";
  };
  for (int i = 0; i < 600 && !checked; ++i) engine->Frame(false);
  // The callback refers to local variables of this test, and they are destroyed before the engine
  // is, so it must not stay attached.
  engine->onFrameEnd = nullptr;
  EXPECT_TRUE(checked) << "the menu never came";
}

TEST(Splash, SpinsTheClockShowsProgressAndLoadsTheMenu) {
  auto engine = test::headlessEngine();
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Splash"));
  Text* text = SceneManager::Find("LoadingText")->GetComponent<Text>();
  GameObject* clock = SceneManager::Find("Clock");
  std::vector<std::string> shown;
  float maxAngle = 0;
  // The limit of 600 frames turns a splash that never ends into a failed check instead of a hang.
  for (int i = 0; i < 600 && SceneManager::activeSceneName() != "Menu"; ++i) {
    engine->Frame(false);
    if (SceneManager::activeSceneName() == "Splash") {
      // Only changes are recorded: a percentage that stays the same over several frames is stored
      // once.
      if (shown.empty() || shown.back() != text->getText()) shown.push_back(text->getText());
      // Keeps the largest angle seen, because the angle in the last frame alone could be near zero
      // after a full turn.
      maxAngle = std::max(maxAngle, clock->transform().localEulerAngles.z);
    }
  }
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  EXPECT_TRUE(log.contains("splash loaded"));
  EXPECT_TRUE(log.contains("not formated localized loading"));
  EXPECT_TRUE(log.contains("level loaded"));
  ASSERT_FALSE(shown.empty());
  // Only the first text is checked, and only its start, since the percentage in it depends on how
  // far the first frame got.
  EXPECT_EQ(shown.front().rfind("Loading ", 0), 0u);
  EXPECT_GT(maxAngle, 0);
}
