// What the player is told when the game cannot go on as usual: a scene that cannot be loaded gets
// a screen of its own (with a button that tries again), and each kind of trouble with the saved
// game pops up once, in the player's language, over whatever screen is up.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/ScriptDriver.h"
#include "platform/Text.h"
#include "shell/LocalizationManager.h"
#include "shell/SystemNotice.h"
#include "support/GameProgram.h"
#include "support/HeadlessEngine.h"
#include "support/WriteKiller.h"

namespace fs = std::filesystem;
using namespace eng;
using LM = LocalizationManager;
using Trouble = PrefsStore::Trouble;

namespace {

fs::path noticeShotsFolder() {
  fs::path p = fs::path(NINEFOLD_BINARY_DIR) / "screenshots";
  fs::create_directories(p);
  return p;
}

// Gives each test a save folder of its own and takes down the store, the disk switch, the failure
// screen and the engine afterwards. A test opens the store or calls cause() first, then start(),
// so that the trouble already exists when the notice is installed.
class SystemNoticeTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real folder name over the X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/ninefold-notice-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The store is closed while its folder still exists; the folder itself goes last, after the
    // engine that may be using it.
    PrefsStore::Close();
    test::ReadOnlyDisk(false);
    SceneManager::SetFailureScreen(nullptr);
    engine.reset();
    fs::remove_all(dir);
  }
  void start() {
    engine = test::headlessEngine(true);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Splash"));
    SystemNotice::Install();
    // Thirty frames give the notice time to find the trouble and put up its popup. A test that
    // expects no popup relies on the same wait.
    engine->RunFrames(30);
  }
  // There is no null check, so this may be called only after start() has installed the notice.
  SystemNotice* notice() { return SceneManager::Find(SystemNotice::OBJECT_NAME)->GetComponent<SystemNotice>(); }
  static std::string textAt(const std::string& path) {
    GameObject* o = SceneManager::Find(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    // A missing object gives a text that names its path, so a failed comparison says what was not
    // found instead of crashing.
    return t ? t->getText() : "<no text at " + path + ">";
  }
  // Taps the middle of an object as a pointer would. Frames are run between press and release so
  // that the game sees them as two separate events, and again afterwards so that the click takes
  // effect.
  void tap(const std::string& path) {
    GameObject* o = SceneManager::Find(path);
    ASSERT_NE(o, nullptr) << path;
    Vec2 p = ScriptDriver::centreOf(o);
    Input::InjectPointerMove(p);
    Input::InjectPointerDown(p);
    engine->RunFrames(2);
    Input::InjectPointerUp(p);
    engine->RunFrames(2);
  }
  // Makes the store give the trouble at the next Open (or, for a failed write, right after it).
  void cause(Trouble trouble) {
    fs::create_directories(dir);
    std::string file = dir + "/prefs.db";
    // Plain text is not an SQLite database, so the store finds a damaged file when it opens.
    if (trouble == Trouble::SET_ASIDE) std::ofstream(file) << "not a saved game";
    // Both of these troubles need a sound save to exist already; it is made while the disk can
    // still be written.
    if (trouble == Trouble::NEWER_VERSION || trouble == Trouble::CANNOT_SAVE) {
      ASSERT_TRUE(PrefsStore::Open(dir));
      PrefsStore::SetInt("gold", 900);
      PrefsStore::Close();
    }
    if (trouble == Trouble::NEWER_VERSION) {
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      // Raises the version number stored in the file, through a connection of its own while the
      // store is closed, so the next Open meets a save from a later version.
      sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr);
      sqlite3_close(db);
    }
    // This must come after the sound save is written and before the Open below, which is the one
    // that has to meet the read-only disk.
    if (trouble == Trouble::CANNOT_SAVE) test::ReadOnlyDisk(true);
    PrefsStore::Open(dir);
    if (trouble == Trouble::WRITE_FAILED) {
      // Stands in for a full disk. SQLite never sets this limit below the file's present size, so
      // the file simply cannot grow. With 4096-byte pages the 100,000 characters below would need
      // about 25 more, and the write fails.
      sqlite3_exec(PrefsStore::Connection(), "PRAGMA max_page_count=2", nullptr, nullptr, nullptr);
      PrefsStore::SetString("name", std::string(100000, 'x'));
    }
    // Exactly one trouble may be pending; a second one would bring up another notice and confuse
    // the tests that count popups.
    ASSERT_EQ(PrefsStore::Troubles(), std::vector{trouble});
  }

  std::string dir;
  std::unique_ptr<Engine> engine;
};

