// The engine's tweening facility: animates positions, scales, rotations, fades, colours and plain
// values over time with easing, delays, loops and callbacks; sequences, delayed calls, and
// cancelling or asking about an object's animations. Timing rules are in docs/tweening.md.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"

namespace eng {

class GameObject;
class Graphic;
class TweenCore;
class SequenceTween;

enum class LoopType {
  Restart,      // every loop starts again from the start value
  Yoyo,         // every other loop plays backwards (ping-pong)
  Incremental,  // every loop continues from where the previous one ended
};

enum class RotateMode {
  Fast,           // the shortest way to the given angles (each axis turns at most 180 degrees)
  FastBeyond360,  // to exactly the given angles, so 720 from 0 is two full turns
  LocalAxisAdd,   // by the given angles, added to the angles the tween starts from
};

// A weak handle to one tween or sequence. It never keeps the tween alive: once the tween has
// finished or was killed every call on it does nothing and the queries read false or 0.
// Setters return the handle so that they chain.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Not killed and not complete (a tween waiting out its delay is active).
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }
  // Seconds played since the start delay ended; with includeLoops false, within the current loop.
  float Elapsed(bool includeLoops = true) const;
  // One loop's length, or all loops' (infinity for endless loops); the delay is not counted.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  // Seconds since it was made, its start delay included.
  double Position() const;
  // Plays a tween that has not run yet on to `position` seconds from its making, at once and with
  // its callbacks, and from the next tick on as if it had been playing all along (a saved game's
  // animations and delayed calls taken up again).
  TweenHandle& Goto(double position);

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // loops: how many times it plays in all (1 = once); -1 loops forever.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is taken as an offset from the value the tween starts from.
  TweenHandle& SetRelative(bool relative = true);
  TweenHandle& SetId(std::string id);
  // Ties the tween to an object: it ends silently when the object goes, and Kill(target) stops it.
  TweenHandle& SetTarget(GameObject* target);
  // What the tween sets changes only how things are drawn (a tint through the game's own setter),
  // as moves, turns, scales, colours and fades do: a simulated run plays it on over the frames it
  // passes.
  TweenHandle& SetLooksOnly();

  // Once, when the delay has passed and the tween first plays.
  TweenHandle& OnStart(std::function<void()> callback);
  // After every step that changed the value.
  TweenHandle& OnUpdate(std::function<void()> callback);
  // The same, for a callback that only acts on what the game itself changes (input, per-frame
  // hooks, routines, delayed calls: a card put back into play): a simulated run may pass over the
  // frames in which none of those run while the tween plays.
  TweenHandle& OnUpdateWatch(std::function<void()> callback);
  // At the end of every loop.
  TweenHandle& OnStepComplete(std::function<void()> callback);
  // Once, at the very end; never for endless loops unless killed with complete.
  TweenHandle& OnComplete(std::function<void()> callback);

  // Stops the tween. With complete it first jumps to its end value and runs OnComplete.
  void Kill(bool complete = false);
  void Pause();
  void Play();

 protected:
  explicit TweenHandle(std::weak_ptr<TweenCore> core) : core_(std::move(core)) {}
  std::weak_ptr<TweenCore> core_;
  friend class Tweener;
  friend class SequenceHandle;
};

// A timeline of tweens and callbacks played as one animation. Tweens added to a sequence are
// driven by it (and must not have played on their own yet). Sequences can be nested.
class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;

  // At the end of the timeline.
  SequenceHandle& Append(const TweenHandle& tween);
  // At the same time as the previously appended or inserted tween.
  SequenceHandle& Join(const TweenHandle& tween);
  SequenceHandle& Insert(float atTime, const TweenHandle& tween);
  SequenceHandle& AppendInterval(float seconds);
  // Moves everything already in the timeline later by `seconds`.
  SequenceHandle& PrependInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> callback);
  SequenceHandle& InsertCallback(float atTime, std::function<void()> callback);

  SequenceHandle& SetEase(Ease ease) { TweenHandle::SetEase(ease); return *this; }
  SequenceHandle& SetDelay(float seconds) { TweenHandle::SetDelay(seconds); return *this; }
  SequenceHandle& SetLoops(int loops, LoopType type = LoopType::Restart) {
    TweenHandle::SetLoops(loops, type);
    return *this;
  }
  SequenceHandle& SetId(std::string id) { TweenHandle::SetId(std::move(id)); return *this; }
  SequenceHandle& SetTarget(GameObject* target) { TweenHandle::SetTarget(target); return *this; }
  SequenceHandle& OnStart(std::function<void()> f) { TweenHandle::OnStart(std::move(f)); return *this; }
  SequenceHandle& OnUpdate(std::function<void()> f) { TweenHandle::OnUpdate(std::move(f)); return *this; }
  SequenceHandle& OnUpdateWatch(std::function<void()> f) {
    TweenHandle::OnUpdateWatch(std::move(f));
    return *this;
  }
  SequenceHandle& OnStepComplete(std::function<void()> f) {
    TweenHandle::OnStepComplete(std::move(f));
    return *this;
  }
  SequenceHandle& OnComplete(std::function<void()> f) { TweenHandle::OnComplete(std::move(f)); return *this; }

 private:
  explicit SequenceHandle(std::weak_ptr<TweenCore> core) : TweenHandle(std::move(core)) {}
  SequenceHandle& add(double atTime, const TweenHandle& tween, bool setsJoinPoint);
  std::shared_ptr<SequenceTween> sequence() const;
  friend class Tweener;
};

