// The tweening facility: easing values, durations, delays, loops, callbacks, sequences, killing,
// targets that go away, and how tweens line up with the engine's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/CanvasGroup.h"
#include "platform/Ease.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/Tweener.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// One frame at 60 per second, so 15 ticks make 0.25 s and 30 make half a second.
constexpr float FRAME = 1.0f / 60;

// Most cases drive Tick by hand on objects the test owns; the engine is used where its clock or
// its object destruction is the point.
class TweenerTest : public ::testing::Test {
 protected:
  // Hands out a raw pointer while the fixture holds the owning one, so the target lives until the
  // test ends. Tests about vanishing targets make their own shared_ptr instead, so that they can
  // reset it.
  GameObject* object(const char* name = "obj") {
    owned.push_back(std::make_shared<GameObject>(name));
    return owned.back().get();
  }
  static void tick(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) Tweener::Tick(dt);
  }
  static float x(GameObject* o) { return o->transform().localPosition().x; }

  std::vector<std::shared_ptr<GameObject>> owned;
};

// Counts how often each callback of a tween or sequence runs. The callbacks capture this object's
// address, so it must stay in place and outlive the tween it is hooked to.
struct Counts {
  int start = 0, update = 0, step = 0, complete = 0;
  void hook(TweenHandle h) {
    h.OnStart([this] { ++start; })
        .OnUpdate([this] { ++update; })
        .OnStepComplete([this] { ++step; })
        .OnComplete([this] { ++complete; });
  }
};

// ---------------------------------------------------------------------------------------------
// Easing

TEST(Ease, KnownValuesOfTheCurves) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // The expected numbers follow from the curves' formulas: InOutCubic at 0.25 is 4 * 0.25^3 =
  // 0.0625, and InBounce mirrors OutBounce, 1 - 0.765625 = 0.234375.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 1 - std::cos(PI / 4)}, {Ease::OutSine, 0.5f, std::sin(PI / 4)},
      {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutQuint, 0.5f, 1 - 0.03125f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBack, 0.5f, 1.0876975f},   // overshoots the end
      {Ease::InBack, 0.3f, -0.0801995f},   // pulls back below the start
      {Ease::OutElastic, 0.15f, 1.3535534f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4) << "curve " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so it covers the curves only while Linear stays the first and
  // InOutBounce the last of them. The ends are compared exactly, because a finished tween has to
  // land on its target, and a time past 1 must hold at 1.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1.5f), 1) << e;
  }
}

// ---------------------------------------------------------------------------------------------
// Durations, delays, start values

TEST_F(TweenerTest, AMoveReachesItsTargetAfterItsDurationAndNotBefore) {
  GameObject* o = object();
  Counts n;
  TweenHandle h = Tweener::Move(o, {100, 50, 0}, 0.5f);
  n.hook(h);
  tick(FRAME, 15);  // halfway, with the default ease
  EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, hence 75 of 100 and 37.5 of 50.
  EXPECT_NEAR(o->transform().position().x, 75, 0.01);
  EXPECT_NEAR(o->transform().position().y, 37.5, 0.01);
  // That makes 29 ticks, about 0.483 s, one short of the end.
  tick(FRAME, 14);
  EXPECT_LT(o->transform().position().x, 100);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(n.complete, 0);
  tick(FRAME);
  // Compared exactly: the last tick must write the target itself and not a rounded value near it.
  EXPECT_EQ(o->transform().position(), (Vec3{100, 50, 0}));
  EXPECT_EQ(n.start, 1);
  EXPECT_EQ(n.step, 1);
  EXPECT_EQ(n.complete, 1);
  EXPECT_FALSE(h.IsActive());
  tick(FRAME, 10);
  EXPECT_EQ(n.complete, 1);
  EXPECT_EQ(Tweener::ActiveCount(), 0);
  // The handle of a finished tween does nothing.
  h.SetEase(Ease::InBack).OnComplete([&] { ++n.complete; }).Kill(true);
  // Neither the callback added after the end nor the completing kill may run anything, so the
  // count stays at one.
  EXPECT_EQ(n.complete, 1);
  EXPECT_EQ(h.Elapsed(), 0);
}

