// The engine behaviours the game's timing depends on: fixed steps, routines, delayed invokes,
// object lifetime and the hooks' order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Tweener.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

struct Counter : Component {
  int fixed = 0, updates = 0, starts = 0, awakes = 0, enables = 0, disables = 0, destroys = 0;
  std::vector<std::string>* trace = nullptr;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
  void OnDestroy() override { ++destroys; }
  void Ping() {
    if (trace) trace->push_back("ping@" + std::to_string(Time::time()));
  }
};

const bool testCounterRegistered = [] {
  ComponentType<Counter>("TestCounter").method("Ping", &Counter::Ping);
  return true;
}();

TEST(Engine, FiftyFixedStepsPerSimulatedSecondWhateverTheFrameRate) {
  for (int fps : {24, 30, 60, 75, 144}) {
    auto engine = test::headlessEngine(false, 1080, 2400, fps);
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    engine->RunFrames(fps * 10);
    EXPECT_EQ(Time::fixedStepCount(), 500) << fps << " fps";
    EXPECT_EQ(c->fixed, 500) << fps << " fps";
  }
}

// In a window frames keep to the frame rate: a frame after a slow one starts at once instead of
// waiting a whole frame's time of its own, yet fast frames never come sooner than their turn.
TEST(Engine, AWindowsFramesKeepToTheRateAndOneAfterASlowFrameStartsAtOnce) {
  const double f = 1.0 / 60;
  // Fast frames: each is due a frame's time after the last, whenever it ended.
  EXPECT_DOUBLE_EQ(Engine::NextFrameDue(1.0, 1.0 + 0.002, f), 1.0 + f);
  EXPECT_DOUBLE_EQ(Engine::NextFrameDue(1.0 + f, 1.0 + f + 0.010, f), 1.0 + 2 * f);
  // A slow frame (25 ms) is followed by one due before it ends: it starts at once, and the frame
  // after a fast one of 5 ms waits for its turn again.
  double due = Engine::NextFrameDue(2.0, 2.025, f);
  EXPECT_LT(due, 2.025);
  double next = Engine::NextFrameDue(due, 2.030, f);
  EXPECT_GT(next, 2.030);
  EXPECT_DOUBLE_EQ(next, 2.0 + 2 * f);
  // A long stall (a second): one frame goes at once, no burst follows to catch up.
  due = Engine::NextFrameDue(3.0, 4.0, f);
  EXPECT_DOUBLE_EQ(due, 4.0 - f);
  EXPECT_DOUBLE_EQ(Engine::NextFrameDue(due, 4.001, f), 4.0);
}

TEST(Engine, StartRunsOnceBeforeTheFirstUpdate) {
  auto engine = test::headlessEngine();
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  EXPECT_EQ(c->awakes, 1);
  EXPECT_EQ(c->enables, 1);
  EXPECT_EQ(c->starts, 0);
  engine->RunFrames(3);
  EXPECT_EQ(c->starts, 1);
  EXPECT_EQ(c->updates, 3);
}

TEST(Engine, InactiveObjectsAreNotUpdatedAndWakeOnActivation) {
  auto engine = test::headlessEngine();
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  auto* c = GameObject::Create("c", parent)->AddComponent<Counter>();
  EXPECT_EQ(c->awakes, 0);
  engine->RunFrames(2);
  EXPECT_EQ(c->updates, 0);
  parent->SetActive(true);
  EXPECT_EQ(c->awakes, 1);
  EXPECT_EQ(c->enables, 1);
  engine->RunFrames(2);
  EXPECT_EQ(c->updates, 2);
  parent->SetActive(false);
  EXPECT_EQ(c->disables, 1);
}

