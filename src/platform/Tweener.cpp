// The tweening facility: tween timing (delay, loops, callbacks), the animated properties, sequences
// and the list of running tweens that the engine advances once per frame.
#include "platform/Tweener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace eng {

namespace {

// Frame times are floats: a tween this close to a boundary has reached it, so that 30 frames of
// 1/60 s end a 0.5 s tween whatever the rounding.
constexpr double EPS = 1e-5;
constexpr double INF = std::numeric_limits<double>::infinity();

// An object counts as gone from the moment its own or an ancestor's destruction is requested.
bool objectAlive(const Ref<GameObject>& ref) {
  GameObject* o = ref.get();
  if (!o) return false;
  for (GameObject* p = o; p; p = p->parent())
    if (p->destroyed()) return false;
  return true;
}

float plus(float a, float b) { return a + b; }
Vec2 plus(Vec2 a, Vec2 b) { return a + b; }
Vec3 plus(Vec3 a, Vec3 b) { return a + b; }
Color plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

// Unclamped, so that overshooting curves and incremental loops carry on past the end value.
float mix(float a, float b, float t) { return a + (b - a) * t; }
Vec2 mix(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Color mix(Color a, Color b, float t) { return lerp(a, b, t); }

// The end angle reached the short way round: each axis turns by at most half a turn.
float shortestEnd(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  else if (d <= -180) d += 360;
  return from + d;
}

// In frames a simulated run passes over, the values of look-only tweens that only write what they
// animate are worked out when something could see them (see Tweener::BeginPassedOverFrames).
void showLateValues();
bool showingLate();
void queueLate(TweenCore& tween);

}  // namespace

// ---------------------------------------------------------------------------------------------
// One tween or sequence. Time after the start delay is `elapsed`, running over `loops` loops of
// `loopDuration()`; goTo() puts the tween at any such time, firing the callbacks it passes when
// asked to. Sequences drive their parts through seekInParent().
class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  virtual ~TweenCore() = default;

  Ref<GameObject> target;
  bool hasTarget = false;
  Ref<Component> component;  // the animated component, when it is not the object itself
  bool hasComponent = false;
  std::string id;
  std::string label;  // names the tween in error lines

  double delay = 0;
  double duration = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = DEFAULT_EASE;
  bool relative = false;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
  std::function<void()> action;  // a delayed call's work, run just before OnComplete

  bool killed = false;
  bool complete = false;
  bool paused = false;
  bool started = false;   // the delay has passed: start values taken, OnStart run
  bool ticked = false;    // advanced by Tick at least once
  bool atStart = true;    // shows its start values (nothing to rewind)
  bool finishing = false;
  bool nested = false;
  // Sets only where and how its target is drawn (place, turn, scale, colour, fade), which the
  // engine's per-frame hooks never read: a simulated run lets it play on while it passes over
  // frames (it stops at its callbacks and its end).
  bool lookOnly = false;
  // OnUpdate only watches for what whole frames change (OnUpdateWatch).
  bool updateWatchesOnly = false;
  // What showing a value does besides writing the animated value: a world move or turn also reads
  // the parent's place; other setters may read or write anything.
  enum class Writes : uint8_t { Other, Looks, Placement, PlacementUnderParent };
  Writes writes = Writes::Other;
  // Writes the target's placement (where its children are drawn too).
  bool placesTarget = false;
  // In the frames being passed over, shows its values only when something could see them.
  bool showsLate = false;
  // An OnUpdate that may act in any step.
  bool updateActs() const { return onUpdate && !updateWatchesOnly; }
  // Something runs when it starts, or when it ends: a look-only tween without them starts and ends
  // like any of its steps (it only shows other values), so those frames may pass over too.
  bool startActs() const { return static_cast<bool>(onStart); }
  bool endActs() const { return action || onComplete; }
  std::weak_ptr<TweenCore> parent;
  int64_t bornFrame = -1;
  double delayElapsed = 0;
  double elapsed = 0;
  int64_t completedLoops = 0;

  // Endless loops are not allowed inside a sequence: there they play once.
  bool endless() const { return loops < 0 && !nested; }
  int64_t loopCount() const { return loops < 0 ? 1 : loops; }
  virtual double loopDuration() const { return duration; }
  double totalDuration() const { return endless() ? INF : loopDuration() * static_cast<double>(loopCount()); }
  // The length of the tween's slot in a sequence.
  double span() const { return delay + loopDuration() * static_cast<double>(loopCount()); }
  virtual bool isSequence() const { return false; }
  // A playing sequence: how long it goes on setting only looks and calling nothing (0: it may do
  // more at the next tick).
  virtual double quietFor() const { return 0; }

  bool isTarget(const GameObject* o) const { return hasTarget && o && target.get() == o; }
  bool alive() const {
    if (hasTarget) {
      if (!target.alive()) return false;
      // An object's or an ancestor's destruction is asked for only with a change to the object
      // trees: while they stay as they were when it was last found alive, it still is.
      const uint64_t trees = GameObject::treeVersion();
      if (targetAliveAt != trees) {
        if (!objectAlive(target)) return false;
        targetAliveAt = trees;
      }
    }
    if (hasComponent && !component.alive()) return false;
    return true;
  }
  mutable uint64_t targetAliveAt = ~0ull;
  std::shared_ptr<TweenCore> parentCore() const { return nested ? parent.lock() : nullptr; }
  // Killed itself or inside a sequence that was: nothing more may run.
  bool halted() const {
    if (killed) return true;
    if (!nested) return false;
    auto p = parent.lock();
    return !p || p->halted();
  }
  bool running() const {
    if (killed || complete) return false;
    if (!nested) return true;
    auto p = parent.lock();
    return p && p->running();
  }
  bool pausedHere() const {
    for (const TweenCore* c = this; c;) {
      if (c->paused) return true;
      auto p = c->parentCore();
      c = p.get();
    }
    return false;
  }
  std::shared_ptr<TweenCore> root() {
    std::shared_ptr<TweenCore> c = shared_from_this();
    while (auto p = c->parentCore()) c = p;
    return c;
  }