// Move aims at a world position, so each tick has to turn the point on the path into the local
// space the parent has at that moment. Converting once at the start would bend the path as soon as
// the parent changes at step 20.
TEST_F(TweenerTest, AMoveUnderAParentThatMovesTurnsAndGrowsMeanwhileStaysOnItsScreenPath) {
  GameObject* parent = object("parent");
  GameObject* o = object("child");
  o->SetParent(parent);
  parent->transform().setLocalPosition({10, 20, 0});
  o->transform().setLocalPosition({5, 5, 0});
  const Vec3 from = o->transform().position(), to{200, -40, 0};
  Tweener::Move(o, to, 1.0f).SetEase(Ease::Linear);
  for (int step = 1; step <= 60; ++step) {
    // The parent stands still for a while, then moves, turns and grows under the move.
    if (step == 20) parent->transform().setLocalPosition({-30, 60, 0});
    if (step == 35) parent->transform().localEulerAngles = {0, 0, 90};
    if (step == 45) parent->transform().localScale = {2, 0.5f, 1};
    tick(FRAME);
    // The straight line from (15, 25) to (200, -40): at step 30 the child must be at (107.5,
    // -7.5), wherever the parent has gone.
    const float k = static_cast<float>(step) / 60;
    const Vec3 p = o->transform().position();
    EXPECT_NEAR(p.x, from.x + (to.x - from.x) * k, 1e-3) << "step " << step;
    EXPECT_NEAR(p.y, from.y + (to.y - from.y) * k, 1e-3) << "step " << step;
  }
}