TEST(Engine, WeakReferencesReadEmptyOnceTheObjectIsDestroyed) {
  auto engine = test::headlessEngine();
  GameObject* o = GameObject::Create("o");
  GameObject* child = GameObject::Create("child", o);
  auto* c = child->AddComponent<Counter>();
  Ref<GameObject> ro = o->ref();
  Ref<GameObject> rc = child->ref();
  Ref<Counter> comp = c->ref<Counter>();
  GameObject::Destroy(o);
  // Destruction takes effect at the end of the frame.
  EXPECT_TRUE(ro.alive());
  engine->Frame(false);
  EXPECT_FALSE(ro.alive());
  EXPECT_FALSE(rc.alive());
  EXPECT_FALSE(comp.alive());
  EXPECT_EQ(ro.get(), nullptr);
}

TEST(Engine, DestroyRunsOnDestroyOnceAndStopsRoutines) {
  auto engine = test::headlessEngine();
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  int steps = 0;
  c->StartCoroutine([](int& n) -> Routine {
    while (true) {
      ++n;
      co_await NextFrame();
    }
  }(steps));
  engine->RunFrames(3);
  int before = steps;
  Ref<Counter> ref = c->ref<Counter>();
  GameObject::Destroy(c->gameObject());
  engine->Frame(false);
  EXPECT_FALSE(ref.alive());
  engine->RunFrames(3);
  EXPECT_LE(steps, before + 1);
}

Routine waitSeconds(std::vector<double>& marks, double s) {
  marks.push_back(Time::time());
  co_await Seconds(s);
  marks.push_back(Time::time());
  co_await NextFrame();
  marks.push_back(Time::time());
}

TEST(Engine, RoutinesRunTheirFirstStepAtOnceThenWaitSecondsAndFrames) {
  auto engine = test::headlessEngine();
  engine->RunFrames(1);
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  std::vector<double> marks;
  c->StartCoroutine(waitSeconds(marks, 1.0));
  ASSERT_EQ(marks.size(), 1u);  // ran up to its first wait immediately
  double t0 = marks[0];
  engine->RunSeconds(0.98);
  EXPECT_EQ(marks.size(), 1u);
  for (int i = 0; i < 5 && marks.size() < 2; ++i) engine->Frame(false);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NEAR(marks[1] - t0, 1.0, 1.0 / 60 + 1e-6);
  EXPECT_GE(marks[1] - t0, 1.0 - 1e-6);
  engine->Frame(false);
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_NEAR(marks[2] - marks[1], 1.0 / 60, 1e-6);
}

Routine child(int& n) {
  co_await NextFrame();
  ++n;
}
Routine parent(int& n, bool& after) {
  co_await child(n);
  after = true;
}

TEST(Engine, ARoutineCanAwaitAnotherAndStopsWhenItsObjectIsDeactivated) {
  auto engine = test::headlessEngine();
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  int n = 0;
  bool after = false;
  c->StartCoroutine(parent(n, after));
  EXPECT_FALSE(after);
  engine->RunFrames(2);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(after);

  int ticks = 0;
  c->StartCoroutine([](int& t) -> Routine {
    while (true) {
      co_await NextFrame();
      ++t;
    }
  }(ticks));
  engine->RunFrames(2);
  c->gameObject()->SetActive(false);
  int frozen = ticks;
  c->gameObject()->SetActive(true);
  engine->RunFrames(3);
  EXPECT_EQ(ticks, frozen);
}

