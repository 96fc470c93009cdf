// The local ad service: start-up, loading and showing the house ad with answers on later frames,
// the close button after its countdown, presses kept from the scene below, and the failure modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/HouseAd.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// Records every answer with the frame it came in.
struct Recorder : IAdsInitializationListener, IAdsLoadListener, IAdsShowListener {
  // One line per answer in the order of arrival, for example "load failed P NO_FILL", so a test
  // can compare a whole sequence at once.
  std::vector<std::string> events;
  void add(const std::string& e) { events.push_back(e); }
  void OnInitializationComplete() override { add("init"); }
  void OnInitializationFailed(AdInitializationError e, const std::string&) override {
    add(std::string("init failed ") + ErrorName(e));
  }
  void OnAdLoaded(const std::string& p) override { add("loaded " + p); }
  void OnAdFailedToLoad(const std::string& p, AdLoadError e, const std::string&) override {
    add("load failed " + p + " " + ErrorName(e));
  }
  void OnShowFailure(const std::string& p, AdShowError e, const std::string& message) override {
    add("show failed " + p + " " + ErrorName(e));
    // The event line holds just the error's name, so the message is kept apart for the test that
    // checks its wording.
    lastShowFailure = message;
  }
  std::string lastShowFailure;
  void OnShowStart(const std::string& p) override { add("start " + p); }
  void OnShowClick(const std::string& p) override { add("click " + p); }
  void OnShowComplete(const std::string& p, AdShowCompletionState s) override {
    add("complete " + p + " " + StateName(s));
  }
};

// Presses and releases in separate frames at the object's centre. The press goes to whatever is on
// top at that point, so tapping a covered object tests the cover.
void tap(Engine& engine, GameObject* o) {
  ASSERT_NE(o, nullptr);
  Rect r = o->transform().worldRect();
  Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
  Input::InjectPointerDown(c);
  engine.Frame(false);
  Input::InjectPointerUp(c);
  engine.Frame(false);
}

class LocalAdServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    engine = test::headlessEngine();
    // With false the service ignores the failure variable in the environment, so a setting on the
    // machine cannot change the results.
    service = std::make_shared<LocalAdService>(false);
    rec = std::make_shared<Recorder>();
  }
  // The ad hangs under the persistent root and not in the scene; this gives null while no ad is
  // up.
  GameObject* overlay() const { return engine->persistentRoot()->Find(LocalAdService::OVERLAY_NAME); }
  // Starts the service and loads "P".
  void ready() {
    service->Initialize("game", true, rec);
    engine->RunSeconds(0.2);
    service->Load("P", rec);
    engine->RunSeconds(0.5);
    ASSERT_TRUE(service->IsLoaded("P"));
    // Drops the start-up and load answers, so a test that follows sees only those of the show.
    rec->events.clear();
  }

  // Declared first and therefore destroyed last: the recorder and the service go while the engine
  // still exists.
  std::unique_ptr<Engine> engine;
  std::shared_ptr<LocalAdService> service;
  std::shared_ptr<Recorder> rec;
};

TEST_F(LocalAdServiceTest, AnswersComeOnALaterFrameNeverInsideTheCall) {
  service->Initialize("game", false, rec);
  EXPECT_TRUE(rec->events.empty());
  EXPECT_FALSE(service->IsInitialized());
  // The small extra carries the clock past the start-up time, so the answer is due by the last
  // frame.
  engine->RunSeconds(LocalAdService::INIT_SECONDS + 0.05);
  EXPECT_EQ(rec->events, std::vector<std::string>{"init"});
  EXPECT_TRUE(service->IsInitialized());
  EXPECT_EQ(service->gameId(), "game");

  // Even an answer that is known at once (already initialised, a bad placement) waits a frame.
  rec->events.clear();
  // A repeated start-up is answered again with success instead of being ignored.
  service->Initialize("game", false, rec);
  service->Load("", rec);
  service->Show("nothing loaded", rec);
  EXPECT_TRUE(rec->events.empty());
  engine->Frame(false);
  // The answers keep the order of the calls. The double space comes from the empty placement name
  // between "load failed " and the error.
  std::vector<std::string> expected = {"init", "load failed  INVALID_ARGUMENT", "show failed nothing loaded NOT_READY"};
  EXPECT_EQ(rec->events, expected);
}