TEST_F(TweenerTest, ADelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  GameObject* o = object();
  Counts first, second;
  first.hook(Tweener::LocalMove(o, {100, 0, 0}, 0.5f).SetEase(Ease::Linear));
  // Queued behind the first: it must continue from 100, not from where the object was when made.
  second.hook(Tweener::LocalMove(o, {0, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f));
  tick(0.25f);
  EXPECT_NEAR(x(o), 50, 1e-3);
  EXPECT_EQ(second.start, 0);
  // This tick ends the first move and the second one's delay together. The second must read its
  // start after the first has written 100; had it read 50, the check half a second later would
  // find 25 and not 50.
  tick(0.25f);
  EXPECT_EQ(first.complete, 1);
  EXPECT_EQ(second.start, 1);
  EXPECT_NEAR(x(o), 100, 1e-3);
  tick(0.5f);
  EXPECT_NEAR(x(o), 50, 1e-3);
  tick(0.5f);
  EXPECT_NEAR(x(o), 0, 1e-3);
  EXPECT_EQ(second.start, 1);
  EXPECT_EQ(second.complete, 1);
}

TEST_F(TweenerTest, AZeroDurationTweenCompletesOnTheNextTick) {
  GameObject* o = object();
  int done = 0;
  // Even with no time to play, the tween waits for a tick: scale and counter are unchanged after
  // this line.
  Tweener::Scale(o, 3.0f, 0).OnComplete([&] { ++done; });
  EXPECT_EQ(done, 0);  // never inside the call that made it: the callback is set afterwards
  EXPECT_EQ(o->transform().localScale.x, 1);
  tick(FRAME);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(o->transform().localScale, (Vec3{3, 3, 3}));
}

TEST_F(TweenerTest, DelayedCallRunsOnceAfterItsDelay) {
  int calls = 0;
  Tweener::DelayedCall(0.5f, [&] { ++calls; });
  tick(0.25f);
  EXPECT_EQ(calls, 0);
  tick(0.25f);
  EXPECT_EQ(calls, 1);
  tick(1.0f);
  EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------------------------
// Loops

TEST_F(TweenerTest, LoopTypesCarryLeftoverTimeAcrossLoopBoundaries) {
  struct Case {
    LoopType type;
    float afterTwoSteps, atEnd;
  };
  // A 1 s linear tween from 0 to 1 looping twice, ticked by 0.6 s steps.
  const Case cases[] = {{LoopType::Restart, 0.2f, 1}, {LoopType::Yoyo, 0.8f, 0}, {LoopType::Incremental, 1.2f, 2}};
  for (const Case& c : cases) {
    Tweener::Clear();
    // No case expects -1, so a setter that is never called shows up as a failure.
    float v = -1;
    Counts n;
    TweenHandle h = Tweener::Value(0, 1, 1, [&](float f) { v = f; }).SetEase(Ease::Linear).SetLoops(2, c.type);
    n.hook(h);
    tick(0.6f, 2);
    EXPECT_NEAR(v, c.afterTwoSteps, 1e-4) << static_cast<int>(c.type);
    EXPECT_EQ(h.CompletedLoops(), 1);
    // With false, Elapsed gives the time within the current loop only: 1.2 s less the finished
    // second.
    EXPECT_NEAR(h.Elapsed(false), 0.2f, 1e-4);
    EXPECT_EQ(n.step, 1);
    EXPECT_EQ(n.complete, 0);
    tick(0.6f, 2);  // 2.4 s: past the end of the second loop
    EXPECT_NEAR(v, c.atEnd, 1e-4) << static_cast<int>(c.type);
    EXPECT_EQ(n.start, 1);
    // The last loop counts as a step too, so two loops give two steps and one completion.
    EXPECT_EQ(n.step, 2);
    EXPECT_EQ(n.complete, 1);
  }
}

TEST_F(TweenerTest, EndlessLoopsNeverComplete) {
  GameObject* o = object();
  Counts n;
  // Each loop takes 1 s, and Yoyo plays every second one backwards. After 100 full loops the next
  // runs forwards, which the last check relies on: 1 + 0.2 * 0.0625 = 1.0125.
  TweenHandle h = Tweener::Scale(o, 1.2f, 1).SetEase(Ease::InOutCubic).SetLoops(-1, LoopType::Yoyo);
  n.hook(h);
  tick(0.25f, 401);  // 100.25 s
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(h.CompletedLoops(), 100);
  EXPECT_EQ(n.step, 100);
  EXPECT_EQ(n.complete, 0);
  EXPECT_TRUE(std::isinf(h.Duration()));
  // Loop 101 plays forwards again: a quarter of the way up the pulse.
  EXPECT_NEAR(o->transform().localScale.x, 1 + 0.2f * EaseValue(Ease::InOutCubic, 0.25f), 1e-3);
}

TEST_F(TweenerTest, TheSplashClockTurnsTwiceAndStartsEachLoopFromTheFirstAngle) {
  GameObject* o = object("clock");
  // FastBeyond360 takes the angle as a plain number, so 720 means two full turns and is not
  // reduced to 0. Halfway the eased value is 0.5, which gives 360.
  Tweener::Rotate(o, {0, 0, 720}, 1, RotateMode::FastBeyond360).SetEase(Ease::InOutCubic).SetLoops(-1);
  tick(FRAME, 30);
  EXPECT_NEAR(o->transform().localEulerAngles.z, 360, 0.05);
  tick(FRAME, 45);  // 1.25 s: a quarter into the second loop, from 0 again
  // InOutCubic at 0.25 is 0.0625, so the clock stands at 45 degrees. Had the loop gone on from the
  // last angle, it would be at 765.
  EXPECT_NEAR(o->transform().localEulerAngles.z, 720 * 0.0625f, 0.05);
}

// ---------------------------------------------------------------------------------------------
// Kinds of tween

TEST_F(TweenerTest, RotateModesChooseHowTheAngleGetsThere) {
  struct Case {
    RotateMode mode;
    float halfway;
  };
  // From 350 degrees towards 10.
  const Case cases[] = {{RotateMode::Fast, 360}, {RotateMode::FastBeyond360, 180}, {RotateMode::LocalAxisAdd, 355}};
  for (const Case& c : cases) {
    GameObject* o = object();
    o->transform().localEulerAngles = {0, 0, 350};
    Tweener::LocalRotate(o, {0, 0, 10}, 1, c.mode).SetEase(Ease::Linear);
    tick(0.5f);
    EXPECT_NEAR(o->transform().localEulerAngles.z, c.halfway, 1e-3) << static_cast<int>(c.mode);
  }
}

TEST_F(TweenerTest, AFlyOffTumblesAboutAllThreeAxesWhileItMovesAndShrinks) {
  GameObject* o = object("card");
  Tweener::LocalRotate(o, {400, 650, 899}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Tweener::Scale(o, 0.0f, 1);
  Tweener::Move(o, {0, 2160, 0}, 1);
  tick(0.5f);
  EXPECT_NEAR(o->transform().localEulerAngles.x, 200, 1e-3);
  EXPECT_NEAR(o->transform().localEulerAngles.y, 325, 1e-3);
  EXPECT_NEAR(o->transform().localEulerAngles.z, 449.5f, 1e-3);
  tick(0.5f);
  // The end angles stay as given and are not wrapped into 0..360, since the vectors are compared
  // exactly.
  EXPECT_EQ(o->transform().localEulerAngles, (Vec3{400, 650, 899}));
  EXPECT_EQ(o->transform().localScale, (Vec3{0, 0, 0}));
  EXPECT_EQ(o->transform().position(), (Vec3{0, 2160, 0}));
}

TEST_F(TweenerTest, RotateTurnsTheWorldAngleAboutTheScreenAxis) {
  GameObject* parent = object("parent");
  // The child is owned here and added to the parent directly, so its world angle is the parent's
  // 30 degrees plus its own.
  auto owner = std::make_shared<GameObject>("child");
  parent->addChild(owner);
  GameObject* child = owner.get();
  parent->transform().localEulerAngles.z = 30;
  Tweener::Rotate(child, {0, 0, 90}, 1);
  tick(1);
  EXPECT_NEAR(child->transform().worldRotationZ(), 90, 1e-3);
  // To face 90 in the world under a parent turned by 30, the child's own angle must end at 60.
  EXPECT_NEAR(child->transform().localEulerAngles.z, 60, 1e-3);
}

TEST_F(TweenerTest, FadeUsesTheCanvasGroupWhenThereIsOneElseTheGraphic) {
  GameObject* panel = object("panel");
  auto* panelImage = panel->AddComponent<Image>();
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* icon = object("icon");
  auto* iconImage = icon->AddComponent<Image>();
  Tweener::Fade(panel, 0, 1).SetEase(Ease::Linear);
  Tweener::Fade(icon, 0.5f, 1).SetEase(Ease::Linear);
  tick(0.5f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
  // The panel has an Image as well, but the group takes the fade and the picture's own alpha stays
  // untouched.
  EXPECT_EQ(panelImage->color.a, 1);
  EXPECT_NEAR(iconImage->color.a, 0.75f, 1e-4);

  // ColorTo is given the graphic itself, so the group on the same object plays no part: halfway
  // green is 0.5 and alpha 0.75. The same tick also brings the group's fade to its end.
  Tweener::ColorTo(panelImage, Color{1, 0, 0, 0.5f}, 1).SetEase(Ease::Linear);
  tick(0.5f);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_NEAR(panelImage->color.g, 0.5f, 1e-4);
  EXPECT_NEAR(panelImage->color.a, 0.75f, 1e-4);
}

TEST_F(TweenerTest, FadingAnObjectWithNothingToFadeWarnsAndKeepsItsTiming) {
  LogCapture log;
  GameObject* o = object("bare");
  int done = 0;
  Tweener::Fade(o, 0, 0.5f).OnComplete([&] { ++done; });
  // The warning is there before any tick, so it is logged by the call that makes the tween. The
  // tween still lasts its 0.5 s, so code waiting for OnComplete is not left hanging.
  EXPECT_TRUE(log.containsSubstring("bare has no Graphic or CanvasGroup"));
  tick(0.5f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenerTest, RelativeTweensGoByTheGivenAmount) {
  GameObject* o = object();
  o->transform().setLocalPosition({10, 20, 0});
  Tweener::LocalMove(o, {0, 96, 0}, 2).SetRelative();
  tick(2);
  // The given vector is an offset from the start: 20 + 96 = 116, with x left at 10.
  EXPECT_EQ(o->transform().localPosition(), (Vec3{10, 116, 0}));
}

// ---------------------------------------------------------------------------------------------
// Sequences

TEST_F(TweenerTest, SequenceAppendJoinIntervalAndCallbackTiming) {
  GameObject* o = object();
  int marks = 0;
  Counts n;
  SequenceHandle s = Tweener::Sequence(o);
  // The timeline: the first move runs from 0 to 1 s with the scale joined at its start, the pause
  // lasts to 1.5 s, the callback sits there, and the last move runs to 2.5 s. Join shares the
  // start of the part appended before it and here adds no length.
  s.Append(Tweener::LocalMove(o, {100, 0, 0}, 1).SetEase(Ease::Linear))
      .Join(Tweener::Scale(o, 2.0f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { ++marks; })
      .Append(Tweener::LocalMove(o, {0, 0, 0}, 1).SetEase(Ease::Linear));
  n.hook(s);
  EXPECT_EQ(Tweener::ActiveCount(), 1);  // the parts run inside it
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  tick(0.25f);
  EXPECT_NEAR(x(o), 25, 1e-3);
  EXPECT_NEAR(o->transform().localScale.x, 1.5f, 1e-4);
  tick(0.5f);
  EXPECT_NEAR(x(o), 75, 1e-3);
  EXPECT_EQ(o->transform().localScale.x, 2);
  // At 1.25 s the sequence is inside its interval: the first move has ended and the callback is
  // still 0.25 s away.
  tick(0.5f);
  EXPECT_EQ(x(o), 100);
  EXPECT_EQ(marks, 0);
  tick(0.25f);
  EXPECT_EQ(marks, 1);
  tick(0.5f);
  EXPECT_NEAR(x(o), 50, 1e-3);  // the last move started from where the first one ended
  EXPECT_EQ(n.complete, 0);
  tick(0.5f);
  EXPECT_EQ(x(o), 0);
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(n.start, 1);
  EXPECT_EQ(n.complete, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenerTest, SequenceInsertAndPrependIntervalPlaceTweensInTime) {
  GameObject* o = object();
  SequenceHandle s = Tweener::Sequence();
  // The interval put in front shifts what is already there: the move inserted at 1 s now plays
  // from 1.5 s to 2.5 s. So nothing has moved at 1.4 s, and it is halfway at 2.0 s.
  s.Insert(1, Tweener::LocalMove(o, {10, 0, 0}, 1).SetEase(Ease::Linear)).PrependInterval(0.5f);
  tick(1.4f);
  EXPECT_EQ(x(o), 0);
  // The sequence was made without a target, so the answer comes from the target of the part inside
  // it.
  EXPECT_TRUE(Tweener::IsTweening(o));  // its part has not played yet
  tick(0.6f);
  EXPECT_NEAR(x(o), 5, 1e-3);
  tick(0.5f);
  EXPECT_EQ(x(o), 10);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenerTest, SequenceLoopsReplayFromTheStartOrPlayBackwards) {
  struct Case {
    LoopType type;
    float at125;
  };
  const Case cases[] = {{LoopType::Restart, 25}, {LoopType::Yoyo, 75}};
  for (const Case& c : cases) {
    GameObject* o = object();
    int calls = 0;
    Tweener::Sequence(o)
        .Append(Tweener::LocalMove(o, {100, 0, 0}, 1).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { ++calls; })
        .SetLoops(2, c.type);
    // Five ticks are 1.25 s, a quarter into the second loop: Restart plays 0 to 100 again and
    // stands at 25, Yoyo comes back from 100 and stands at 75.
    tick(0.25f, 5);
    EXPECT_NEAR(x(o), c.at125, 1e-3) << static_cast<int>(c.type);
    tick(0.25f, 3);
    EXPECT_EQ(x(o), c.type == LoopType::Restart ? 100 : 0);
    // Callbacks run when the timeline passes them forwards.
    EXPECT_EQ(calls, c.type == LoopType::Restart ? 2 : 1);
  }
}

TEST_F(TweenerTest, AnEndlessPulseSequenceKeepsItsRhythmUntilItsObjectIsKilled) {
  GameObject* o = object("card");
  SequenceHandle pulse = Tweener::Sequence(o)
                             .Append(Tweener::Scale(o, 1.2f, 1).SetEase(Ease::Linear))
                             .Append(Tweener::Scale(o, 1.0f, 1).SetEase(Ease::Linear))
                             .SetLoops(-1);
  // One pulse lasts 2 s, so 2.5 s is halfway through the second growth, from 1.0 to 1.2.
  tick(0.25f, 10);  // 2.5 s: halfway up the second pulse
  EXPECT_NEAR(o->transform().localScale.x, 1.1f, 1e-4);
  EXPECT_EQ(pulse.CompletedLoops(), 1);
  // The sequence counts as one, whatever the number of its parts. The scale is then set by hand to
  // show that no part writes to it any more.
  EXPECT_EQ(Tweener::Kill(o), 1);
  o->transform().localScale = Vec3::one();
  tick(0.25f, 4);
  EXPECT_EQ(o->transform().localScale, Vec3::one());
  EXPECT_FALSE(pulse.IsActive());
}

TEST_F(TweenerTest, NestedSequencesPlayAsOnePart) {
  GameObject* o = object();
  int inner = 0;
  SequenceHandle in = Tweener::Sequence();
  // The inner sequence lasts 0.5 s with its callback at the very end, which is 1.0 s on the outer
  // timeline.
  in.Append(Tweener::LocalMove(o, {10, 0, 0}, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] { ++inner; });
  SequenceHandle out = Tweener::Sequence();
  out.AppendInterval(0.5f).Append(in).Append(Tweener::LocalMove(o, {20, 0, 0}, 0.5f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(out.Duration(), 1.5f);
  tick(0.75f);
  EXPECT_NEAR(x(o), 5, 1e-3);
  // From 0.75 s to 1.25 s this one step crosses the end of the inner sequence, so its move, its
  // callback and half of the next move all happen in a single tick: 10 + 5 = 15.
  tick(0.5f);
  EXPECT_EQ(inner, 1);
  EXPECT_NEAR(x(o), 15, 1e-3);
  tick(0.25f);
  EXPECT_EQ(x(o), 20);
}

TEST_F(TweenerTest, ATweenThatHasPlayedCannotJoinASequence) {
  LogCapture log;
  GameObject* o = object();
  TweenHandle t = Tweener::LocalMove(o, {10, 0, 0}, 1);
  tick(0.1f);
  SequenceHandle s = Tweener::Sequence();
  s.Append(t);
  EXPECT_TRUE(log.containsSubstring("only before it has played"));
  EXPECT_EQ(s.Duration(), 0);
  // The refused tween goes on playing by itself beside the sequence, which stayed empty.
  EXPECT_EQ(Tweener::ActiveCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Killing and asking

TEST_F(TweenerTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  GameObject* o = object();
  Counts plain, completed;
  TweenHandle a = Tweener::LocalMove(o, {100, 0, 0}, 1).SetEase(Ease::Linear);
  plain.hook(a);
  tick(0.5f);
  a.Kill();
  tick(0.5f);
  EXPECT_NEAR(x(o), 50, 1e-3);
  EXPECT_EQ(plain.complete, 0);
  EXPECT_FALSE(a.IsActive());

  TweenHandle b = Tweener::LocalMove(o, {0, 0, 0}, 1);
  completed.hook(b);
  tick(0.5f);
  b.Kill(true);
  EXPECT_EQ(x(o), 0);
  EXPECT_EQ(completed.complete, 1);
  // A second completing kill finds the tween already gone and must not announce it again.
  b.Kill(true);
  EXPECT_EQ(completed.complete, 1);
}

TEST_F(TweenerTest, KillWithCompleteFinishesEndlessAndWaitingTweens) {
  GameObject* o = object();
  Counts endless, waiting;
  TweenHandle e = Tweener::Scale(o, 2.0f, 1).SetLoops(-1);
  endless.hook(e);
  TweenHandle w = Tweener::LocalMove(o, {30, 0, 0}, 1).SetDelay(5);
  waiting.hook(w);
  // After 2.5 s the endless scale is halfway through its third loop, and the move still has half
  // of its 5 s delay to go.
  tick(0.25f, 10);
  e.Kill(true);
  w.Kill(true);
  EXPECT_EQ(o->transform().localScale, (Vec3{2, 2, 2}));  // the end of the loop it was in
  EXPECT_EQ(endless.complete, 1);
  EXPECT_EQ(x(o), 30);
  // Completing a tween that was still waiting runs its start callback as well, so OnComplete never
  // comes without OnStart.
  EXPECT_EQ(waiting.start, 1);
  EXPECT_EQ(waiting.complete, 1);
}

TEST_F(TweenerTest, KillByTargetStopsItsTweensItsSequencesAndItsPartsOfOthers) {
  GameObject* a = object("a");
  GameObject* b = object("b");
  int sequenceDone = 0, ownDone = 0;
  Tweener::Scale(a, 2.0f, 1).OnComplete([&] { ++ownDone; });
  Tweener::DelayedCall(1, [&] { ++ownDone; }, a);
  Tweener::Sequence(a).AppendInterval(1).AppendCallback([&] { ++ownDone; });
  // This sequence has no target of its own and moves both objects. Killing a must take out only
  // a's part, and the rest plays on to its completion.
  Tweener::Sequence()
      .Append(Tweener::LocalMove(a, {100, 0, 0}, 1).SetEase(Ease::Linear))
      .Join(Tweener::LocalMove(b, {100, 0, 0}, 1).SetEase(Ease::Linear))
      .OnComplete([&] { ++sequenceDone; });
  TweenHandle other = Tweener::Scale(b, 3.0f, 1);
  tick(0.5f);
  EXPECT_TRUE(Tweener::IsTweening(a));
  // The four are the scale, the delayed call, a's own sequence and its part in the shared
  // sequence.
  EXPECT_EQ(Tweener::Kill(a), 4);
  EXPECT_FALSE(Tweener::IsTweening(a));
  EXPECT_TRUE(Tweener::IsTweening(b));
  tick(0.5f);
  EXPECT_EQ(ownDone, 0);
  EXPECT_NEAR(x(a), 50, 1e-3);
  EXPECT_EQ(x(b), 100);
  EXPECT_EQ(sequenceDone, 1);
  EXPECT_EQ(b->transform().localScale.x, 3);
  EXPECT_EQ(Tweener::ActiveCount(), 0);
}

TEST_F(TweenerTest, KillByIdAndKillByTargetWithComplete) {
  GameObject* o = object();
  int done = 0;
  Tweener::LocalMove(o, {10, 0, 0}, 1).SetId("slide").OnComplete([&] { ++done; });
  Tweener::Scale(o, 2.0f, 1).OnComplete([&] { ++done; });
  EXPECT_EQ(Tweener::KillById("slide"), 1);
  EXPECT_EQ(Tweener::Kill(o, true), 1);
  // Only the scale was killed with completion. The slide was killed plainly before any tick, so it
  // neither announced anything nor moved the object.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(o->transform().localScale.x, 2);
  EXPECT_EQ(x(o), 0);
}

TEST_F(TweenerTest, IsTweeningCountsDelayedTweensButNotPausedOrFinishedOnes) {
  GameObject* o = object();
  EXPECT_FALSE(Tweener::IsTweening(o));
  TweenHandle h = Tweener::Scale(o, 2.0f, 0.5f).SetDelay(1);
  EXPECT_TRUE(Tweener::IsTweening(o));
  tick(0.5f);
  EXPECT_TRUE(Tweener::IsTweening(o));
  h.Pause();
  EXPECT_FALSE(Tweener::IsTweening(o));
  EXPECT_FALSE(h.IsPlaying());
  // Time that passes during a pause is lost to the delay as well as to the play: 0.5 s of the
  // delay remain afterwards.
  tick(5);
  EXPECT_EQ(h.Elapsed(), 0);
  h.Play();
  tick(0.75f);  // 0.5 s of delay left, then a quarter of a second played
  EXPECT_TRUE(Tweener::IsTweening(o));
  EXPECT_NEAR(h.Elapsed(), 0.25f, 1e-4);
  tick(0.25f);
  EXPECT_FALSE(Tweener::IsTweening(o));
}

// ---------------------------------------------------------------------------------------------
// Targets that go away, callbacks that change things, failures

TEST_F(TweenerTest, ATweenOfAnObjectThatIsGoneEndsSilently) {
  auto o = std::make_shared<GameObject>("gone");
  int calls = 0;
  Tweener::Scale(o.get(), 2.0f, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  // A value tween and a delayed call touch no object themselves. The object passed last ties them
  // to its life, so that they end with it.
  Tweener::Value(0, 1, 1, [&](float) { ++calls; }, o.get());
  Tweener::DelayedCall(0.5f, [&] { ++calls; }, o.get());
  tick(0.25f);
  int before = calls;
  o.reset();
  // Long enough to finish all three, so a tween that outlived its target would raise the count.
  tick(1);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(Tweener::ActiveCount(), 0);
}

TEST_F(TweenerTest, KillDeadDropsTweensOfObjectsThatAreGone) {
  auto o = std::make_shared<GameObject>("gone");
  GameObject* kept = object("kept");
  Tweener::Scale(o.get(), 2.0f, 1);
  Tweener::Scale(kept, 2.0f, 1);
  o.reset();
  // No tick runs here: KillDead has to find the dead target by itself and leave the tween of the
  // living one alone.
  Tweener::KillDead();
  EXPECT_EQ(Tweener::ActiveCount(), 1);
}

TEST_F(TweenerTest, CallbacksMayKillTheirOwnTargetAndStartNewTweens) {
  GameObject* o = object();
  int laterStarted = 0, selfUpdates = 0;
  TweenHandle self;
  // The second tick reaches 50, where the callback kills the tween that is calling it and makes
  // another on the same object. Tick must cope with both while it is still busy with this tween.
  self = Tweener::LocalMove(o, {100, 0, 0}, 1).SetEase(Ease::Linear).OnUpdate([&] {
    ++selfUpdates;
    if (x(o) < 50) return;
    Tweener::Kill(o);  // this very tween among them
    Tweener::Scale(o, 2.0f, 1).OnStart([&] { ++laterStarted; });
  });
  // Due in the same tick, after the tween has killed itself. A completing kill through the dead
  // handle must do nothing, otherwise x would jump to 100.
  Tweener::DelayedCall(0.5f, [&] { self.Kill(true); });
  tick(0.25f);
  tick(0.25f);
  EXPECT_EQ(selfUpdates, 2);
  EXPECT_NEAR(x(o), 50, 1e-3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(laterStarted, 0);  // made during the tick: it plays from the next one
  EXPECT_TRUE(Tweener::IsTweening(o));
  tick(0.5f);
  EXPECT_EQ(laterStarted, 1);
  // The new scale has played 0.5 s of its 1 s with the default ease: 1 + 0.75 = 1.75.
  EXPECT_NEAR(o->transform().localScale.x, 1.75f, 1e-3);
}

TEST_F(TweenerTest, WhatACallbackKillsOrPutsInASequenceMidTickLeavesTheOthersOfTheTickPlaying) {
  GameObject* o = object();
  GameObject* p = object("p");
  GameObject* r = object("r");
  // Made first, so that killing it from the callback removes an entry ahead of the tweens still to
  // be played in that tick.
  Tweener::Scale(r, 3.0f, 1);
  int seen = -1;
  TweenHandle moved;
  Tweener::DelayedCall(0.1f, [&] {
    Tweener::Kill(r);
    // The lambda holds moved by reference and reads it only during the tick, after the handle has
    // been filled in below. Its tween has not played by then, as joining a sequence requires.
    Tweener::Sequence(p).Append(moved);
    seen = Tweener::ActiveCount();  // the tweens made below and the new sequence
  });
  moved = Tweener::LocalMove(p, {10, 0, 0}, 1);
  Tweener::Scale(o, 2.0f, 1).SetEase(Ease::Linear);
  GameObject* q = object("q");
  Tweener::LocalMove(q, {0, 10, 0}, 1);
  Tweener::LocalMove(q, {0, 10, 0}, 1);
  tick(0.1f, 5);
  EXPECT_EQ(seen, 4);
  // Five steps of 0.1 s give 1.5. Skipping this tween once, while others were taken out in the
  // first tick, would leave it at 1.4.
  EXPECT_NEAR(o->transform().localScale.x, 1.5f, 1e-4) << "played every one of the five steps";
  EXPECT_EQ(Tweener::ActiveCount(), 4);
}

TEST_F(TweenerTest, ACallbackMayClearEverythingInTheMiddleOfATick) {
  GameObject* o = object();
  int later = 0;
  Tweener::Sequence()
      .Append(Tweener::Scale(o, 2.0f, 0.5f))
      .AppendCallback([] { Tweener::Clear(); })
      .AppendCallback([&] { ++later; });
  // Due in the same tick as the Clear. Neither this call nor the callback that follows in the
  // cleared sequence may still run.
  Tweener::DelayedCall(0.5f, [&] { ++later; });
  tick(0.5f);
  tick(0.5f);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(Tweener::ActiveCount(), 0);
}

TEST_F(TweenerTest, AFailingCallbackIsLoggedAndStopsOnlyItsTween) {
  LogCapture log;
  GameObject* o = object();
  int steps = 0;
  TweenHandle bad = Tweener::Scale(o, 2.0f, 0.5f).SetLoops(-1).OnStepComplete([&] {
    ++steps;
    throw std::runtime_error("boom");
  });
  TweenHandle good = Tweener::LocalMove(o, {10, 0, 0}, 1);
  // The first step makes the callback throw. The exception must not leave Tick, and the failed
  // tween is dropped, so the two later steps add neither a call nor a second error while the other
  // move finishes.
  tick(0.5f, 3);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(log.containsSubstring("boom"));
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_FALSE(good.IsActive());
  EXPECT_EQ(x(o), 10);
}

// ---------------------------------------------------------------------------------------------
// On the engine's clock

struct StartsTimersInUpdate : Component {
  GameObject* mover = nullptr;
  int64_t made = -1, routineDone = -1, delayedDone = -1, moveDone = -1;
  void Update() override {
    if (made >= 0) return;
    made = Time::frameCount();
    StartCoroutine(wait());
    Tweener::DelayedCall(0.5f, [this] { delayedDone = Time::frameCount(); }, gameObject());
    Tweener::Move(mover, {500, 0, 0}, 0.5f).OnComplete([this] { moveDone = Time::frameCount(); });
  }
  Routine wait() {
    co_await Seconds(0.5);
    routineDone = Time::frameCount();
  }
};

TEST(TweenerEngine, TweensMadeInAFrameRunOnTheSameClockAsRoutines) {
  auto engine = test::headlessEngine();
  GameObject* mover = GameObject::Create("mover");
  auto* c = GameObject::Create("timers")->AddComponent<StartsTimersInUpdate>();
  // Must be set before the first frame runs, because Update passes it to Move.
  c->mover = mover;
  engine->RunFrames(40);
  ASSERT_GE(c->made, 0);
  // Half a second is 30 frames of 1/60 s counted from the frame of the Update. The tweens have to
  // match the coroutine exactly, neither ticked early in the frame that made them nor one frame
  // late.
  EXPECT_EQ(c->routineDone, c->made + 30);
  EXPECT_EQ(c->delayedDone, c->routineDone);
  EXPECT_EQ(c->moveDone, c->routineDone);
}

TEST(TweenerEngine, AHalfSecondMoveStartedBetweenFramesEndsAfterThirtyFrames) {
  auto engine = test::headlessEngine();
  GameObject* o = GameObject::Create("o");
  o->transform().setPosition({0, 0, 0});
  engine->Frame(false);
  Tweener::Move(o, {300, 200, 0}, 0.5f);
  engine->RunFrames(29);
  // After 29 of 30 frames OutQuad is at 1 - (1/30)^2, which puts x at about 299.67. The limit of
  // 299.9 lies between that and the end.
  EXPECT_LT(o->transform().position().x, 299.9f);
  engine->Frame(false);
  EXPECT_NEAR(o->transform().position().x, 300, 1e-3);
  EXPECT_NEAR(o->transform().position().y, 200, 1e-3);
}

TEST(TweenerEngine, DestroyingTheTargetEndsItsTweensWithoutCallbacks) {
  auto engine = test::headlessEngine();
  GameObject* card = GameObject::Create("card");
  GameObject* child = GameObject::Create("status", card);
  int calls = 0;
  Tweener::Scale(card, 0.2f, 1.5f).SetEase(Ease::InCirc).OnComplete([&] { ++calls; });
  Tweener::MoveY(child, 400, 2).OnUpdate([&] { ++calls; });
  engine->RunFrames(10);
  // The child's move has been counting its updates over these ten frames; from here on a single
  // call would be a failure.
  calls = 0;
  // Only the parent is destroyed, yet the child's tween has to end with it.
  GameObject::Destroy(card);
  EXPECT_FALSE(Tweener::IsTweening(card));
  // Longer than both tweens, so one that survived would have had time to update or complete.
  engine->RunSeconds(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tweener::ActiveCount(), 0);
}

}  // namespace