  // Runs a callback; false when the tween (or its sequence) was killed meanwhile. The callback is
  // copied first: it may replace itself.
  bool fire(const std::function<void()>& f) {
    if (f) {
      if (showingLate() && !(&f == &onUpdate && updateWatchesOnly)) showLateValues();
      auto call = f;
      call();
    }
    return !halted();
  }
  void finishComplete() {
    complete = true;
    if (fire(action)) fire(onComplete);
  }

  virtual void capture() {}
  virtual void goTo(double t, bool callbacks) = 0;
  // Endless loops only: ends the current loop where it would naturally end.
  virtual void jumpToLoopEnd() = 0;
  // Back to the start values and the state before the first loop (a sequence replaying).
  virtual void rewind() = 0;

  void startPlaying(bool callbacks) {
    started = true;
    if (showingLate()) showLateValues();  // the start values are read as every frame would leave them
    capture();
    if (callbacks) fire(onStart);
  }

  // Driven by Tick, on its own.
  void advance(double dt) {
    if (killed || complete || paused) return;
    double t = dt;
    if (!started) {
      delayElapsed += dt;
      if (delayElapsed + EPS < delay) return;
      t = std::max(0.0, delayElapsed - delay);
      delayElapsed = delay;
      startPlaying(true);
      if (halted()) return;
    }
    goTo(elapsed + t, true);
  }

  // Driven by a sequence: `localTime` counts from the start of the tween's slot (delay included).
  void seekInParent(double localTime, bool callbacks) {
    if (killed) return;
    if (!alive()) {
      killed = true;
      return;
    }
    double t = localTime - delay;
    if (t + EPS < 0) {
      if (started) rewind();
      return;
    }
    if (!started) {
      startPlaying(callbacks);
      if (halted()) return;
    }
    goTo(std::max(0.0, t), callbacks);
  }

  void finishNow() {
    if (killed || complete || finishing) return;
    finishing = true;
    if (alive()) {
      if (!started) startPlaying(true);
      if (!halted()) {
        if (endless()) jumpToLoopEnd();
        else goTo(totalDuration(), true);
      }
      if (!halted() && !complete) finishComplete();
    }
    finishing = false;
  }

  void kill(bool completeFirst) {
    if (killed) return;
    if (completeFirst && !complete) finishNow();
    killed = true;
  }
};

// A tween of one value (or of nothing: a timer); its loops are computed directly from the time.
class LeafTween : public TweenCore {
 public:
  // Shows the value at `frac` (0..1, linear) of loop number `loop`.
  virtual void apply(int64_t loop, double frac) = 0;

  bool show(int64_t loop, double frac) {
    if (!alive()) {
      killed = true;
      return false;
    }
    atStart = false;
    if (showingLate()) {
      if (showsLate) {
        lateLoop = loop;
        lateFrac = frac;
        queueLate(*this);
        return true;
      }
      showLateValues();  // what this one reads or overwrites stands as every frame would leave it
    }
    apply(loop, frac);
    return true;
  }

  // The value last asked for while it was shown late.
  int64_t lateLoop = 0;
  double lateFrac = 0;
  uint64_t lateOrder = 0;  // when it was asked for, counted over all tweens
  bool lateQueued = false;

  void goTo(double t, bool callbacks) override {
    if (t < 0) t = 0;
    int64_t oldSteps = completedLoops;
    bool wasComplete = complete;
    int64_t loop;
    double frac;
    double d = loopDuration();
    if (d <= 0) {
      if (endless()) {
        // Every step is a whole loop.
        if (!callbacks) return;
        loop = completedLoops++;
      } else {
        if (complete) return;
        completedLoops = loopCount();
        complete = true;
        loop = loopCount() - 1;
      }
      frac = 1;
    } else {
      double total = totalDuration();
      if (complete && t + EPS >= total) return;
      if (t + EPS >= total) {
        t = total;
        completedLoops = loopCount();
        complete = true;
        loop = loopCount() - 1;
        frac = 1;
      } else {
        int64_t steps = static_cast<int64_t>(std::floor((t + EPS) / d));
        completedLoops = steps;
        complete = false;
        loop = steps;
        frac = std::clamp((t - static_cast<double>(steps) * d) / d, 0.0, 1.0);
      }
    }
    elapsed = t;
    if (!show(loop, frac) || !callbacks) return;
    if (!fire(onUpdate)) return;
    for (int64_t i = oldSteps; i < completedLoops; ++i)
      if (!fire(onStepComplete)) return;
    if (complete && !wasComplete) finishComplete();
  }

  void jumpToLoopEnd() override {
    if (!show(completedLoops, 1)) return;
    ++completedLoops;
    elapsed = static_cast<double>(completedLoops) * loopDuration();
    if (fire(onUpdate)) fire(onStepComplete);
  }

  void rewind() override {
    if (atStart) return;
    if (started && !show(0, 0)) return;
    atStart = true;
    elapsed = 0;
    completedLoops = 0;
    complete = false;
  }
};

class TimerTween final : public LeafTween {
 public:
  void apply(int64_t, double) override {}
};

template <class T>
class PropertyTween final : public LeafTween {
 public:
  std::function<T()> get;  // empty for a plain value with a fixed start
  std::function<void(const T&)> set;
  std::function<T(const T& from, const T& to)> resolve;  // where the end lies (rotation modes)
  T requested{};
  T from{};
  T to{};

  void capture() override {
    if (get) from = get();
    if (relative) to = plus(from, requested);
    else if (resolve) to = resolve(from, requested);
    else to = requested;
  }

