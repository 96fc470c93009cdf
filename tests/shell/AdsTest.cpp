// The interstitial components in a scene: start-up and the first load, a show closed by a real
// click on the house ad's close button, every failure turning into OnAdCompleted, and a load that
// keeps failing being retried at a growing pause instead of at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "shell/Ads.h"
#include "shell/AdsInitializer.h"
#include "shell/LocalizationManager.h"
#include "support/HeadlessEngine.h"
#include "support/ScreenText.h"
#include "support/TestEnvironment.h"

using namespace eng;

namespace {

class AdsTest : public testing::Test {
 protected:
  void SetUp() override {
    test::useFixtureResources();
    engine = test::headlessEngine();
    service = std::make_shared<LocalAdService>(false);
    AdService::SetInstance(service);
  }

  // Loads the scene and counts the completions an end of match would wait for.
  Ads* loadScene() {
    EXPECT_TRUE(SceneManager::LoadSceneNow("AdsScene"));
    Ads* ads = SceneManager::Find("Ads")->GetComponent<Ads>();
    ads->OnAdCompleted.AddListener([this] { ++completed; });
    return ads;
  }

  void click(GameObject* o) {
    ASSERT_NE(o, nullptr);
    Rect r = o->transform().worldRect();
    Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    Input::InjectPointerDown(c);
    engine->Frame(false);
    Input::InjectPointerUp(c);
    engine->Frame(false);
  }

  int linesStartingWith(const LogCapture& log, const std::string& start) const {
    int n = 0;
    for (auto& l : log.lines())
      if (l.text.rfind(start, 0) == 0) ++n;
    return n;
  }

