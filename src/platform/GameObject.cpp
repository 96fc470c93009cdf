// Object hierarchy, activation and component bookkeeping.
#include "platform/GameObject.h"

#include <deque>
#include <stdexcept>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace eng {

// Keeps the object tree and drives component callbacks from it. Adding or removing a child,
// switching an object on or off, attaching a component and destroying each bump the shared tree
// version. An object counts as active only if its own flag and those of its ancestors are set, so
// SetActive and SetParent call propagateActive just when that combined state may change. The
// awoken_ and enabledCalled_ flags are shared by propagateActive, attach and awakeComponents, so
// one path does not repeat a callback another has made.
GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  if (!parent) parent = Engine::Get().sceneRoot();
  auto o = std::make_shared<GameObject>(name);
  GameObject* raw = o.get();
  parent->addChild(std::move(o));
  return raw;
}

void GameObject::Destroy(GameObject* o) {
  if (o && Engine::Instance()) Engine::Get().queueDestroy(o);
}

void GameObject::Destroy(Component* c) {
  if (c && Engine::Instance()) Engine::Get().queueDestroy(c);
}

void GameObject::DestroyImmediate(GameObject* o) {
  if (!o) return;
  // Callbacks run while the object still hangs in the tree; the parent is read afterwards, and
  // removing the child drops the parent's owning reference.
  o->destroyNow();
  if (GameObject* p = o->parent()) p->removeChild(o);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  // Under an inactive ancestor the flag is only stored: the combined state stays off, so no
  // callbacks run.
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  active_ = active;
  treeChanged();
  if (parentActive) propagateActive(active);
}

void GameObject::propagateActive(bool nowActive) {
  if (nowActive) {
    if (!active_) return;
    // Indexing with a fresh size check, plus an owning copy of the pointer, lets a callback attach
    // components to this object while the loop runs.
    for (size_t i = 0; i < components_.size(); ++i) {
      auto c = components_[i];
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        ++Component::awakenings_;
        c->Awake();
      }
      // Activity is asked again because Awake may have switched the object or an ancestor off.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
    }
    auto kids = children_;
    for (auto& ch : kids) ch->propagateActive(true);
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      auto c = components_[i];
      if (c->enabledCalled_) {
        // Cleared before the call, so a nested deactivation from inside OnDisable does not call it
        // twice.
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      c->routines_.stopAll();
    }
    auto kids = children_;
    for (auto& ch : kids)
      if (ch->active_) ch->propagateActive(false);
  }
}

GameObject* GameObject::child(int i) const {
  return (i >= 0 && i < childCount()) ? children_[i].get() : nullptr;
}

// Each step takes the first child with a matching name and does not backtrack to a later namesake.
// Empty parts are skipped, so "Panel//Button" equals "Panel/Button"; an empty path gives null.
GameObject* GameObject::Find(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const GameObject* next = nullptr;
      for (auto& ch : cur->children_)
        if (ch->name == part && !ch->destroyRequested_) {
          next = ch.get();
          break;
        }
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

// The object itself is not tested. A match marked destroyed is passed over, though its children
// are still searched.
GameObject* GameObject::FindDeep(const std::string& n) const {
  std::deque<const GameObject*> queue(1, this);
  while (!queue.empty()) {
    const GameObject* o = queue.front();
    queue.pop_front();
    for (auto& ch : o->children_) {
      if (ch->name == n && !ch->destroyRequested_) return ch.get();
      queue.push_back(ch.get());
    }
  }
  return nullptr;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// A negative or too large index appends. The caller must already have detached the child from its
// old parent, and no activation callbacks run here.
void GameObject::addChild(std::shared_ptr<GameObject> c, int index) {
  treeChanged();
  c->parent_ = this;
  if (index < 0 || index > childCount())
    children_.push_back(std::move(c));
  else
    children_.insert(children_.begin() + index, std::move(c));
}

std::shared_ptr<GameObject> GameObject::removeChild(GameObject* c) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == c) {
      treeChanged();
      // This reference keeps the object alive through the erase; the caller then decides whether
      // it lives on.
      auto keep = *it;
      children_.erase(it);
      keep->parent_ = nullptr;
      return keep;
    }
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (!newParent) newParent = Engine::Get().sceneRoot();
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Log::Error("cannot make " + name + " a child of its own descendant");
      return;
    }
  // Activity and world placement must be read before detaching, since both depend on the old
  // ancestors.
  bool wasActive = activeInHierarchy();
  Vec3 pos = transform_.position();
  Vec3 scale = transform_.lossyScale();
  float rotZ = transform_.worldRotationZ();
  std::shared_ptr<GameObject> self = parent_ ? parent_->removeChild(this) : shared_from_this();
  newParent->addChild(self);
  if (worldPositionStays) {
    Vec3 ps = newParent->transform().lossyScale();
    // World scale 2 under a parent scaled 4 gives local scale 0.5; a zero parent scale leaves the
    // value undivided.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_.localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    transform_.setWorldRotationZ(rotZ);
    transform_.setPosition(pos);
  }
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) propagateActive(nowActive);
}

