// Pictures of the menu at four screen sizes in English and Russian: the three screens, the
// settings with the language picker, the name popup, an arena being unlocked and two help pages;
// and at two sizes in all seven languages the settings' options, a backup message and the match
// history.
// Each is written to build/screenshots and checked: every text fits its box in a face that has its
// letters, nothing leaves the window, and no control sits under a notch or the gesture bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "audio/SoundBoard.h"
#include "cards/Card.h"
#include "match/AnimationSpeed.h"
#include "match/MatchHistory.h"
#include "menu/MenuTestSupport.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/PrefsStore.h"
#include "platform/RectMask2D.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "shell/LanguageFollower.h"
#include "shell/LocalizationManager.h"
#include "support/ScreenText.h"
#include "support/TestOutput.h"

namespace fs = std::filesystem;
using namespace eng;
using namespace menutest;

namespace {

using test::codePoints;
using test::pathOf;

// The top and bottom strips (reference units) kept free of controls for a notch and a gesture bar.
constexpr float SAFE_TOP = 90;
constexpr float SAFE_BOTTOM = 60;

using test::Shot;
using test::sizeAndLanguage;

// The part of an object that can be seen: scroll views clip their content to their mask.
bool visibleRect(GameObject* o, Rect& out) {
  Rect r = o->transform().worldRect();
  for (GameObject* p = o->parent(); p; p = p->parent()) {
    if (!p->GetComponent<RectMask2D>()) continue;
    const Rect m = p->transform().worldRect();
    const float x0 = std::max(r.x, m.x), y0 = std::max(r.y, m.y);
    const float x1 = std::min(r.x + r.w, m.x + m.w), y1 = std::min(r.y + r.h, m.y + m.h);
    if (x1 <= x0 || y1 <= y0) return false;
    r = {x0, y0, x1 - x0, y1 - y0};
  }
  out = r;
  return true;
}

class MenuShots : public MenuFixture, public ::testing::WithParamInterface<Shot> {
 protected:
  MenuShots() {
    drawFrames = true;
    width = GetParam().w;
    height = GetParam().h;
  }
  void SetUp() override {
    MenuFixture::SetUp();
    LocalizationManager::SetLanguage(GetParam().language);
    // The picker in the settings shows the same language.
    const auto& names = LocalizationManager::LANGUAGES;
    const auto at = std::find_if(names.begin(), names.end(),
                                 [](const char* n) { return std::string(n) == GetParam().language; });
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, static_cast<int>(at - names.begin()));
  }

  void shoot(const std::string& shot) {
    engine->Frame(true);
    const fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    const fs::path file = dir / ("menu_" + shot + "_" + sizeAndLanguage(GetParam()) + ".png");
    ASSERT_TRUE(engine->screenshot(file.string())) << file;
    EXPECT_GT(fs::file_size(file), 20000u) << file;
    checkLayout(shot);
  }

  void checkLayout(const std::string& shot) {
    const float scale = engine->canvasScale();
    const Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
    auto inside = [&](const Rect& r) {
      return r.x >= window.x - 1 && r.y >= window.y - 1 && r.x + r.w <= window.w + 1 && r.y + r.h <= window.h + 1;
    };
    const bool russian = std::string(GetParam().language) == "Russian";
    // The screens beside the one shown wait off the window, on the strip.
    auto offStrip = [&](GameObject* o) {
      Rect r;
      if (!visibleRect(o, r)) return true;  // scrolled out of its view
      return r.x >= window.w || r.x + r.w <= 0;
    };
    auto shown = [](GameObject* o) {
      Rect r;
      visibleRect(o, r);
      return r;
    };
    GameObject* root = engine->sceneRoot();
    for (Text* t : root->GetComponentsInChildren<Text>()) {
      GameObject* o = t->gameObject();
      if (t->plainText().empty() || t->color.a < 0.05f || offStrip(o)) continue;
      const std::string where = shot + ": " + pathOf(o) + " \"" + t->plainText() + "\"";
      const RichLayout& layout = t->layout();
      const Rect box = t->transform().rect();
      EXPECT_FALSE(layout.overflowed) << where << ": a word is cut";
      EXPECT_LE(layout.width, box.w + 0.5f) << where << " is too wide";
      EXPECT_LE(layout.height, box.h + 0.5f) << where << " is too tall";
      for (char32_t cp : codePoints(t->plainText())) {
        if (cp > U' ') {
          EXPECT_TRUE(Font::HasGlyph(t->font, cp)) << where << ": " << t->font << " has no U+" << std::hex
                                                   << static_cast<unsigned>(cp);
        }
      }
      if (russian && o->GetComponent<LanguageFollower>()) {
        EXPECT_EQ(t->font, LocalizationManager::RUSSIAN_FONT) << where;
      }
      if (o->GetComponentInParent<Card>()) continue;
      EXPECT_TRUE(inside(shown(o))) << where << " leaves the window";
    }
    for (Image* i : root->GetComponentsInChildren<Image>()) {
      GameObject* o = i->gameObject();
      if (i->color.a < 0.05f || o->GetComponentInParent<Card>() || offStrip(o)) continue;
      // Backdrops and glows reach past the edges on purpose.
      static const std::set<std::string> spread{"Background", "Shine", "Glow", "ClaimShine", "Rays"};
      if (spread.count(o->name)) continue;
      EXPECT_TRUE(inside(shown(o))) << shot << ": " << pathOf(o) << " leaves the window";
    }
    // Controls keep clear of the notch and the gesture bar.
    auto control = [](GameObject* o) { return o->GetComponent<Button>() || o->GetComponent<InputField>(); };
    std::vector<GameObject*> controls;
    for (Button* b : root->GetComponentsInChildren<Button>()) controls.push_back(b->gameObject());
    for (InputField* f : root->GetComponentsInChildren<InputField>()) controls.push_back(f->gameObject());
    for (GameObject* o : controls) {
      if (!control(o) || o->GetComponentInParent<Card>() || offStrip(o)) continue;
      // A full-screen dimmer that closes its popup is not a control under the notch.
      const Rect r = shown(o);
      if (r.w >= width - 1 && r.h >= height - 1) continue;
      EXPECT_GE(r.y, SAFE_BOTTOM * scale - 0.5f) << shot << ": " << pathOf(o) << " reaches the gesture bar";
      EXPECT_LE(r.y + r.h, height - SAFE_TOP * scale + 0.5f) << shot << ": " << pathOf(o) << " reaches the notch";
    }
  }

