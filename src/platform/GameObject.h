// Scene objects: a name, a tag, an active flag, a parent and ordered children (later siblings draw
// on top), a rectangle transform and components. A parent owns its children; everything else holds
// weak Ref handles. Destroy takes effect at the end of the frame.
#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace eng {

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // A new object under `parent`; with no parent it goes under the active scene's root canvas.
  static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
  // A copy of an object built from a scene or prefab file (its recorded source), under `parent`
  // (default: the original's parent), placed where the original is.
  static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
  // Marks the object (and its children) for destruction at the end of the frame.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  // Destroys at once; only for objects that no running code is using.
  static void DestroyImmediate(GameObject* object);

  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Ref<GameObject> ref() { return Ref<GameObject>(weak_from_this()); }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroyed() const { return destroyRequested_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* child(int index) const;
  // A descendant by a path of child names ("Panel/Button"); nullptr if there is none.
  GameObject* Find(const std::string& path) const;
  // The first descendant with the name, breadth first.
  GameObject* FindDeep(const std::string& name) const;
  // The root (scene or persistent canvas) this object hangs under.
  GameObject* root();

  // Moves the object under a new parent; with worldPositionStays its window position, rotation and
  // apparent scale are kept.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), true);
    return raw;
  }
  // Attaches a component made elsewhere (the registry); `awake` runs its Awake now if active.
  Component* attach(std::shared_ptr<Component> component, bool awake);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = componentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // The scene-file node this object was built from (for Instantiate); may be null.
  std::shared_ptr<const nlohmann::json> sourceNode;

  // Engine internals.
  // Changes whenever an object or component is added, removed, moved, activated or destroyed
  // (the engine rebuilds its per-frame lists then).
  static uint64_t treeVersion() { return treeVersion_; }
  static void treeChanged() { ++treeVersion_; }
  void addChild(std::shared_ptr<GameObject> child, int index = -1);
  std::shared_ptr<GameObject> removeChild(GameObject* child);
  void awakeComponents();             // Awake (and OnEnable) for components not yet awoken
  void propagateActive(bool nowActive);
  void destroyNow();                  // runs OnDestroy down the tree and detaches

 private:
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collect<T>(out, includeInactive);
  }
  friend class Engine;
  friend class SceneLoader;
  static inline uint64_t treeVersion_ = 0;
  Transform transform_;
  bool active_ = true;
  bool destroyRequested_ = false;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace eng