  void apply(int64_t loop, double frac) override {
    if (!set) return;
    double p = frac;
    if (loopType == LoopType::Yoyo && (loop & 1)) p = 1 - p;
    double e = EaseValue(ease, static_cast<float>(p));
    double k = loopType == LoopType::Incremental ? static_cast<double>(loop) : 0.0;
    set(mix(from, to, static_cast<float>(k + e)));
  }
};

// ---------------------------------------------------------------------------------------------
// A timeline of parts (tweens at a start time, or callbacks at a time), played as one tween.
class SequenceTween final : public TweenCore {
 public:
  struct Item {
    double start = 0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    bool fired = false;
  };
  std::vector<std::shared_ptr<Item>> items;  // ordered by start time
  double length = 0;                         // the end as built by appends and intervals
  double joinPoint = 0;                      // where Join puts the next tween

  bool isSequence() const override { return true; }

  // Quiet while every part playing sets only looks and listens to nothing, until the next part
  // that runs something when it starts or ends does so, a callback is due, or - when anything
  // runs at all - the loop ends, or it ends when that runs something. Eased or back-and-forth
  // timelines, and timelines within timelines, are not worked out.
  double quietFor() const override {
    if (updateActs() || ease != Ease::Linear || loopType == LoopType::Yoyo) return 0;
    const double d = loopDuration();
    if (d <= EPS) return 0;
    const double local = elapsed - static_cast<double>(completedLoops) * d;
    double quiet = INF;
    // A loop starting again replays its callbacks and parts, which the walk below sees only for
    // the loop playing: its end is due whenever any of them runs something.
    if (onStepComplete || endActs() || callsInParts()) quiet = static_cast<double>(completedLoops + 1) * d - elapsed;
    if (!endless() && endActs()) quiet = std::min(quiet, totalDuration() - elapsed);
    for (const auto& it : items) {
      if (!it->tween) {
        if (it->fired) continue;
        if (it->start - local <= EPS) return 0;
        quiet = std::min(quiet, it->start - local);
        continue;
      }
      const TweenCore& part = *it->tween;
      if (part.killed) continue;
      if (part.isSequence() || !part.lookOnly || part.updateActs() || part.onStepComplete) return 0;
      const double begins = it->start + part.delay, ends = it->start + part.span();
      if (local + EPS < begins && part.startActs())
        quiet = std::min(quiet, begins - local);
      else if (local + EPS < ends && part.endActs())
        quiet = std::min(quiet, ends - local);
    }
    return std::max(0.0, quiet);
  }

  // A part or a callback of the timeline runs something when it is reached.
  bool callsInParts() const {
    for (const auto& it : items)
      if (!it->tween || it->tween->startActs() || it->tween->endActs()) return true;
    return false;
  }

  double loopDuration() const override {
    double d = length;
    for (auto& it : items) d = std::max(d, it->start + (it->tween ? it->tween->span() : 0.0));
    return d;
  }

  void insert(std::shared_ptr<Item> item) {
    auto at = std::upper_bound(items.begin(), items.end(), item->start,
                               [](double s, const std::shared_ptr<Item>& i) { return s < i->start; });
    items.insert(at, std::move(item));
  }

  bool contains(const TweenCore* t) const {
    for (auto& it : items)
      if (it->tween && (it->tween.get() == t ||
                        (it->tween->isSequence() && static_cast<SequenceTween&>(*it->tween).contains(t))))
        return true;
    return false;
  }