  void showScreen(MenuScreens screen) {
    menu->SwitchScreen(screen);
    runSeconds(1.2);
  }
};

TEST_P(MenuShots, TheThreeScreensTheSettingsAndTheNamePopup) {
  saveAfterFirstMatch(12, 2750);
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("seenArenaUnlocked", 1);
  PrefsStore::SetInt("mapSelected", 1);
  ASSERT_NE(loadMenu(), nullptr);
  runSeconds(0.5);
  shoot("main");
  tap("GUI/Screens/Main/ArenaCard/RightArrow");
  runSeconds(0.3);
  shoot("locked");
  tap("GUI/Screens/Main/ArenaCard/LeftArrow");
  showScreen(MenuScreens::STORE);
  shoot("store");
  showScreen(MenuScreens::INVENTORY);
  shoot("collection");
  showScreen(MenuScreens::MAIN);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  runSeconds(0.3);
  shoot("settings");
  tap("GUI/Settings/Panel/List/Content/ChangeName");
  runSeconds(0.3);
  shoot("name");
}

TEST_P(MenuShots, AnArenaBeingUnlockedAndTheHelpPages) {
  saveAfterFirstMatch(50);
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt("mapSelected", 0);
  ASSERT_NE(loadMenu(), nullptr);
  // The lock half faded, the glow growing.
  runSeconds(0.7);
  shoot("unlock");
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  tap("GUI/Settings/Panel/List/Content/Help");
  tap("GUI/Instructions/Panel/Page1/Next");
  runSeconds(0.3);
  shoot("help_values");
  for (int page = 2; page <= 4; ++page) tap("GUI/Instructions/Panel/Page" + std::to_string(page) + "/Next");
  runSeconds(0.3);
  shoot("help_factions");
}

// The settings' own options (volumes, speed, backup) and the match history, in every language.
class OptionShots : public MenuShots {
 protected:
  void TearDown() override {
    MatchHistory::SetReplayFolder("");
    MenuShots::TearDown();
  }
  // A dozen matches over four decks and three arenas, the newer ones with a kept record.
  void fillHistory() {
    const fs::path folder = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / ("history-shots-" + sizeAndLanguage(GetParam()));
    fs::create_directories(folder);
    MatchHistory::SetReplayFolder(folder.string());
    for (int i = 0; i < 12; ++i) {
      MatchHistory::Entry e;
      e.date = (i < 9 ? "0" : "") + std::to_string(i + 1) + ".12.2026 1" + std::to_string(i % 10) + ":0" +
               std::to_string(i % 6) + ":15";
      e.arena = i % 3 == 0 ? 0 : i % 3 == 1 ? 2 : 9;
      e.faction = i % 4 == 3 ? 0 : 1 + (i * 2) % 6;
      e.opponentStars = 40 + i * 7;
      e.result = i % 3 == 2 ? MatchHistory::Result::LOST : i == 7 ? MatchHistory::Result::LEFT
                                                                  : MatchHistory::Result::WON;
      e.playerScore = e.won() ? 6 : 3;
      e.enemyScore = e.won() ? 3 : 6;
      e.gold = e.won() ? 250 + i * 10 : 20;
      e.stars = e.won() ? 1 + i % 3 : 0;
      if (i >= 4) {
        e.replay = "match-" + std::to_string(i) + ".jsonl";
        std::ofstream(folder / e.replay) << "{}\n";
      }
      MatchHistory::Add(e);
    }
  }
  static void scrollToEnd(const std::string& list) {
    find(list)->GetComponent<ScrollRect>()->setVerticalNormalizedPosition(0);
  }
};