TEST_F(LocalAdServiceTest, LoadsAskedForDuringStartUpWaitAndRepeatedLoadsJoinOneRequest) {
  service->Initialize("game", false, rec);
  // Asked for before start-up is done: the request is held until "init" has been answered, and the
  // second one joins it, so "loaded P" comes once.
  service->Load("P", rec);
  service->Load("P", rec);
  engine->RunSeconds(1);
  std::vector<std::string> expected = {"init", "loaded P"};
  EXPECT_EQ(rec->events, expected);
  EXPECT_TRUE(service->IsLoaded("P"));

  // Without a start-up a load fails.
  auto fresh = std::make_shared<LocalAdService>(false);
  rec->events.clear();
  // This service was not initialised at all, so the load has nothing to wait for and fails on the
  // next frame.
  fresh->Load("P", rec);
  engine->Frame(false);
  EXPECT_EQ(rec->events, std::vector<std::string>{"load failed P INITIALIZE_FAILED"});
}

TEST_F(LocalAdServiceTest, ShowPutsTheHouseAdOverEverythingAndTheCloseButtonCompletesIt) {
  int sceneClicks = 0;
  GameObject* below = GameObject::Create("Below");
  // Stretched over its whole parent, so the button lies under the ad wherever the ad is drawn.
  below->transform().anchorMin = {0, 0};
  below->transform().anchorMax = {1, 1};
  below->transform().sizeDelta = {0, 0};
  below->AddComponent<Image>();
  below->AddComponent<Button>()->onClick.AddListener([&] { ++sceneClicks; });
  ready();

  service->Show("P", rec);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(service->IsShowing());
  EXPECT_FALSE(service->IsLoaded("P"));  // one show per load
  engine->Frame(false);
  EXPECT_EQ(rec->events, std::vector<std::string>{"start P"});

  GameObject* close = overlay()->Find("Panel/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->activeInHierarchy());
  auto* seconds = overlay()->Find("Panel/Countdown/Seconds")->GetComponent<Text>();
  EXPECT_EQ(seconds->text, "3");
  engine->RunSeconds(1.2);
  // The text rounds up: after about 1.2 of 3 seconds, 1.8 remain and it reads 2.
  EXPECT_EQ(seconds->text, "2");

  // The dim takes presses: the button below never hears of them, and neither does a second show.
  tap(*engine, below);
  EXPECT_EQ(sceneClicks, 0);
  service->Show("P", rec);
  engine->Frame(false);
  EXPECT_EQ(rec->events.back(), "show failed P ALREADY_SHOWING");

  // The full delay is added to the time already spent, so the countdown is over whatever the taps
  // took.
  engine->RunSeconds(LocalAdService::CLOSE_DELAY_SECONDS);
  EXPECT_TRUE(close->activeInHierarchy());
  EXPECT_FALSE(overlay()->Find("Panel/Countdown")->activeInHierarchy());

  // A press on the ad's own button is reported but does not end the show; that takes the close
  // button.
  tap(*engine, overlay()->Find("Panel/Cta"));
  engine->Frame(false);
  EXPECT_EQ(rec->events.back(), "click P");
  EXPECT_TRUE(service->IsShowing());

  engine->RunSeconds(0.5);  // the close button's pop-in
  tap(*engine, close);
  engine->Frame(false);
  EXPECT_EQ(rec->events.back(), "complete P COMPLETED");
  EXPECT_FALSE(service->IsShowing());
  EXPECT_EQ(overlay(), nullptr);

  // The same tap now counts, which proves that the earlier zero came from the ad and not from a
  // tap that missed.
  tap(*engine, below);
  EXPECT_EQ(sceneClicks, 1);
}

// Idle; after every whole frame's updates writes down what the house ad shows.
struct AdWatcher : Component {
  std::vector<std::string> shown;
  // Runs after the frame's updates, so it sees the ad as that frame leaves it. An entry is the
  // frame number, the seconds text and, once the button is out, " close", as in "57 2".
  void LateUpdate() override {
    GameObject* ad = Engine::Get().persistentRoot()->Find(LocalAdService::OVERLAY_NAME);
    if (!ad) return;
    GameObject* close = ad->Find("Panel/Close");
    Text* seconds = ad->Find("Panel/Countdown/Seconds")->GetComponent<Text>();
    shown.push_back(std::to_string(Time::frameCount()) + " " + seconds->text +
                    (close->activeInHierarchy() ? " close" : ""));
  }
  // Reports itself idle so that the watcher does not keep the engine from passing over frames.
  bool IsIdle() override { return true; }
};

TEST(HouseAdCountdown, ItsSecondsAndCloseButtonComeInTheSameFramesWhenIdleFramesPassOver) {
  // The game clock runs twice as fast as the real one (a fast match): the countdown keeps real seconds.
  auto run = [](bool skip, int64_t& skipped) {
    auto engine = test::headlessEngine(false, 1080, 2400, 20);
    Time::setTimeScale(2);
    auto* watcher = GameObject::Create("watcher")->AddComponent<AdWatcher>();
    auto service = std::make_shared<LocalAdService>(false);
    auto rec = std::make_shared<Recorder>();
    service->Initialize("game", true, rec);
    engine->RunSeconds(0.4);
    service->Load("P", rec);
    engine->RunSeconds(1);
    service->Show("P", rec);
    if (skip) engine->skipIdleFramesUntil(Time::time() + 10);
    engine->RunSeconds(10);
    skipped = engine->framesSkipped();
    // The scale is global state and would carry over into later tests.
    Time::setTimeScale(1);
    // The list is copied out before the engine, which owns the watcher, is destroyed.
    return watcher->shown;
  };
  int64_t skippedOff = 0, skippedOn = 0;
  std::vector<std::string> everyFrame = run(false, skippedOff), passedOver = run(true, skippedOn);
  ASSERT_GT(everyFrame.size(), 100u);
  // Cutting at the first space drops the frame number and leaves what is visible: "57 3" becomes "
  // 3".
  EXPECT_EQ(everyFrame.front().substr(everyFrame.front().find(' ')), " 3");
  EXPECT_NE(everyFrame.back().find(" close"), std::string::npos);
  // Every change of what the ad shows comes in a whole frame, and what it shows there is the same.
  std::vector<std::string> changes;
  // Keeps the first frame of each new look: from "57 3", "58 3", "77 2" it takes "57 3" and "77
  // 2".
  for (size_t i = 0; i < everyFrame.size(); ++i)
    if (i == 0 || everyFrame[i].substr(everyFrame[i].find(' ')) != everyFrame[i - 1].substr(everyFrame[i - 1].find(' ')))
      changes.push_back(everyFrame[i]);
  EXPECT_EQ(changes.size(), 4u) << "3, 2, 1, then the close button";
  // The frame number is part of the text compared, so a change that came one frame late in the
  // skipping run would fail.
  for (const std::string& c : changes)
    EXPECT_NE(std::find(passedOver.begin(), passedOver.end(), c), passedOver.end()) << c << " is not a whole frame";
  // The other direction: a frame that was run in full while skipping must show what it shows
  // without skipping.
  for (const std::string& p : passedOver)
    EXPECT_NE(std::find(everyFrame.begin(), everyFrame.end(), p), everyFrame.end()) << p;
  EXPECT_EQ(skippedOff, 0);
  // Guards the comparison itself, which would pass trivially if no frame had been skipped.
  EXPECT_GT(skippedOn, 150) << "of the 200 frames of the countdown and after, most pass over";
}

TEST_F(LocalAdServiceTest, AnOverlayTakenAwayBeforeItWasClosedIsAFailedShow) {
  ready();
  service->Show("P", rec);
  engine->Frame(false);
  // Removes the ad behind the service's back. The show has already started, yet it must still end
  // with an answer and free the service for another one.
  GameObject::Destroy(overlay());
  engine->RunFrames(2);
  EXPECT_EQ(rec->events.back(), "show failed P INTERNAL_ERROR");
  EXPECT_FALSE(service->IsShowing());
}

TEST_F(LocalAdServiceTest, AnAdWhoseLayoutCannotBeReadIsAFailedShowThatLeavesNothingOnScreen) {
  ready();
  // Swapped after the load, so the placement counts as ready and the failure comes only when the
  // show builds the ad.
  Resources::SetRoots({NINEFOLD_FIXTURES_DIR "/ads/no_layout"});
  service->Show("P", rec);
  engine->RunFrames(2);
  EXPECT_EQ(rec->events.back(), "show failed P INTERNAL_ERROR");
  EXPECT_EQ(rec->lastShowFailure, "the house ad could not be built from Prefabs/Ads/HouseAd");
  EXPECT_FALSE(service->IsShowing());
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(LocalAdServiceTest, EachFailureModeFailsItsStep) {
  // A mode with the answers expected from one start-up, load and show, in that order.
  struct Case {
    LocalAdService::FailureMode mode;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {LocalAdService::FailureMode::Init,
       {"init failed INTERNAL_ERROR", "load failed P INITIALIZE_FAILED", "show failed P NOT_INITIALIZED"}},
      {LocalAdService::FailureMode::Load, {"init", "load failed P NO_FILL", "show failed P NOT_READY"}},
      {LocalAdService::FailureMode::Show, {"init", "loaded P", "show failed P INTERNAL_ERROR"}},
  };
  for (const auto& c : cases) {
    // A new service and recorder for each case, so neither a failure nor a loaded ad carries over.
    auto s = std::make_shared<LocalAdService>(false);
    auto r = std::make_shared<Recorder>();
    s->SetFailureMode(c.mode);
    s->Initialize("game", false, r);
    // Called before start-up has finished, so in Init mode the waiting load fails along with it,
    // and the later show reports NOT_INITIALIZED.
    s->Load("P", r);
    engine->RunSeconds(1);
    s->Show("P", r);
    engine->RunFrames(2);
    EXPECT_EQ(r->events, c.expected);
    EXPECT_EQ(overlay(), nullptr);
  }
}

TEST_F(LocalAdServiceTest, FailureModeNamesAsTheEnvironmentGivesThem) {
  // Case does not matter, and an empty or unknown word means no failure mode.
  EXPECT_EQ(LocalAdService::ParseFailureMode("load"), LocalAdService::FailureMode::Load);
  EXPECT_EQ(LocalAdService::ParseFailureMode("SHOW"), LocalAdService::FailureMode::Show);
  EXPECT_EQ(LocalAdService::ParseFailureMode("init"), LocalAdService::FailureMode::Init);
  EXPECT_EQ(LocalAdService::ParseFailureMode(""), LocalAdService::FailureMode::None);
  EXPECT_EQ(LocalAdService::ParseFailureMode("sometimes"), LocalAdService::FailureMode::None);

  // The variable is read in the constructor: it is removed again before the checks, and the first
  // service still has its mode. Removing it also keeps it from later tests.
  setenv(LocalAdService::FAILURE_ENV, "load", 1);
  LocalAdService fromEnvironment;
  LocalAdService ignoring(false);
  unsetenv(LocalAdService::FAILURE_ENV);
  EXPECT_EQ(fromEnvironment.failureMode(), LocalAdService::FailureMode::Load);
  EXPECT_EQ(ignoring.failureMode(), LocalAdService::FailureMode::None);
}

TEST_F(LocalAdServiceTest, AListenerThatIsGoneGetsNoAnswer) {
  service->Initialize("game", false, rec);
  std::weak_ptr<Recorder> weak = rec;
  // Drops the last reference to the listener while the start-up answer is still due. The start-up
  // must complete without it.
  rec.reset();
  engine->RunSeconds(0.5);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(service->IsInitialized());
}

TEST(HouseAdContent, EveryLanguageHasTextsAndItsOwnFaces) {
  auto engine = test::headlessEngine();
  // Klingon stands for a language without content of its own, which must still get a complete ad.
  for (const char* lang : {"English", "German", "Spanish", "French", "Italian", "Portuguese", "Russian", "Klingon"}) {
    std::string why;
    auto c = HouseAd::LoadContent(lang, &why);
    ASSERT_TRUE(c) << why;
    EXPECT_FALSE(c->body.empty()) << lang;
    EXPECT_FALSE(c->tag.empty()) << lang;
  }
  // On its own the ad speaks English; a language keeps its faces (Cyrillic needs another one).
  auto en = HouseAd::LoadContent("English");
  auto ru = HouseAd::LoadContent("Russian");
  // The texts are the same in both, but the font differs, as the English one need not have
  // Cyrillic letters.
  EXPECT_EQ(ru->headline, en->headline);
  EXPECT_EQ(ru->title, en->title);
  EXPECT_NE(ru->headlineFont, en->headlineFont);
}

TEST_F(LocalAdServiceTest, TheTextSourceGivesTheAdItsTextsAndAnEmptyAnswerKeepsTheFilesOwn) {
  // Answers each field with its name, except for the tag, where the empty string makes the ad fall
  // back to the "AD" of its file.
  service->SetTextSource([](const std::string& field) { return field == "tag" ? std::string() : "the " + field; });
  ready();
  service->Show("P", rec);
  engine->Frame(false);
  GameObject* panel = engine->persistentRoot()->Find("HouseAd/Panel");
  ASSERT_NE(panel, nullptr);
  // Passing true includes inactive objects in the search, so a text that is hidden at this moment
  // is found too.
  auto shown = [&](const char* path) { return panel->Find(path)->GetComponentInChildren<Text>(true)->getText(); };
  EXPECT_EQ(shown("Headline"), "the headline");
  EXPECT_EQ(shown("Body"), "the body");
  EXPECT_EQ(shown("Cta/Label"), "the cta");
  EXPECT_EQ(shown("Tag/Label"), "AD");
}

// Looked at by eye: the house ad on its own, on a tall phone (the game's languages are pictured with
// the game's texts in tests/shell/AdsTest.cpp).
TEST(HouseAdScreenshot, HouseAdOnPhoneScreens) {
  struct Shot {
    int w, h;
    const char* language;
    const char* file;
  };
  std::string dir = NINEFOLD_BINARY_DIR "/screenshots";
  std::filesystem::create_directories(dir);
  for (const Shot& shot : {Shot{1080, 2400, "English", "house_ad"}}) {
    auto engine = test::headlessEngine(true, shot.w, shot.h);
    auto service = std::make_shared<LocalAdService>(false);
    std::string language = shot.language;
    // Captures a copy of the language, so the source held by the service does not depend on the
    // local variable.
    service->SetLanguageSource([language] { return language; });
    auto rec = std::make_shared<Recorder>();
    service->Initialize("game", false, rec);
    service->Load("P", rec);
    engine->RunSeconds(0.5);
    service->Show("P", rec);
    // One second in, the countdown is still running, which is the state of the first picture.
    engine->RunSeconds(1);
    if (shot.h == 2400) {
      ASSERT_TRUE(engine->screenshot(dir + "/house_ad_countdown.png"));
    }
    // A further full delay takes the show past its countdown, so the second picture and the bounds
    // check include the close button.
    engine->RunSeconds(LocalAdService::CLOSE_DELAY_SECONDS);
    ASSERT_TRUE(engine->screenshot(dir + "/" + shot.file + ".png"));
    // The whole panel, close button included, stays on the screen.
    for (const char* path : {"HouseAd/Panel", "HouseAd/Panel/Close"}) {
      Rect r = engine->persistentRoot()->Find(path)->transform().worldRect();
      EXPECT_GE(r.x, 0) << path;
      EXPECT_GE(r.y, 0) << path;
      EXPECT_LE(r.x + r.w, shot.w) << path;
      EXPECT_LE(r.y + r.h, shot.h) << path;
    }
  }
}

}  // namespace