  // Puts every part where the sequence's time `local` into loop `loop` says.
  void seekItems(int64_t loop, double local, bool callbacks) {
    double d = loopDuration();
    bool backward = loopType == LoopType::Yoyo && (loop & 1);
    double t = backward ? d - local : local;
    if (ease != Ease::Linear && d > 0) t = std::clamp(d * EaseValue(ease, static_cast<float>(t / d)), 0.0, d);
    atStart = false;
    auto list = items;  // callbacks may add to the timeline
    if (!backward) {
      for (auto& it : list) {
        if (it->tween) {
          it->tween->seekInParent(t - it->start, callbacks);
        } else if (callbacks && !it->fired && t + EPS >= it->start) {
          it->fired = true;
          fire(it->callback);
        }
        if (halted()) return;
      }
    } else {
      // Backwards the parts are visited last first, so that where several animate the same
      // value the earliest one has the last word. Callbacks run only forwards.
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->tween) (*it)->tween->seekInParent(t - (*it)->start, false);
        if (halted()) return;
      }
    }
  }

  void resetCallbacks() {
    for (auto& it : items) it->fired = false;
  }

  void rewindItems() {
    auto list = items;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if ((*it)->tween) (*it)->tween->rewind();
    resetCallbacks();
  }

  void nextLoop(int64_t loop) {
    if (loopType == LoopType::Yoyo) {
      if (!(loop & 1)) resetCallbacks();  // forwards again: the callbacks run anew
    } else {
      rewindItems();
    }
  }

  // Placed at a time without running anything (rewinding, or inside a sequence playing backwards).
  void seekPosition(double t) {
    double d = loopDuration();
    bool done = !endless() && t + EPS >= totalDuration();
    int64_t loop = done ? loopCount() - 1 : static_cast<int64_t>(std::floor((t + EPS) / d));
    double local = done ? d : std::max(0.0, t - static_cast<double>(loop) * d);
    seekItems(loop, local, false);
    completedLoops = done ? loopCount() : loop;
    complete = done;
    elapsed = t;
  }

  // A timeline with no length (only callbacks, or zero-length tweens): each loop is one pass.
  void zeroPass(bool callbacks) {
    if (complete) return;
    if (!callbacks) {
      seekItems(completedLoops, 0, false);
      return;
    }
    int64_t passes = endless() ? 1 : loopCount() - completedLoops;
    for (int64_t i = 0; i < passes; ++i) {
      seekItems(completedLoops, 0, true);
      if (halted()) return;
      ++completedLoops;
      if (!fire(onUpdate) || !fire(onStepComplete)) return;
      if (!endless() && completedLoops >= loopCount()) {
        finishComplete();
        return;
      }
      nextLoop(completedLoops);
    }
  }

  void goTo(double t, bool callbacks) override {
    if (t < 0) t = 0;
    double d = loopDuration();
    if (d <= EPS) {
      zeroPass(callbacks);
      return;
    }
    double total = totalDuration();
    if (complete && t + EPS >= total) return;
    t = std::min(t, total);
    if (!callbacks || t + EPS < elapsed) {
      seekPosition(t);
      return;
    }
    bool updated = false;
    for (;;) {
      int64_t loop = completedLoops;
      double loopEnd = static_cast<double>(loop + 1) * d;
      if (t + EPS < loopEnd) {
        seekItems(loop, std::max(0.0, t - static_cast<double>(loop) * d), true);
        if (halted()) return;
        elapsed = t;
        if (!updated) fire(onUpdate);
        return;
      }
      seekItems(loop, d, true);
      if (halted()) return;
      elapsed = loopEnd;
      completedLoops = loop + 1;
      if (!updated) {
        updated = true;
        if (!fire(onUpdate)) return;
      }
      if (!fire(onStepComplete)) return;
      if (!endless() && completedLoops >= loopCount()) {
        elapsed = total;
        finishComplete();
        return;
      }
      nextLoop(completedLoops);
    }
  }

  void jumpToLoopEnd() override {
    seekItems(completedLoops, loopDuration(), true);
    if (halted()) return;
    ++completedLoops;
    elapsed = static_cast<double>(completedLoops) * loopDuration();
    if (fire(onUpdate)) fire(onStepComplete);
  }

  void rewind() override {
    if (atStart) return;
    rewindItems();
    atStart = true;
    elapsed = 0;
    completedLoops = 0;
    complete = false;
  }

  // Kills the parts that match (in nested sequences too); returns how many.
  int killParts(const std::function<bool(const TweenCore&)>& match, bool completeFirst) {
    int n = 0;
    auto list = items;
    for (auto& it : list) {
      if (!it->tween || it->tween->killed) continue;
      if (match(*it->tween)) {
        it->tween->kill(completeFirst);
        ++n;
      } else if (it->tween->isSequence()) {
        n += static_cast<SequenceTween&>(*it->tween).killParts(match, completeFirst);
      }
      if (halted()) break;
    }
    return n;
  }

  bool animates(const GameObject* o) const {
    for (auto& it : items) {
      if (!it->tween || it->tween->killed || it->tween->complete || !it->tween->alive()) continue;
      if (it->tween->isTarget(o)) return true;
      if (it->tween->isSequence() && static_cast<SequenceTween&>(*it->tween).animates(o)) return true;
    }
    return false;
  }
};