// Writes its hooks into a shared trace; `onUpdate` lets a test change the tree mid-frame.
struct Tracer : Component {
  std::string label;
  std::vector<std::string>* trace = nullptr;
  std::function<void()> onUpdate;
  void Start() override { trace->push_back("S" + label); }
  void Update() override {
    trace->push_back("U" + label);
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { trace->push_back("L" + label); }
};

TEST(Engine, HooksFollowTheTreeAndSeeChangesMadeEarlierInTheSameFrame) {
  auto engine = test::headlessEngine();
  std::vector<std::string> trace;
  auto make = [&](const std::string& label, GameObject* parent = nullptr) {
    auto* t = GameObject::Create(label, parent)->AddComponent<Tracer>();
    t->label = label;
    t->trace = &trace;
    return t;
  };
  Tracer* a = make("a");
  Tracer* b = make("b");
  make("b1", b->gameObject());
  Tracer* c = make("c");
  GameObject::Create("quiet")->AddComponent<Counter>();  // uses no late hook: skipped by that pass
  engine->Frame(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"Sa", "Sb", "Sb1", "Sc", "Ua", "Ub", "Ub1", "Uc", "La", "Lb", "Lb1", "Lc"}));

  // Moved to the front; then, within one frame, a's Update switches b's branch off and destroys c at
  // once (c, updated first, gets no late hook), and an object made then is started and laid out
  // before the frame is drawn, then updated from the next frame on.
  c->gameObject()->SetAsFirstSibling();
  trace.clear();
  engine->Frame(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"Uc", "Ua", "Ub", "Ub1", "Lc", "La", "Lb", "Lb1"}));
  a->onUpdate = [&] {
    b->gameObject()->SetActive(false);
    GameObject::DestroyImmediate(c->gameObject());
    make("d");
    a->onUpdate = nullptr;
  };
  trace.clear();
  engine->Frame(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"Uc", "Ua", "La", "Sd", "Ld"}));
  trace.clear();
  engine->Frame(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"Ua", "Ud", "La", "Ld"}));
}

TEST(Engine, ARoutineStartedByAnEarlierRoutineRunsInTheSamePass) {
  auto engine = test::headlessEngine();
  auto* first = GameObject::Create("first")->AddComponent<Counter>();
  auto* second = GameObject::Create("second")->AddComponent<Counter>();
  engine->Frame(false);
  std::vector<std::string> order;
  second->StartCoroutine([](std::vector<std::string>& o) -> Routine {
    co_await NextFrame();
    o.push_back("second waited a frame");
  }(order));
  // In the next frame the first component's routine wakes and gives the second a routine that is
  // ready at once: it runs in the same pass, after the first.
  first->StartCoroutine([](Counter* other, std::vector<std::string>& o) -> Routine {
    co_await NextFrame();
    o.push_back("first");
    other->StartCoroutine([](std::vector<std::string>& o2) -> Routine {
      co_await Seconds(0);
      o2.push_back("second's new routine");
    }(o));
  }(second, order));
  engine->Frame(false);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second waited a frame", "second's new routine"}));
}

// Idle apart from a fixed-step count; its routine and delayed calls write down when they ran.
struct Quiet : Component {
  std::vector<std::string>* trace = nullptr;
  int steps = 0;
  void FixedUpdate() override { ++steps; }
  bool IsIdle() override { return true; }
  void Ping() { trace->push_back("invoke " + std::to_string(Time::frameCount()) + " " + std::to_string(Time::time())); }
};
const bool quietRegistered = [] {
  ComponentType<Quiet>("TestQuiet").method("Ping", &Quiet::Ping);
  return true;
}();

// A run played once frame by frame and once passing over idle frames: its traces and the frames
// each passed over. `run(skip, skipped)` plays it.
struct BothWays {
  std::vector<std::string> everyFrame, passedOver;
  int64_t skippedOff = 0, skippedOn = 0;
};
template <class Run>
BothWays playBothWays(Run run) {
  BothWays b;
  b.everyFrame = run(false, b.skippedOff);
  b.passedOver = run(true, b.skippedOn);
  return b;
}