TEST_P(OptionShots, TheSettingsOptionsTheBackupMessageAndTheMatchHistory) {
  saveAfterFirstMatch(12, 2750);
  PrefsStore::SetInt("tutorialStage", 9);
  PrefsStore::SetInt(SoundBoard::MUSIC_VOLUME_KEY, 60);
  PrefsStore::SetInt(SoundBoard::EFFECTS_VOLUME_KEY, 35);
  PrefsStore::SetInt(AnimationSpeed::KEY, static_cast<int>(AnimationSpeed::Level::FAST));
  fillHistory();
  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  runSeconds(0.3);
  shoot("options");
  EXPECT_TRUE(find("GUI/Settings/Panel/More")->activeSelf()) << "more rows wait below";
  scrollToEnd("GUI/Settings/Panel/List");
  runSeconds(0.3);
  shoot("options_end");
  EXPECT_FALSE(find("GUI/Settings/Panel/More")->activeSelf());
  // The in-memory store of a test has no folder to back up to: the panel says so.
  tap("GUI/Settings/Panel/List/Content/ExportBackup");
  runSeconds(0.3);
  shoot("backup_message");
  tap("GUI/Settings/Popup/Box/Confirm");
  tap("GUI/Settings/Panel/List/Content/History");
  runSeconds(0.3);
  shoot("history");
  // A match's texts keep clear of its replay button.
  GameObject* rows = find("GUI/History/Panel/List/Content");
  for (int i = 0; i < rows->childCount(); ++i) {
    GameObject* replay = rows->child(i)->Find("Replay");
    if (!replay || !replay->activeSelf()) continue;
    const float left = replay->transform().worldRect().x;
    for (const char* part : {"Result", "Deck", "Opponent", "Date"}) {
      Text* t = rows->child(i)->Find(part)->GetComponent<Text>();
      const Rect r = t->transform().worldRect();
      EXPECT_LE(r.x + t->layout().width * t->transform().lossyScale().x, left + 0.5f)
          << "history row " << i << ": " << part << " \"" << t->plainText() << "\" runs under the replay button";
    }
  }
  scrollToEnd("GUI/History/Panel/List");
  runSeconds(0.3);
  shoot("history_end");
}

TEST_P(OptionShots, TheBackupSavedAndTheQuestionBeforeItReplacesTheGame) {
  // A store in a folder, as on a device: the messages name the backup's file, a long path.
  const fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / ("backup-shots-" + sizeAndLanguage(GetParam()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_TRUE(PrefsStore::Open(dir.string()));
  saveAfterFirstMatch(12, 2750);
  PrefsStore::SetInt("tutorialStage", 9);
  ASSERT_NE(loadMenu(), nullptr);
  tap("GUI/Screens/Main/TopBar/SettingsButton");
  tap("GUI/Settings/Panel/List/Content/ExportBackup");
  runSeconds(0.3);
  shoot("backup_saved");
  tap("GUI/Settings/Popup/Box/Confirm");
  tap("GUI/Settings/Panel/List/Content/ImportBackup");
  runSeconds(0.3);
  shoot("backup_question");
  tap("GUI/Settings/Popup/Box/Close");
  EXPECT_FALSE(find("GUI/Settings/Popup")->activeSelf());
  PrefsStore::Close();
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionShots,
                         ::testing::Values(Shot{1080, 2400, "English"}, Shot{720, 1280, "English"},
                                           Shot{1080, 2400, "German"}, Shot{720, 1280, "German"},
                                           Shot{1080, 2400, "Spanish"}, Shot{720, 1280, "Spanish"},
                                           Shot{1080, 2400, "French"}, Shot{720, 1280, "French"},
                                           Shot{1080, 2400, "Italian"}, Shot{720, 1280, "Italian"},
                                           Shot{1080, 2400, "Portuguese"}, Shot{720, 1280, "Portuguese"},
                                           Shot{1080, 2400, "Russian"}, Shot{720, 1280, "Russian"}),
                         test::shotName);

INSTANTIATE_TEST_SUITE_P(Menu, MenuShots,
                         ::testing::Values(Shot{1080, 2400, "English"}, Shot{1080, 1920, "English"},
                                           Shot{1536, 2048, "English"}, Shot{720, 1280, "English"},
                                           Shot{1080, 2400, "Russian"}, Shot{1080, 1920, "Russian"},
                                           Shot{1536, 2048, "Russian"}, Shot{720, 1280, "Russian"}),
                         test::shotName);

}  // namespace