// ---------------------------------------------------------------------------------------------
namespace {

struct Registry {
  std::vector<std::shared_ptr<TweenCore>> active;
  std::vector<std::shared_ptr<TweenCore>> pending;  // made since the last Tick
  int64_t lastTickFrame = -1;
  // While a tick walks `active`, nothing is taken out of it (what is killed, complete or moved
  // into a sequence stays until the tick ends), so the walk needs no copy.
  int ticking = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::vector<std::shared_ptr<TweenCore>> allTweens() {
  Registry& r = registry();
  std::vector<std::shared_ptr<TweenCore>> all;
  all.reserve(r.active.size() + r.pending.size());
  for (auto* list : {&r.active, &r.pending})
    for (auto& c : *list)
      if (!c->nested) all.push_back(c);  // (one moved into a sequence during a tick is the sequence's)
  return all;
}

// Every tween, those inside sequences included.
template <class F>
void eachPart(TweenCore& c, F& f) {
  f(c);
  if (c.isSequence())
    for (auto& it : static_cast<SequenceTween&>(c).items)
      if (it->tween) eachPart(*it->tween, f);
}

template <class F>
void eachTween(F f) {
  Registry& r = registry();
  for (auto* list : {&r.active, &r.pending})
    for (auto& c : *list) eachPart(*c, f);
}

// Values shown late. While the engine passes over frames, a look-only tween that only writes what
// it animates (a scale, a local move, a fade, a colour; a world move or turn whose parents no tween
// places) keeps the last value asked of it instead of showing it. They are all shown, in the order
// they were asked for, before anything else happens that could read or overwrite them (a tween
// reading its start values, a tween that writes otherwise, a callback) and when the passing over
// ends: the last write to every value is then the very one that showing every step makes.
struct LateValues {
  bool on = false;
  uint64_t asked = 0;
  std::vector<std::shared_ptr<TweenCore>> queued, showing;
  std::vector<const GameObject*> placed;
};

LateValues lateValues;
LateValues& late() { return lateValues; }

bool showingLate() { return lateValues.on; }

void queueLate(TweenCore& tween) {
  LateValues& l = late();
  auto& leaf = static_cast<LeafTween&>(tween);
  leaf.lateOrder = ++l.asked;
  if (leaf.lateQueued) return;
  leaf.lateQueued = true;
  l.queued.push_back(tween.shared_from_this());
}

void showLateValues() {
  LateValues& l = late();
  if (l.queued.empty()) return;
  std::swap(l.showing, l.queued);
  std::sort(l.showing.begin(), l.showing.end(), [](const auto& a, const auto& b) {
    return static_cast<LeafTween&>(*a).lateOrder < static_cast<LeafTween&>(*b).lateOrder;
  });
  for (auto& c : l.showing) {
    auto& leaf = static_cast<LeafTween&>(*c);
    leaf.lateQueued = false;
    leaf.apply(leaf.lateLoop, leaf.lateFrac);
  }
  l.showing.clear();
}

bool underAny(const GameObject* o, const std::vector<const GameObject*>& objects) {
  for (const GameObject* p = o ? o->parent() : nullptr; p; p = p->parent())
    if (std::find(objects.begin(), objects.end(), p) != objects.end()) return true;
  return false;
}

void prune() {
  Registry& r = registry();
  auto gone = [](const std::shared_ptr<TweenCore>& c) { return c->killed || c->complete || c->nested; };
  if (!r.ticking) std::erase_if(r.active, gone);
  std::erase_if(r.pending, gone);
}

// A failing callback stops the whole animation it belongs to; the game goes on.
template <class F>
void guarded(TweenCore& core, F&& f) {
  auto fail = [&](const std::string& what) {
    Log::Error("A tween callback failed (" + core.label + "): " + what + "; the tween was stopped");
    core.root()->killed = true;
  };
  try {
    f();
  } catch (const std::exception& e) {
    fail(e.what());
  } catch (...) {
    fail("unknown error");
  }
}

template <class C>
std::shared_ptr<C> make(GameObject* target, const std::string& kind) {
  if (showingLate()) {
    // Made by game code in a passed-over frame: from here on every value is shown at once.
    showLateValues();
    late().on = false;
  }
  auto c = std::make_shared<C>();
  if (target) {
    c->target = target->ref();
    c->hasTarget = true;
  }
  c->label = target ? kind + " of " + target->name : kind;
  c->bornFrame = Engine::Instance() ? Time::frameCount() : -1;
  registry().pending.push_back(c);
  return c;
}

template <class T>
std::shared_ptr<TweenCore> property(GameObject* o, const char* kind, T to, float duration, std::function<T()> get,
                                    std::function<void(const T&)> set,
                                    std::function<T(const T&, const T&)> resolve = {}, bool lookOnly = false) {
  if (!o) {
    Log::Warning(std::string("Tweener.") + kind + ": there is no object to animate");
    return nullptr;
  }
  auto c = make<PropertyTween<T>>(o, kind);
  c->duration = std::max(0.0f, duration);
  c->requested = to;
  c->get = std::move(get);
  c->set = std::move(set);
  c->resolve = std::move(resolve);
  c->lookOnly = lookOnly;
  return c;
}

std::function<Vec3(const Vec3&, const Vec3&)> rotationEnd(RotateMode mode) {
  switch (mode) {
    case RotateMode::Fast:
      return [](const Vec3& f, const Vec3& t) {
        return Vec3{shortestEnd(f.x, t.x), shortestEnd(f.y, t.y), shortestEnd(f.z, t.z)};
      };
    case RotateMode::LocalAxisAdd: return [](const Vec3& f, const Vec3& t) { return f + t; };
    case RotateMode::FastBeyond360: break;
  }
  return [](const Vec3&, const Vec3& t) { return t; };
}

std::shared_ptr<TweenCore> timer(GameObject* target, const std::string& kind, float delay, float duration) {
  auto c = make<TimerTween>(target, kind);
  c->delay = std::max(0.0f, delay);
  c->duration = std::max(0.0f, duration);
  return c;
}

void attachComponent(TweenCore& c, Component* component) {
  c.component = component->ref<Component>();
  c.hasComponent = true;
}

// What showing a value of the tween does (see LateValues).
std::shared_ptr<TweenCore> writing(std::shared_ptr<TweenCore> c, TweenCore::Writes writes, bool placesTarget) {
  if (c) {
    c->writes = writes;
    c->placesTarget = placesTarget;
  }
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handles

bool TweenHandle::IsActive() const {
  auto c = core_.lock();
  return c && c->running();
}

bool TweenHandle::IsPlaying() const {
  auto c = core_.lock();
  return c && c->running() && !c->pausedHere();
}

float TweenHandle::Elapsed(bool includeLoops) const {
  auto c = core_.lock();
  if (!c) return 0;
  if (includeLoops) return static_cast<float>(c->elapsed);
  if (c->complete) return static_cast<float>(c->loopDuration());
  double d = c->loopDuration();
  return static_cast<float>(d > 0 ? c->elapsed - static_cast<double>(c->completedLoops) * d : 0.0);
}

double TweenHandle::Position() const {
  auto c = core_.lock();
  return c ? c->delayElapsed + c->elapsed : 0.0;
}

TweenHandle& TweenHandle::Goto(double position) {
  auto c = core_.lock();
  if (!c || c->nested || c->ticked) return *this;
  c->ticked = true;
  if (position > 0) guarded(*c, [&] { c->advance(position); });
  return *this;
}

float TweenHandle::Duration(bool includeLoops) const {
  auto c = core_.lock();
  if (!c) return 0;
  return static_cast<float>(includeLoops ? c->totalDuration() : c->loopDuration());
}

int TweenHandle::CompletedLoops() const {
  auto c = core_.lock();
  return c ? static_cast<int>(std::min<int64_t>(c->completedLoops, std::numeric_limits<int>::max())) : 0;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto c = core_.lock()) c->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto c = core_.lock()) c->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (auto c = core_.lock()) {
    if (loops == 0) loops = 1;
    if (loops < -1) loops = -1;
    if (loops < 0 && c->nested) {
      Log::Warning("Tweener: a tween inside a sequence cannot loop forever; it plays once (" + c->label + ")");
      loops = 1;
    }
    c->loops = loops;
    c->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (auto c = core_.lock()) c->relative = relative;
  return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
  if (auto c = core_.lock()) c->id = std::move(id);
  return *this;
}

TweenHandle& TweenHandle::SetTarget(GameObject* target) {
  if (auto c = core_.lock()) {
    c->target = target ? target->ref() : Ref<GameObject>();
    c->hasTarget = target != nullptr;
  }
  return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
  if (auto c = core_.lock()) c->onStart = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (auto c = core_.lock()) {
    c->onUpdate = std::move(callback);
    c->updateWatchesOnly = false;
  }
  return *this;
}

TweenHandle& TweenHandle::OnUpdateWatch(std::function<void()> callback) {
  if (auto c = core_.lock()) {
    c->onUpdate = std::move(callback);
    c->updateWatchesOnly = true;
  }
  return *this;
}

TweenHandle& TweenHandle::SetLooksOnly() {
  if (auto c = core_.lock()) c->lookOnly = true;
  return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> callback) {
  if (auto c = core_.lock()) c->onStepComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto c = core_.lock()) c->onComplete = std::move(callback);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  auto c = core_.lock();
  if (!c || c->killed || (c->complete && !c->nested)) return;
  guarded(*c, [&] { c->kill(complete); });
}

void TweenHandle::Pause() {
  if (auto c = core_.lock()) c->paused = true;
}

void TweenHandle::Play() {
  if (auto c = core_.lock()) c->paused = false;
}

std::shared_ptr<SequenceTween> SequenceHandle::sequence() const {
  return std::dynamic_pointer_cast<SequenceTween>(core_.lock());
}

SequenceHandle& SequenceHandle::add(double atTime, const TweenHandle& tween, bool setsJoinPoint) {
  auto seq = sequence();
  if (!seq || seq->killed || seq->complete) return *this;
  auto part = tween.core_.lock();
  if (!part || part->killed || part->complete) {
    Log::Warning("Tweener: a finished or killed tween cannot be added to a sequence");
    return *this;
  }
  if (part->nested || part->ticked) {
    Log::Warning("Tweener: a tween can join one sequence, and only before it has played (" + part->label + ")");
    return *this;
  }
  for (std::shared_ptr<TweenCore> s = seq; s; s = s->parentCore()) {
    if (s == part) {
      Log::Warning("Tweener: a sequence cannot contain itself");
      return *this;
    }
  }
  if (part->loops < 0) {
    Log::Warning("Tweener: a tween inside a sequence cannot loop forever; it plays once (" + part->label + ")");
    part->loops = 1;
  }
  Registry& r = registry();
  std::erase(r.pending, part);
  if (!r.ticking) std::erase(r.active, part);
  part->nested = true;
  part->parent = seq;
  auto item = std::make_shared<SequenceTween::Item>();
  item->start = std::max(0.0, atTime);
  item->tween = part;
  seq->insert(item);
  if (setsJoinPoint) seq->joinPoint = item->start;
  seq->length = std::max(seq->length, item->start + part->span());
  return *this;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
  auto seq = sequence();
  return seq ? add(seq->loopDuration(), tween, true) : *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
  auto seq = sequence();
  return seq ? add(seq->joinPoint, tween, true) : *this;
}

SequenceHandle& SequenceHandle::Insert(float atTime, const TweenHandle& tween) { return add(atTime, tween, true); }

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto seq = sequence()) {
    double end = seq->loopDuration();
    seq->joinPoint = end;
    seq->length = end + std::max(0.0f, seconds);
  }
  return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
  if (auto seq = sequence()) {
    double s = std::max(0.0f, seconds);
    for (auto& it : seq->items) it->start += s;
    seq->length += s;
    seq->joinPoint += s;
  }
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
  if (auto seq = sequence()) InsertCallback(static_cast<float>(seq->loopDuration()), std::move(callback));
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atTime, std::function<void()> callback) {
  if (auto seq = sequence()) {
    auto item = std::make_shared<SequenceTween::Item>();
    item->start = std::max(0.0f, atTime);
    item->callback = std::move(callback);
    seq->insert(item);
    seq->length = std::max(seq->length, item->start);
  }
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Making tweens

namespace {
// A move puts its object at a place on the screen step after step, mostly under a parent that
// stays where it is: the parent's inverse is worked out again only when the parent's matrix
// changed (bit for bit), so every step lands exactly where Transform::setPosition puts it.
struct ParentInverse {
  Mat4 world, inverse;
  bool known = false;
};

void placeAt(GameObject* o, Vec3 world, ParentInverse& cache) {
  Transform& t = o->transform();
  Transform* p = t.parent();
  if (!p) {
    t.setPosition(world);
    return;
  }
  const Mat4 w = p->worldMatrix();
  if (!cache.known || std::memcmp(w.m, cache.world.m, sizeof w.m) != 0) {
    cache.world = w;
    cache.inverse = w.inverse();
    cache.known = true;
  }
  t.setLocalPosition(cache.inverse.apply(world));
}
}  // namespace

TweenHandle Tweener::Move(GameObject* o, Vec3 to, float duration) {
  return TweenHandle(writing(property<Vec3>(
                                 o, "Move", to, duration, [o] { return o->transform().position(); },
                                 [o, cache = ParentInverse()](const Vec3& v) mutable { placeAt(o, v, cache); }, {}, true),
                             TweenCore::Writes::PlacementUnderParent, true));
}

TweenHandle Tweener::MoveX(GameObject* o, float x, float duration) {
  // Keeps the other axes where they are: reads the object's own place.
  return TweenHandle(writing(property<float>(
      o, "MoveX", x, duration, [o] { return o->transform().position().x; },
      [o, cache = ParentInverse()](const float& v) mutable {
        Vec3 p = o->transform().position();
        p.x = v;
        placeAt(o, p, cache);
      }, {}, true), TweenCore::Writes::Other, true));
}

TweenHandle Tweener::MoveY(GameObject* o, float y, float duration) {
  // Keeps the other axes where they are: reads the object's own place.
  return TweenHandle(writing(property<float>(
      o, "MoveY", y, duration, [o] { return o->transform().position().y; },
      [o, cache = ParentInverse()](const float& v) mutable {
        Vec3 p = o->transform().position();
        p.y = v;
        placeAt(o, p, cache);
      }, {}, true), TweenCore::Writes::Other, true));
}

TweenHandle Tweener::LocalMove(GameObject* o, Vec3 to, float duration) {
  return TweenHandle(writing(property<Vec3>(
      o, "LocalMove", to, duration, [o] { return o->transform().localPosition(); },
      [o](const Vec3& v) { o->transform().setLocalPosition(v); }, {}, true), TweenCore::Writes::Placement, true));
}

TweenHandle Tweener::AnchorPos(GameObject* o, Vec2 to, float duration) {
  return TweenHandle(writing(property<Vec2>(
      o, "AnchorPos", to, duration, [o] { return o->transform().anchoredPosition; },
      [o](const Vec2& v) { o->transform().anchoredPosition = v; }, {}, true), TweenCore::Writes::Placement, true));
}

TweenHandle Tweener::Scale(GameObject* o, Vec3 to, float duration) {
  return TweenHandle(writing(property<Vec3>(
      o, "Scale", to, duration, [o] { return o->transform().localScale; },
      [o](const Vec3& v) { o->transform().localScale = v; }, {}, true), TweenCore::Writes::Placement, true));
}

TweenHandle Tweener::Scale(GameObject* o, float to, float duration) { return Scale(o, Vec3{to, to, to}, duration); }

TweenHandle Tweener::Rotate(GameObject* o, Vec3 to, float duration, RotateMode mode) {
  // The world turn about the screen axis is found through the parents' turns.
  return TweenHandle(writing(property<Vec3>(
      o, "Rotate", to, duration,
      [o] {
        const Vec3& e = o->transform().localEulerAngles;
        return Vec3{e.x, e.y, o->transform().worldRotationZ()};
      },
      [o](const Vec3& v) {
        Transform& t = o->transform();
        t.localEulerAngles.x = v.x;
        t.localEulerAngles.y = v.y;
        t.setWorldRotationZ(v.z);
      },
      rotationEnd(mode), true), TweenCore::Writes::PlacementUnderParent, true));
}

TweenHandle Tweener::LocalRotate(GameObject* o, Vec3 to, float duration, RotateMode mode) {
  return TweenHandle(writing(property<Vec3>(
      o, "LocalRotate", to, duration, [o] { return o->transform().localEulerAngles; },
      [o](const Vec3& v) { o->transform().localEulerAngles = v; }, rotationEnd(mode), true),
      TweenCore::Writes::Placement, true));
}

TweenHandle Tweener::Fade(GameObject* o, float to, float duration) {
  if (!o) {
    Log::Warning("Tweener.Fade: there is no object to animate");
    return {};
  }
  if (auto* group = o->GetComponent<CanvasGroup>()) {
    auto c = property<float>(
        o, "Fade", to, duration, [group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, {},
        true);
    c->writes = TweenCore::Writes::Looks;
    attachComponent(*c, group);
    return TweenHandle(c);
  }
  if (auto* graphic = o->GetComponent<Graphic>()) return FadeGraphic(graphic, to, duration);
  // Keep the timing so that whatever waits on this fade still goes on.
  Log::Warning("Tweener.Fade: " + o->name + " has no Graphic or CanvasGroup to fade");
  return TweenHandle(timer(o, "Fade", 0, duration));
}

TweenHandle Tweener::FadeGraphic(Graphic* graphic, float to, float duration) {
  if (!graphic) {
    Log::Warning("Tweener.FadeGraphic: there is no graphic to fade");
    return {};
  }
  auto c = make<PropertyTween<float>>(graphic->gameObject(), "Fade");
  c->duration = std::max(0.0f, duration);
  c->requested = to;
  c->get = [graphic] { return graphic->color.a; };
  c->set = [graphic](const float& a) { graphic->color.a = a; };
  c->lookOnly = true;
  c->writes = TweenCore::Writes::Looks;
  attachComponent(*c, graphic);
  return TweenHandle(c);
}

TweenHandle Tweener::ColorTo(Graphic* graphic, Color to, float duration) {
  if (!graphic) {
    Log::Warning("Tweener.ColorTo: there is no graphic to colour");
    return {};
  }
  auto c = make<PropertyTween<Color>>(graphic->gameObject(), "ColorTo");
  c->duration = std::max(0.0f, duration);
  c->requested = to;
  c->get = [graphic] { return graphic->color; };
  c->set = [graphic](const Color& v) { graphic->color = v; };
  c->lookOnly = true;
  c->writes = TweenCore::Writes::Looks;
  attachComponent(*c, graphic);
  return TweenHandle(c);
}

TweenHandle Tweener::Value(float from, float to, float duration, std::function<void(float)> setter,
                           GameObject* target) {
  auto c = make<PropertyTween<float>>(target, "Value");
  c->duration = std::max(0.0f, duration);
  c->from = from;
  c->requested = to;
  if (setter) c->set = [setter = std::move(setter)](const float& v) { setter(v); };
  return TweenHandle(c);
}

TweenHandle Tweener::DelayedCall(float delay, std::function<void()> callback, GameObject* target) {
  auto c = timer(target, "DelayedCall", delay, 0);
  c->action = std::move(callback);
  return TweenHandle(c);
}

SequenceHandle Tweener::Sequence(GameObject* target) {
  auto c = make<SequenceTween>(target, "Sequence");
  c->ease = Ease::Linear;
  return SequenceHandle(c);
}

// ---------------------------------------------------------------------------------------------
// Asking and killing

namespace {
int killMatching(const std::function<bool(const TweenCore&)>& match, bool complete) {
  int n = 0;
  for (auto& c : allTweens()) {
    if (c->killed || c->complete) continue;
    if (match(*c)) {
      guarded(*c, [&] { c->kill(complete); });
      ++n;
    } else if (c->isSequence()) {
      guarded(*c, [&] { n += static_cast<SequenceTween&>(*c).killParts(match, complete); });
    }
  }
  prune();
  return n;
}
}  // namespace

int Tweener::Kill(GameObject* target, bool complete) {
  if (!target) return 0;
  return killMatching([target](const TweenCore& c) { return c.isTarget(target); }, complete);
}

int Tweener::Kill(const std::vector<GameObject*>& targets, bool complete) {
  std::vector<const GameObject*> sorted(targets.begin(), targets.end());
  std::sort(sorted.begin(), sorted.end());
  return killMatching(
      [&sorted](const TweenCore& c) {
        return c.hasTarget && std::binary_search(sorted.begin(), sorted.end(), c.target.get());
      },
      complete);
}

int Tweener::KillById(const std::string& id, bool complete) {
  if (id.empty()) return 0;
  return killMatching([&id](const TweenCore& c) { return c.id == id; }, complete);
}

bool Tweener::IsTweening(GameObject* target) {
  if (!target) return false;
  for (auto& c : allTweens()) {
    if (c->killed || c->complete || c->paused || !c->alive()) continue;
    if (c->isTarget(target)) return true;
    if (c->isSequence() && static_cast<SequenceTween&>(*c).animates(target)) return true;
  }
  return false;
}

int Tweener::ActiveCount() {
  int n = 0;
  for (auto& c : allTweens())
    if (!c->killed && !c->complete && c->alive()) ++n;
  return n;
}

double Tweener::IdleFor() {
  Registry& r = registry();
  double idle = INF;
  // A tween made since the last tick takes its first step at the next one, passed over or not,
  // and counts as one that has not started yet.
  for (const auto* list : {&r.active, &r.pending})
    for (auto& c : *list) {
      if (c->killed || c->complete || c->nested || c->paused) continue;
      const double wait = c->started ? 0.0 : c->delay - c->delayElapsed;
      // A look-only tween that calls nothing when it starts plays its start over passed frames too.
      if (!c->started && (c->isSequence() || !c->lookOnly || c->updateActs() || c->startActs())) {
        idle = std::min(idle, wait);
        continue;
      }
      // A playing tween is quiet only while it changes nothing but looks and calls nothing: until
      // its loop ends (when something listens for that) or it ends (when something runs then).
      if (c->isSequence()) {
        const double quiet = c->quietFor();
        if (quiet <= 0) return 0;
        idle = std::min(idle, quiet);
        continue;
      }
      if (!c->lookOnly || c->updateActs()) return 0;
      double d = c->loopDuration();
      if (c->onStepComplete && d > 0)
        idle = std::min(idle, wait + (std::floor(c->elapsed / d + EPS) + 1) * d - c->elapsed);
      if (!c->endless() && c->endActs()) idle = std::min(idle, wait + c->totalDuration() - c->elapsed);
    }
  return std::max(0.0, idle);
}

// ---------------------------------------------------------------------------------------------
// Engine hooks

void Tweener::Tick(float dt) {
  Registry& r = registry();
  double step = std::max(0.0f, dt);
  // A tween made during a frame, before this tick, counts its time from that frame: it shows its
  // start values now and ends when the engine clock has moved on by its duration, just as routines
  // and delayed invokes started in the same frame do. Made between frames (or when the tick is
  // driven by hand), it advances by the whole step.
  bool engineFrame = Engine::Instance() && Time::frameCount() != r.lastTickFrame && dt == Time::deltaTime();
  r.lastTickFrame = Time::frameCount();

  for (auto& c : r.pending)
    if (!c->nested) r.active.push_back(c);
  r.pending.clear();

  // Callbacks may make, kill and clear tweens: what they make waits for the next tick, and what
  // they end stays listed (and is passed by) until the walk is over.
  {
    ++r.ticking;
    struct Walking {
      Registry& r;
      ~Walking() { --r.ticking; }
    } walking{r};
    for (size_t i = 0, n = r.active.size(); i < n; ++i) {
      TweenCore* c = r.active[i].get();
      if (c->killed || c->complete || c->nested) continue;
      if (!c->alive()) {
        c->killed = true;
        continue;
      }
      double d = step;
      if (!c->ticked) {
        c->ticked = true;
        if (engineFrame && c->bornFrame == Time::frameCount()) d = 0;
      }
      guarded(*c, [&] { c->advance(d); });
    }
  }
  prune();
}

void Tweener::BeginPassedOverFrames() {
  LateValues& l = late();
  showLateValues();
  l.on = true;
  // A world move or turn reads its parents' places: under an object some tween places (even
  // one that waits or writes otherwise) it shows every value at once.
  l.placed.clear();
  eachTween([&l](TweenCore& c) {
    if (c.placesTarget && c.hasTarget) l.placed.push_back(c.target.get());
  });
  eachTween([&l](TweenCore& c) {
    c.showsLate = false;
    if (c.killed || c.complete || !c.lookOnly || c.onUpdate || c.isSequence()) return;
    if (c.writes == TweenCore::Writes::Looks || c.writes == TweenCore::Writes::Placement)
      c.showsLate = true;
    else if (c.writes == TweenCore::Writes::PlacementUnderParent)
      c.showsLate = c.hasTarget && !underAny(c.target.get(), l.placed);
  });
}

void Tweener::EndPassedOverFrames() {
  showLateValues();
  late().on = false;
}

void Tweener::Clear() {
  EndPassedOverFrames();
  Registry& r = registry();
  for (auto& c : allTweens()) c->killed = true;
  if (!r.ticking) r.active.clear();  // (else the tick lets them go when it ends)
  r.pending.clear();
  r.lastTickFrame = -1;
}

void Tweener::KillDead() {
  for (auto& c : allTweens())
    if (!c->killed && !c->complete && !c->alive()) c->killed = true;
  prune();
}

}  // namespace eng