int GameObject::siblingIndex() const {
  if (!parent_) return 0;
  for (int i = 0; i < parent_->childCount(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return 0;
}

// The index counts places after removal: in A, B, C, moving A to 2 gives B, C, A. SetAsLastSibling
// passes 3 there, which is clamped to 2.
void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  GameObject* p = parent_;
  auto self = p->removeChild(this);
  index = std::clamp(index, 0, p->childCount());
  p->addChild(self, index);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

Component* GameObject::attach(std::shared_ptr<Component> c, bool awake) {
  treeChanged();
  c->gameObject_ = this;
  c->numberType();
  if (c->typeName_.empty())
    if (auto* info = ComponentRegistry::FindByType(typeid(*c))) ComponentRegistry::NameComponent(*c, info->name);
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Otherwise Awake waits for awakeComponents or a later activation.
  if (awake && activeInHierarchy()) {
    raw->awoken_ = true;
    ++Component::awakenings_;
    raw->Awake();
    if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
    }
  }
  return raw;
}

// Two passes: this object's components get Awake before any gets OnEnable here, and children
// follow. An exception is logged and the rest continue; since the flag is set first, a failed
// Awake is not retried.
void GameObject::awakeComponents() {
  if (!activeInHierarchy()) return;
  for (size_t i = 0; i < components_.size(); ++i) {
    auto c = components_[i];
    if (c->destroyed_ || c->awoken_) continue;
    c->awoken_ = true;
    ++Component::awakenings_;
    try {
      c->Awake();
    } catch (const std::exception& e) {
      Log::Error(c->typeName() + ".Awake: " + e.what());
    }
  }
  for (size_t i = 0; i < components_.size(); ++i) {
    auto c = components_[i];
    if (c->destroyed_ || !c->enabled_ || c->enabledCalled_ || !activeInHierarchy()) continue;
    c->enabledCalled_ = true;
    try {
      c->OnEnable();
    } catch (const std::exception& e) {
      Log::Error(c->typeName() + ".OnEnable: " + e.what());
    }
  }
  auto kids = children_;
  for (auto& ch : kids) ch->awakeComponents();
}

void GameObject::destroyNow() {
  treeChanged();
  destroyRequested_ = true;
  auto comps = components_;
  for (auto& c : comps) {
    if (c->destroyed_) continue;
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      try {
        c->OnDisable();
      } catch (const std::exception& e) {
        Log::Error(c->typeName() + ".OnDisable: " + e.what());
      }
    }
    // Set between the callbacks: GetComponent still finds the component during OnDisable but no
    // longer during OnDestroy.
    c->destroyed_ = true;
    c->routines_.stopAll();
    if (Engine* e = Engine::Instance()) e->cancelInvokes(c.get());
    try {
      c->OnDestroy();
    } catch (const std::exception& e) {
      Log::Error(c->typeName() + ".OnDestroy: " + e.what());
    }
  }
  auto kids = children_;
  for (auto& ch : kids) ch->destroyNow();
}

}  // namespace eng
