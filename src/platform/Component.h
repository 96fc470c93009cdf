// Base of every behaviour attached to a GameObject, with the engine's lifecycle hooks, pausable
// routines and invoke-by-name after a delay.
#pragma once
#include <memory>
#include <string>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace eng {

class GameObject;
class Transform;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // The name the component is registered under (scene files refer to it); empty if unregistered.
  const std::string& typeName() const { return typeName_; }

  template <class T>
  T* GetComponent() const;
  template <class T = Component>
  Ref<T> ref() {
    return Ref<T>(std::weak_ptr<T>(std::dynamic_pointer_cast<T>(shared_from_this())));
  }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnDestroy() {}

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
  RoutineRunner routines_;
};

}  // namespace eng
