// Base of every behaviour attached to a GameObject, with the engine's lifecycle hooks, pausable
// routines and invoke-by-name after a delay.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace eng {

class GameObject;
class Transform;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  // Destroyed (it may still be reached until the end of the frame).
  bool destroyed() const { return destroyed_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // The name the component is registered under (scene files refer to it); empty if unregistered.
  const std::string& typeName() const { return typeName_; }
  // A small number for the component's concrete class, given when it is attached (0 before).
  uint32_t typeNumber() const { return typeNumber_; }

  template <class T>
  T* GetComponent() const;
  template <class T = Component>
  Ref<T> ref() {
    // The cast first, then one shared handle aliased to it (no copies of the handle).
    T* self = dynamic_cast<T*>(this);
    if (!self) return Ref<T>();
    return Ref<T>(std::shared_ptr<T>(shared_from_this(), self));
  }

  // Lifecycle hooks. The engine calls the per-frame ones (Update, FixedUpdate, LateUpdate) only on
  // components that override them: the base versions tell it they are not used, so an override
  // never calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnDestroy() {}
  // True when this component's per-frame hooks would change nothing until something else changes
  // (a timer fires, input arrives, another component acts). A simulated run passes over frames in
  // which every component that uses a per-frame hook says so; the default says no. Meanwhile the
  // fixed steps still run (a fixed step that only counts down, a countdown, is idle until it would
  // do more) and so do tweens that move, turn, scale, colour or fade: hooks that act on what those
  // change are not idle while such tweens run.
  virtual bool IsIdle() { return false; }
  // For an idle component: the real time (Time::unscaledTime) at which its hooks will act again by
  // themselves (a countdown on the real clock shows its next second); the frame that reaches it
  // runs whole. Never, unless it says so.
  virtual double IdleUntilRealTime() { return std::numeric_limits<double>::infinity(); }

  // Routines run their first step at once; they stop when the component is destroyed or its
  // object is deactivated.
  int StartCoroutine(Routine routine);
  void StopCoroutine(int id);
  void StopAllCoroutines();
  bool IsRoutineRunning(int id) const;
  RoutineRunner& routines() { return routines_; }

  // Calls the registered operation `method` (no argument) after `delay` seconds.
  void Invoke(const std::string& method, float delay);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class ComponentRegistry;
  friend class SceneLoader;
  GameObject* gameObject_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // Counts every Awake: the engine starts what woke up during a frame before drawing it.
  static inline unsigned long long awakenings_ = 0;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable did not yet
  bool destroyed_ = false;
  enum : uint8_t { UNUSED_FIXED_UPDATE = 1, UNUSED_UPDATE = 2, UNUSED_LATE_UPDATE = 4 };
  uint8_t unusedHooks_ = 0;
  uint32_t typeNumber_ = 0;
  void markUnused(uint8_t hook);
  void numberType();
  RoutineRunner routines_;
};

// A dynamic_cast of a component, remembered per concrete type: a cast that fails compares type
// names, and layouts, drawing and pointer routing ask the same questions of every object each
// frame. (A class derives from Component once, so within one concrete type the cast is always the
// same shift of the address.) An attached component carries the number of its concrete type, so
// the shift is found by position; one not attached yet is cast afresh.
namespace detail {
// One entry per class number: 0 not worked out yet, 1 not a T, else 2 + 4 x the shift (shifts are
// whole words, small either way).
constexpr uint32_t CAST_TABLE_SIZE = 256;
template <class T>
inline int32_t castShifts[CAST_TABLE_SIZE];
constexpr int32_t CAST_UNKNOWN = 0, CAST_NONE = 1;

template <class T>
[[gnu::noinline]] T* componentAsSlow(Component* c) {
  T* t = dynamic_cast<T*>(c);
  const std::ptrdiff_t shift = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
  const uint32_t n = c->typeNumber();
  if (n != 0 && n < CAST_TABLE_SIZE && shift > -(1 << 28) && shift < (1 << 28))
    castShifts<T>[n] = t ? static_cast<int32_t>(2 + 4 * shift) : CAST_NONE;
  return t;
}
}  // namespace detail

template <class T>
inline T* componentAs(Component* c) {
  if (!c) return nullptr;
  const uint32_t n = c->typeNumber();
  if (n != 0 && n < detail::CAST_TABLE_SIZE) {
    const int32_t e = detail::castShifts<T>[n];
    if (e == detail::CAST_NONE) return nullptr;
    if (e != detail::CAST_UNKNOWN) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (e - 2) / 4);
  }
  return detail::componentAsSlow<T>(c);
}

}  // namespace eng