TEST(Engine, PassingOverIdleFramesGivesTheSameTimesOrderAndStateAsRunningThem) {
  auto run = [](bool skip, int64_t& skipped) {
    auto engine = test::headlessEngine(false, 1080, 2400, 20);
    std::vector<std::string> trace;
    auto* q = GameObject::Create("q")->AddComponent<Quiet>();
    q->trace = &trace;
    GameObject* wheel = GameObject::Create("wheel");
    if (skip) engine->skipIdleFramesUntil(4);
    engine->Frame(false);
    auto mark = [&](const std::string& what) {
      trace.push_back(what + " " + std::to_string(Time::frameCount()) + " " + std::to_string(Time::time()));
    };
    q->StartCoroutine([](std::function<void(const std::string&)> m) -> Routine {
      co_await Seconds(1.3);
      m("routine");
      co_await Seconds(0.01);
      m("routine again");
    }(mark));
    Tweener::DelayedCall(0.7f, [&] { mark("delayed call"); });
    Tweener::Rotate(wheel, {0, 0, 360}, 0.9f, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Restart);
    Tweener::Move(wheel, {300, 400, 0}, 0.5f).SetDelay(1.6f).OnComplete([&] { mark("moved"); });
    q->Invoke("Ping", 2.35f);  // alone: nothing else is due then
    while (Time::time() < 4) engine->Frame(false);
    trace.push_back("steps " + std::to_string(q->steps) + " of " + std::to_string(Time::fixedStepCount()));
    Vec3 p = wheel->transform().position();
    trace.push_back("wheel at " + std::to_string(wheel->transform().worldRotationZ()) + " " + std::to_string(p.x) +
                    "," + std::to_string(p.y));
    skipped = engine->framesSkipped();
    Tweener::Clear();
    return trace;
  };
  BothWays b = playBothWays(run);
  EXPECT_EQ(b.passedOver, b.everyFrame);
  EXPECT_EQ(b.skippedOff, 0);
  EXPECT_GT(b.skippedOn, 40) << "most of the 80 frames had nothing due";
  EXPECT_EQ(b.everyFrame.size(), 7u);
}

// Idle every frame, but notes the last frame its Update ran in (a whole frame, not one passed over).
struct FrameWatcher : Component {
  int64_t lastWhole = -1;
  bool flag = false;
  void Update() override { lastWhole = Time::frameCount(); }
  bool IsIdle() override { return true; }
};

TEST(Engine, LookOnlySequencesPlayOverPassedFramesAndTheirCallbacksComeInWholeFrames) {
  auto run = [](bool skip, int64_t& skipped) {
    auto engine = test::headlessEngine(false, 1080, 2400, 20);
    std::vector<std::string> trace;
    auto* w = GameObject::Create("watcher")->AddComponent<FrameWatcher>();
    GameObject* card = GameObject::Create("card");
    GameObject* flyer = GameObject::Create("flyer");
    if (skip) engine->skipIdleFramesUntil(3);
    engine->Frame(false);
    auto mark = [&trace, w](const std::string& what) {
      trace.push_back(what + " " + std::to_string(Time::frameCount()) + " " + std::to_string(Time::time()) +
                      (w->lastWhole == Time::frameCount() ? " whole" : " passed over"));
    };
    float tint = 1;
    Tweener::Sequence(card)
        .Append(Tweener::Scale(card, 0.5f, 0.42f))
        .Append(Tweener::Value(1, 0, 0.75f, [&tint](float v) { tint = v; }, card).SetLooksOnly())
        .Join(Tweener::Move(card, {40, 50, 0}, 0.4f).SetDelay(0.1f).OnComplete([&] { mark("part done"); }))
        .InsertCallback(0.61f, [&] { mark("callback"); })
        .OnComplete([&] { mark("sequence done"); });
    // Watches for what the game changes in a whole frame (a routine raises the flag at 1.12 s).
    SequenceHandle flight = Tweener::Sequence(flyer);
    flight.SetDelay(0.2f).Append(Tweener::Move(flyer, {500, 0, 0}, 1.5f));
    flight.OnUpdateWatch([&, flight]() mutable {
      if (!w->flag) return;
      mark("watch saw the flag");
      flight.Kill();
    });
    w->StartCoroutine([](FrameWatcher* fw) -> Routine {
      co_await Seconds(1.12);
      fw->flag = true;
    }(w));
    while (Time::time() < 3) engine->Frame(false);
    Vec3 p = card->transform().position(), f = flyer->transform().position();
    trace.push_back("card " + std::to_string(card->transform().localScale.x) + " " + std::to_string(p.x) + "," +
                    std::to_string(p.y) + " tint " + std::to_string(tint) + " flyer " + std::to_string(f.x));
    skipped = engine->framesSkipped();
    Tweener::Clear();
    return trace;
  };
  BothWays b = playBothWays(run);
  EXPECT_EQ(b.passedOver, b.everyFrame);
  ASSERT_EQ(b.everyFrame.size(), 5u);
  for (size_t i = 0; i + 1 < b.everyFrame.size(); ++i) EXPECT_NE(b.everyFrame[i].find(" whole"), std::string::npos);
  EXPECT_EQ(b.skippedOff, 0);
  EXPECT_GT(b.skippedOn, 45) << "of the 60 frames, only the few with a part starting or ending or a callback due run whole";
}