class Tweener {
 public:
  // Start values are read when a tween starts playing (after its delay), so tweens queued one
  // after another on the same object continue from where the previous one ended.
  static TweenHandle Move(GameObject* object, Vec3 to, float duration);  // world position, pixels
  static TweenHandle MoveX(GameObject* object, float x, float duration);
  static TweenHandle MoveY(GameObject* object, float y, float duration);
  static TweenHandle LocalMove(GameObject* object, Vec3 to, float duration);
  static TweenHandle AnchorPos(GameObject* object, Vec2 to, float duration);
  static TweenHandle Scale(GameObject* object, Vec3 to, float duration);
  static TweenHandle Scale(GameObject* object, float to, float duration);  // all three axes
  // Euler angles in degrees; z is the world rotation about the screen axis, x and y are local.
  static TweenHandle Rotate(GameObject* object, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
  static TweenHandle LocalRotate(GameObject* object, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
  // Alpha of the object's CanvasGroup if it has one, else of its Graphic.
  static TweenHandle Fade(GameObject* object, float to, float duration);
  static TweenHandle FadeGraphic(Graphic* graphic, float to, float duration);
  // A graphic's whole colour, alpha included.
  static TweenHandle ColorTo(Graphic* graphic, Color to, float duration);
  // A plain number from `from` to `to`, handed to `setter` at every step. With a target it ends
  // with that object and is stopped by Kill(target).
  static TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter,
                           GameObject* target = nullptr);
  // Runs `callback` after `delay` seconds (as the tween's completion).
  static TweenHandle DelayedCall(float delay, std::function<void()> callback, GameObject* target = nullptr);
  static SequenceHandle Sequence(GameObject* target = nullptr);

  // Stops every tween and sequence of the object, and the object's tweens inside other sequences
  // (those sequences go on without them). Returns how many were stopped.
  static int Kill(GameObject* target, bool complete = false);
  // The same for several objects at once, in one pass over the tweens.
  static int Kill(const std::vector<GameObject*>& targets, bool complete = false);
  static int KillById(const std::string& id, bool complete = false);
  // Whether the object has a tween that is playing or waiting out its delay, on its own or as a
  // part of a sequence that has not played yet in the current loop.
  static bool IsTweening(GameObject* target);
  // Tweens and sequences running on their own (not counting those inside sequences).
  static int ActiveCount();
  // Seconds until some tween does something a per-frame hook or a rule could notice: 0 while one
  // calls back every frame (a value tween, a sequence) or has just been made; else the shortest
  // time until a start delay ends, a watched loop ends or a tween ends (moves, turns, scales,
  // colours and fades play on meanwhile); infinity with none.
  static double IdleFor();

  // Engine hooks: advance every tween by the frame time (once per frame, after routines); drop
  // everything; drop the tweens of objects that are gone.
  static void Tick(float dt);
  static void Clear();
  static void KillDead();
  // Between these, the engine passes over frames: a look-only tween that only writes the value it
  // animates shows it when something could see it (a tween taking its start values, one that
  // writes otherwise, a callback, a tween made) and at the end, each value as showing every step
  // would leave it. A watching update callback and an idle component's fixed step may run
  // meanwhile: they must not read what tweens animate.
  static void BeginPassedOverFrames();
  static void EndPassedOverFrames();
};

}  // namespace eng