struct TroubleCase {
  const char* name;
  Trouble trouble;
  const char* language;
  // Both are keys into the language tables, each with its English wording. The test looks up the
  // expected text by key in the case's language.
  SystemNotice::Wording title, body;
};

const TroubleCase TROUBLES[] = {
    {"DamagedSaveInEnglish", Trouble::SET_ASIDE, "English", SystemNotice::DAMAGED_TITLE, SystemNotice::DAMAGED},
    {"DamagedSaveInRussian", Trouble::SET_ASIDE, "Russian", SystemNotice::DAMAGED_TITLE, SystemNotice::DAMAGED},
    {"NewerVersionInGerman", Trouble::NEWER_VERSION, "German", SystemNotice::NEWER_TITLE, SystemNotice::NEWER},
    {"ReadOnlyStoreInFrench", Trouble::CANNOT_SAVE, "French", SystemNotice::NOT_SAVED_TITLE, SystemNotice::CANNOT_SAVE},
    {"FullDiskInPortuguese", Trouble::WRITE_FAILED, "Portuguese", SystemNotice::NOT_SAVED_TITLE,
     SystemNotice::WRITE_FAILED},
};

class SaveTrouble : public SystemNoticeTest, public testing::WithParamInterface<TroubleCase> {};

TEST_P(SaveTrouble, IsToldOnceInThePlayersLanguage) {
  const TroubleCase& c = GetParam();
  // Set before start(), since the language is settled while the splash loads.
  Application::setSystemLanguage(c.language);
  cause(c.trouble);
  LogCapture log;
  start();
  ASSERT_NE(notice()->popup(), nullptr);
  const std::string base = std::string(SystemNotice::OBJECT_NAME) + "/Popup/Panel/";
  EXPECT_EQ(LM::Language(), c.language);
  EXPECT_EQ(textAt(base + "Title"), LM::Localize(c.title.key));
  std::string body = textAt(base + "Body");
  // This body has the path of the set-aside file filled in for {0}, so it cannot be compared with
  // the table's text as a whole.
  if (c.trouble == Trouble::SET_ASIDE) {
    std::string unbroken = body;
    // A long path may be broken over several lines in the popup, so the line breaks are taken out
    // before the search.
    std::erase(unbroken, '\n');
    EXPECT_NE(unbroken.find(PrefsStore::SetAsidePath()), std::string::npos) << body;
    EXPECT_EQ(body.find("{0}"), std::string::npos) << body;
  } else {
    EXPECT_EQ(body, LM::Localize(c.body.key));
  }
  EXPECT_EQ(textAt(base + "Button/Label"), LM::Localize("ui_ok"));
  EXPECT_TRUE(engine->screenshot((noticeShotsFolder() / ("save_notice_" + std::string(c.name) + ".png")).string()));

  tap(base + "Button");
  EXPECT_EQ(notice()->popup(), nullptr);
  // Gives a popup that wrongly comes back the same thirty frames in which the first one appeared.
  engine->RunFrames(30);
  EXPECT_EQ(notice()->popup(), nullptr) << "told once";
  EXPECT_EQ(SceneManager::Find(SystemNotice::OBJECT_NAME + std::string("/Popup")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveTrouble, testing::ValuesIn(TROUBLES),
                         [](const testing::TestParamInfo<TroubleCase>& info) { return std::string(info.param.name); });

TEST_F(SystemNoticeTest, ASaveThatOpensWellShowsNothing) {
  ASSERT_TRUE(PrefsStore::Open(dir));
  start();
  EXPECT_EQ(notice()->popup(), nullptr);
}

// The splash loading a damaged menu, then the match scene missing: the failure screen says so,
// and its button asks for the scene again.
TEST_F(SystemNoticeTest, ASceneThatCannotLoadGetsTheFailureScreenInsteadOfAFrozenSplash) {
  fs::create_directories(dir + "/Scenes");
  // The JSON stops in the middle of an object, so the file is found but cannot be parsed.
  std::ofstream(dir + "/Scenes/Menu.json") << "{ \"objects\": [ {\"name\": \"half a menu\"";
  auto roots = Resources::Roots();
  // The test's folder goes in front of the other roots so that its Menu.json is found before the
  // game's own.
  roots.insert(roots.begin(), dir);
  Resources::SetRoots(roots);
  // A menu that an earlier test loaded could still be in the cache and would hide the damaged
  // file.
  SceneLoader::ClearCache();
  Application::setSystemLanguage("Spanish");
  LogCapture log;
  start();
  // Long enough for the splash to finish its count and try to load the menu.
  engine->RunFrames(120);
  ASSERT_EQ(SceneManager::activeSceneName(), SceneManager::FAILURE_SCENE);
  EXPECT_EQ(SceneManager::LoadFailure(), "Menu");
  EXPECT_EQ(textAt("LoadFailure/Panel/Title"), LM::Localize("sys_load_failed_title"));
  EXPECT_NE(textAt("LoadFailure/Panel/Body").find("(Menu)"), std::string::npos);
  // The literal Spanish word shows that the player's language is really used; a lookup through the
  // tables could pass in the wrong language too.
  EXPECT_EQ(textAt("LoadFailure/Panel/Button/Label"), "Reintentar");
  EXPECT_TRUE(engine->screenshot((noticeShotsFolder() / "load_failure.png").string()));

  tap("LoadFailure/Panel/Button");
  // The file is still damaged, so the second try ends on the same screen. Only the log shows that
  // the button did something.
  EXPECT_TRUE(log.contains("trying scene Menu again"));
  EXPECT_EQ(SceneManager::activeSceneName(), SceneManager::FAILURE_SCENE);

  // A second failure while the failure screen is already up must replace the name it shows, not
  // leave "Menu" standing.
  SceneManager::LoadScene("NoSuchScene");
  engine->RunFrames(2);
  EXPECT_EQ(SceneManager::LoadFailure(), "NoSuchScene");
  EXPECT_NE(textAt("LoadFailure/Panel/Body").find("(NoSuchScene)"), std::string::npos);
}

TEST(SystemNoticeTexts, EveryTextIsInEveryLanguageWithItsPlaceholders) {
  for (const char* language : LocalizationManager::LANGUAGES) {
    LM::SetLanguage(language);
    for (const SystemNotice::Wording& w : SystemNotice::WORDINGS) {
      std::string text;
      ASSERT_NO_THROW(text = LM::Localize(w.key)) << language << " " << w.key;
      bool placeholder = std::string(w.english).find("{0}") != std::string::npos;
      // Checked both ways: a translation that lost its {0} would hide the file's path, and one
      // with an extra {0} would show it to the player as it is.
      EXPECT_EQ(text.find("{0}") != std::string::npos, placeholder) << language << " " << w.key;
    }
  }
}

TEST(SystemNoticeProgram, AHeadlessRunOfASceneThatCannotLoadExitsWithOne) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "scene-failure";
  fs::remove_all(dir);
  test::GameRun run = test::RunGame({"--headless", "--scene", "NoSuchScene", "--data-dir", dir.string()});
  // Without a player to press the button, a run that cannot load its scene has to end with an
  // error code.
  EXPECT_EQ(run.exitCode(), 1) << run.output;
  EXPECT_NE(run.output.find("scene NoSuchScene could not be loaded"), std::string::npos) << run.output;
  fs::remove_all(dir);
}

}  // namespace