// Idle every frame; writes down every whole frame (its Update runs only in those).
struct WholeFrames : Component {
  std::vector<int64_t> frames;
  void Update() override { frames.push_back(Time::frameCount()); }
  bool IsIdle() override { return true; }
};

TEST(Engine, LookOnlyTweensThatCallNothingStartAndEndInPassedOverFrames) {
  // Frame 2 is at 0.1 s: the move and the fade take their first step in frame 3, the banner's move
  // starts in frame 8 and ends in frame 16, the pulsing timeline's parts meet every 0.25 s for
  // ever, the fade (which calls back) starts in frame 10 and ends in frame 14.
  auto run = [](bool skip, std::vector<int64_t>& whole, int64_t& skipped) {
    auto engine = test::headlessEngine(false, 1080, 2400, 20);
    std::vector<std::string> trace;
    auto* w = GameObject::Create("watcher")->AddComponent<WholeFrames>();
    GameObject* banner = GameObject::Create("banner");
    GameObject* icon = GameObject::Create("icon");
    auto* dim = GameObject::Create("dim")->AddComponent<Image>();
    if (skip) engine->skipIdleFramesUntil(2);
    engine->Frame(false);
    auto mark = [&](const std::string& what) {
      Vec3 b = banner->transform().position();
      trace.push_back(what + " " + std::to_string(Time::frameCount()) + " banner " + std::to_string(b.x) + " icon " +
                      std::to_string(icon->transform().localScale.x) + " dim " + std::to_string(dim->color.a));
    };
    Tweener::Sequence(icon)
        .Append(Tweener::Scale(icon, 1.2f, 0.25f))
        .Append(Tweener::Scale(icon, 1.0f, 0.25f))
        .SetLoops(-1, LoopType::Restart);
    engine->Frame(false);  // the timeline starts
    Tweener::Move(banner, {300, 0, 0}, 0.4f).SetDelay(0.3f);
    Tweener::FadeGraphic(dim, 0.5f, 0.2f).SetDelay(0.4f).OnStart([&] { mark("fade starts"); });
    w->StartCoroutine([](std::function<void(const std::string&)> m) -> Routine {
      co_await Seconds(0.52);
      m("midway");
      co_await Seconds(0.8);
      m("after");
    }(mark));
    while (Time::time() < 2) engine->Frame(false);
    mark("end");
    whole = w->frames;
    skipped = engine->framesSkipped();
    Tweener::Clear();
    return trace;
  };
  std::vector<int64_t> wholeOff, wholeOn;
  int64_t skippedOff = 0, skippedOn = 0;
  std::vector<std::string> everyFrame = run(false, wholeOff, skippedOff);
  std::vector<std::string> passedOver = run(true, wholeOn, skippedOn);
  EXPECT_EQ(passedOver, everyFrame) << "the same values at the same frames";
  ASSERT_EQ(everyFrame.size(), 4u);
  EXPECT_EQ(skippedOff, 0);
  // Whole: the first two frames, the fade's start (its callback), the routine's two wakes and the
  // last frame the run allows.
  EXPECT_EQ(wholeOn, (std::vector<int64_t>{1, 2, 10, 13, 29, 40}))
      << "the new tweens' first step, the move's start and end, the parts' meetings and the fade's end call "
         "nothing: they pass over";
}