  std::unique_ptr<Engine> engine;
  std::shared_ptr<LocalAdService> service;
  int completed = 0;
};

TEST_F(AdsTest, StartUpLoadsShowIsClosedByAClickAndTheNextAdIsLoaded) {
  LogCapture log;
  Ads* ads = loadScene();
  EXPECT_EQ(ads->_adUnitId, "Interstitial_Android");
  EXPECT_EQ(service->gameId(), "ninefold-android");
  EXPECT_TRUE(service->testMode());
  engine->RunSeconds(1);
  EXPECT_TRUE(log.contains("Loading Ad: Interstitial_Android"));
  EXPECT_TRUE(service->IsLoaded("Interstitial_Android"));

  // A press on the board while the ad is up goes nowhere.
  int boardClicks = 0;
  SceneManager::Find("Board")->GetComponent<Button>()->onClick.AddListener([&] { ++boardClicks; });
  ads->ShowAd();
  EXPECT_TRUE(log.contains("Showing Ad: Interstitial_Android"));
  engine->Frame(false);
  EXPECT_TRUE(log.contains("start"));
  click(SceneManager::Find("Board"));
  EXPECT_EQ(boardClicks, 0);

  GameObject* close = SceneManager::Find("HouseAd/Panel/Close");
  ASSERT_NE(close, nullptr);
  engine->RunSeconds(LocalAdService::CLOSE_DELAY_SECONDS + 0.5);
  EXPECT_EQ(completed, 0);
  click(close);
  engine->Frame(false);
  EXPECT_TRUE(log.contains("Complete"));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(SceneManager::Find("AdWaiting")->activeSelf());  // the scene's own listener
  EXPECT_EQ(linesStartingWith(log, "Loading Ad: "), 2);
  engine->RunSeconds(1);
  EXPECT_TRUE(service->IsLoaded("Interstitial_Android"));
  click(SceneManager::Find("Board"));
  EXPECT_EQ(boardClicks, 1);
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(AdsTest, EveryFailureEndsInOnAdCompletedOnALaterFrame) {
  struct Case {
    LocalAdService::FailureMode mode;
    std::string error;
  };
  const Case cases[] = {
      {LocalAdService::FailureMode::Init,
       "Error showing Ad Unit Interstitial_Android: NOT_INITIALIZED - the ad service is not initialised"},
      {LocalAdService::FailureMode::Load,
       "Error showing Ad Unit Interstitial_Android: NOT_READY - no ad is loaded for the placement"},
      {LocalAdService::FailureMode::Show,
       "Error showing Ad Unit Interstitial_Android: INTERNAL_ERROR - the house ad could not be shown (failure mode "
       "\"show\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    service = std::make_shared<LocalAdService>(false);
    service->SetFailureMode(c.mode);
    AdService::SetInstance(service);
    completed = 0;
    LogCapture log;
    Ads* ads = loadScene();
    engine->RunSeconds(1);
    ads->ShowAd();
    EXPECT_EQ(completed, 0);
    engine->RunFrames(2);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.contains(c.error));
    EXPECT_EQ(SceneManager::Find("HouseAd"), nullptr);
    if (c.mode == LocalAdService::FailureMode::Init) {
      // The failed show starts the service again (and that start fails again, logged).
      EXPECT_EQ(linesStartingWith(log, "Initializing ads for game ninefold-android"), 2);
      engine->RunSeconds(1);
      EXPECT_EQ(linesStartingWith(log, "Ads initialization failed: INTERNAL_ERROR - "), 2);
    }
  }
}

TEST_F(AdsTest, ALoadThatKeepsFailingIsRetriedAtAGrowingPause) {
  service->SetFailureMode(LocalAdService::FailureMode::Load);
  LogCapture log;
  Ads* ads = loadScene();
  // Start-up at 0.1 s, then loads at 0.1, 5.35, 15.6 and 35.85 s; the next waits 40 s.
  engine->RunSeconds(60);
  EXPECT_EQ(service->loadRequests(), 4);
  EXPECT_EQ(linesStartingWith(log, "Error loading Ad Unit: Interstitial_Android - NO_FILL - "), 4);
  EXPECT_FLOAT_EQ(ads->retryDelay(), 80);
  EXPECT_TRUE(ads->retryPending());

  // Much later the pause stops growing.
  engine->RunSeconds(1200);
  EXPECT_FLOAT_EQ(ads->retryDelay(), Ads::LOAD_RETRY_MAX_SECONDS);
  EXPECT_LE(service->loadRequests(), 4 + 1200 / 80 + 1);

  // When the service works again the next retry loads, and the pause starts small again.
  service->SetFailureMode(LocalAdService::FailureMode::None);
  engine->RunSeconds(Ads::LOAD_RETRY_MAX_SECONDS + 1);
  EXPECT_TRUE(service->IsLoaded("Interstitial_Android"));
  EXPECT_FLOAT_EQ(ads->retryDelay(), Ads::LOAD_RETRY_FIRST_SECONDS);
  EXPECT_FALSE(ads->retryPending());
}

TEST_F(AdsTest, AShowWhileARetryWaitsLoadsAtOnceWithoutASecondRetryChain) {
  service->SetFailureMode(LocalAdService::FailureMode::Load);
  Ads* ads = loadScene();
  engine->RunSeconds(1);
  ASSERT_TRUE(ads->retryPending());
  service->SetFailureMode(LocalAdService::FailureMode::None);
  ads->ShowAd();  // not ready: completes, and its LoadAd replaces the waiting retry
  engine->RunSeconds(1);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(service->IsLoaded("Interstitial_Android"));
  EXPECT_FALSE(ads->retryPending());
  int requests = service->loadRequests();
  engine->RunSeconds(30);
  EXPECT_EQ(service->loadRequests(), requests);
}

// The house ad speaks the player's language with the game's own texts (the localization tables),
// in faces that have their letters; pictured in French and in Russian.
TEST(HouseAdTexts, TheHouseAdSaysTheTablesTextsInThePlayersLanguage) {
  struct Shot {
    int w, h;
    int language;  // index of the saved choice
    const char* headline;
    const char* tag;
    const char* file;
  };
  for (const Shot& shot : {Shot{1080, 2400, 3, "Les packs or sont là\u00a0!", "PUB", "house_ad_fr_1080x2400"},
                           Shot{1080, 1920, 6, "Золотые наборы уже здесь!", "РЕКЛАМА", "house_ad_ru_1080x1920"}}) {
    SCOPED_TRACE(shot.file);
    test::useFixtureResources();
    LocalizationManager::Reset();
    PrefsStore::SetInt(LocalizationManager::CHOSEN_LANGUAGE_KEY, shot.language);
    auto engine = test::headlessEngine(true, shot.w, shot.h);
    auto service = std::make_shared<LocalAdService>(false);
    AdService::SetInstance(service);
    ASSERT_TRUE(SceneManager::LoadSceneNow("AdsScene"));
    engine->RunSeconds(1);
    SceneManager::Find("Ads")->GetComponent<Ads>()->ShowAd();
    engine->RunSeconds(LocalAdService::CLOSE_DELAY_SECONDS + 0.5);
    GameObject* panel = engine->persistentRoot()->Find("HouseAd/Panel");
    ASSERT_NE(panel, nullptr);
    for (const auto& [path, expected] : {std::pair<const char*, std::string>{"Headline", shot.headline},
                                         {"Tag/Label", shot.tag},
                                         {"Body", LocalizationManager::Localize("ad_house_text")},
                                         {"Cta/Label", LocalizationManager::Localize("ad_house_cta")}}) {
      Text* t = panel->Find(path)->GetComponentInChildren<Text>(true);
      EXPECT_EQ(t->getText(), expected) << path;
      for (char32_t cp : test::codePoints(t->getText())) {
        if (cp <= U' ' || cp == 0xA0) continue;
        EXPECT_TRUE(Font::HasGlyph(t->font, cp)) << path << ": " << t->font << " lacks U+" << std::hex << static_cast<unsigned>(cp);
      }
    }
    std::filesystem::path dir = std::filesystem::path(NINEFOLD_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(engine->screenshot((dir / (std::string(shot.file) + ".png")).string()));
    AdService::SetInstance(nullptr);
  }
}

}  // namespace