TEST(Engine, TweenValuesShownLateOverPassedFramesEndAsEveryFrameLeavesThem) {
  // Passed-over frames show look-only values only when something could see them; each case here
  // would come out otherwise if they were shown in the wrong order or too late.
  auto run = [](bool skip, int64_t& skipped) {
    auto engine = test::headlessEngine(false, 1080, 2400, 20);
    std::vector<std::string> trace;
    auto* w = GameObject::Create("watcher")->AddComponent<WholeFrames>();
    GameObject* board = GameObject::Create("board");
    GameObject* piece = GameObject::Create("piece", board);  // moved on the screen while its parent grows
    GameObject* badge = GameObject::Create("badge");          // two scales at once, the later-made ends first
    GameObject* pulse = GameObject::Create("pulse");          // grows, then shrinks from where it got to
    GameObject* tray = GameObject::Create("tray");
    GameObject* coin = GameObject::Create("coin", tray);       // moved under a parent nothing moves
    auto* dim = GameObject::Create("dim")->AddComponent<Image>();
    if (skip) engine->skipIdleFramesUntil(2);
    engine->Frame(false);
    auto v = [](Vec3 p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    auto mark = [&](const std::string& what) {
      trace.push_back(what + " " + std::to_string(Time::frameCount()) + " piece " + v(piece->transform().position()) +
                      " badge " + std::to_string(badge->transform().localScale.x) + " pulse " +
                      std::to_string(pulse->transform().localScale.x) + " coin " + v(coin->transform().position()) +
                      " dim " + std::to_string(dim->color.a));
    };
    // (After the others: a move under a parent that some tween places shows every step at once,
    // and the values waiting till then with it.)
    Tweener::Move(piece, {300, 120, 0}, 0.6f).SetDelay(1.0f);
    Tweener::Scale(board, 2.0f, 0.8f).SetDelay(1.0f);
    Tweener::Scale(badge, 2.0f, 1.0f);
    Tweener::Scale(badge, 0.5f, 0.5f);
    Tweener::Scale(pulse, 3.0f, 0.3f);
    Tweener::Scale(pulse, 1.0f, 0.5f).SetDelay(0.45f);
    Tweener::Move(coin, {-80, 40, 0}, 0.9f);
    Tweener::FadeGraphic(dim, 0.25f, 0.6f).SetDelay(0.2f);
    w->StartCoroutine([](std::function<void(const std::string&)> m) -> Routine {
      co_await Seconds(0.62);
      m("midway");
      co_await Seconds(0.8);
      m("after");
    }(mark));
    while (Time::time() < 2) engine->Frame(false);
    mark("end");
    skipped = engine->framesSkipped();
    Tweener::Clear();
    return trace;
  };
  BothWays b = playBothWays(run);
  EXPECT_EQ(b.passedOver, b.everyFrame) << "the same values at the same frames";
  ASSERT_EQ(b.everyFrame.size(), 3u);
  EXPECT_EQ(b.skippedOff, 0);
  EXPECT_GT(b.skippedOn, 30) << "of the 40 frames, only the first ones and the routine's wakes run whole";
}

// Idle every frame; counts how often it is asked.
struct AskedIfIdle : Component {
  int asked = 0;
  void Update() override {}
  bool IsIdle() override {
    ++asked;
    return true;
  }
};

TEST(Engine, ComponentsAreNotAskedWhetherTheyAreIdleWhileTheNextFrameIsDueAnyway) {
  // Asking can cost (a layout compares its signature): while a tween calls back every step, every
  // frame runs whole whatever the answer.
  auto engine = test::headlessEngine(false, 1080, 2400, 20);
  auto* c = GameObject::Create("asked")->AddComponent<AskedIfIdle>();
  engine->skipIdleFramesUntil(5);
  int steps = 0;
  Tweener::Value(0, 1, 0.5f, [&steps](float) { ++steps; });
  engine->RunFrames(10);
  EXPECT_EQ(engine->framesSkipped(), 0);
  EXPECT_EQ(c->asked, 0);
  EXPECT_EQ(steps, 10);
  engine->RunFrames(30);  // the tween is over: the rest pass over
  EXPECT_GT(c->asked, 0);
  EXPECT_GT(engine->framesSkipped(), 0);
  Tweener::Clear();
}

TEST(Engine, InvokeCallsAnOperationByNameAfterTheDelay) {
  auto engine = test::headlessEngine();
  std::vector<std::string> trace;
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  c->trace = &trace;
  c->Invoke("Ping", 0.5f);
  EXPECT_TRUE(c->IsInvoking("Ping"));
  engine->RunSeconds(0.45);
  EXPECT_TRUE(trace.empty());
  engine->RunSeconds(0.1);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_FALSE(c->IsInvoking("Ping"));

  c->Invoke("Ping", 0.2f);
  c->CancelInvoke("Ping");
  engine->RunSeconds(0.5);
  EXPECT_EQ(trace.size(), 1u);

  LogCapture log;
  c->Invoke("NoSuchOperation", 0);
  engine->Frame(false);
  EXPECT_TRUE(log.containsSubstring("has no operation NoSuchOperation"));
}

TEST(Engine, FindByPathChildNameAndReparentKeepingTheWindowPosition) {
  auto engine = test::headlessEngine();
  GameObject* gui = GameObject::Create("GUI");
  GameObject* bar = GameObject::Create("BottomBar", gui);
  GameObject* cards = GameObject::Create("Cards", bar);
  EXPECT_EQ(gui->Find("BottomBar/Cards"), cards);
  EXPECT_EQ(gui->FindDeep("Cards"), cards);
  EXPECT_EQ(gui->Find("BottomBar/Missing"), nullptr);

  bar->transform().anchoredPosition = {100, -300};
  bar->transform().localScale = {2, 2, 1};
  cards->transform().anchoredPosition = {10, 20};
  Vec3 before = cards->transform().position();
  GameObject* other = GameObject::Create("Other");
  cards->SetParent(other);
  Vec3 after = cards->transform().position();
  EXPECT_NEAR(before.x, after.x, 0.01);
  EXPECT_NEAR(before.y, after.y, 0.01);
  EXPECT_NEAR(cards->transform().lossyScale().x, 2 * engine->canvasScale(), 1e-4);
}

TEST(Engine, TheRootCanvasScalesTheReferenceLayoutOntoTheWindow) {
  auto engine = test::headlessEngine(false, 540, 1200);
  EXPECT_FLOAT_EQ(engine->canvasScale(), 0.5f);
  GameObject* o = GameObject::Create("o");
  o->transform().anchorMin = o->transform().anchorMax = {0.5f, 0.5f};
  o->transform().sizeDelta = {200, 100};
  Rect r = o->transform().worldRect();
  EXPECT_FLOAT_EQ(r.w, 100);
  EXPECT_FLOAT_EQ(r.h, 50);
  EXPECT_FLOAT_EQ(r.center().x, 270);
  EXPECT_FLOAT_EQ(r.center().y, 600);
  // A stretched child fills the whole window whatever its shape.
  engine->resize(1080, 1920);
  GameObject* bg = GameObject::Create("bg");
  bg->transform().anchorMin = {0, 0};
  bg->transform().anchorMax = {1, 1};
  bg->transform().sizeDelta = {0, 0};
  Rect b = bg->transform().worldRect();
  EXPECT_FLOAT_EQ(b.w, 1080);
  EXPECT_FLOAT_EQ(b.h, 1920);
}

TEST(Random, IntegerRangesExcludeTheUpperBoundAndRealRangesIncludeIt) {
  Random::InitState(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawLow |= v == 0;
    sawHigh |= v == 2;
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(99);
  int a = Random::Range(0, 1000);
  Random::InitState(99);
  EXPECT_EQ(Random::Range(0, 1000), a);
}

}  // namespace
