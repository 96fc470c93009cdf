// Component helpers: enabling, routines and delayed invokes.
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace eng {

Component::~Component() { Engine::componentFreed(); }

void Component::Update() { markUnused(UNUSED_UPDATE); }
void Component::FixedUpdate() { markUnused(UNUSED_FIXED_UPDATE); }
void Component::LateUpdate() { markUnused(UNUSED_LATE_UPDATE); }

void Component::markUnused(uint8_t hook) {
  // The bits add up: a class overriding only FixedUpdate ends with 2 | 4 = 6.
  unusedHooks_ |= hook;
  Engine::hooksChanged();
}

// Needs the finished object: inside a base constructor typeid would name the base class. The size
// is read before the insertion, so the first class gets 1, the second 2, and 0 stays free for "not
// numbered"; a class already in the map keeps its number.
void Component::numberType() {
  if (typeNumber_) return;
  static std::unordered_map<const std::type_info*, uint32_t> numbers;
  auto it = numbers.try_emplace(&typeid(*this), static_cast<uint32_t>(numbers.size() + 1)).first;
  typeNumber_ = it->second;
}

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  // Stored before the checks below, so a component that is inactive or not yet awake still
  // remembers the setting.
  enabled_ = enabled;
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_ || destroyed_) return;
  if (enabled && !enabledCalled_) {
    // Set before the hook runs, so an OnEnable that calls SetEnabled(false) still gets its
    // matching OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

int Component::StartCoroutine(Routine routine) {
  // 0 means that nothing was started.
  if (destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) return 0;
  return routines_.start(std::move(routine));
}

void Component::StopCoroutine(int id) { routines_.stop(id); }
void Component::StopAllCoroutines() { routines_.stopAll(); }
bool Component::IsRoutineRunning(int id) const { return routines_.running(id); }

void Component::Invoke(const std::string& method, float delay) {
  // ref() needs a component already owned by a shared_ptr; otherwise shared_from_this throws.
  Engine::Get().scheduleInvoke(ref(), method, delay);
}
void Component::CancelInvoke() { Engine::Get().cancelInvokes(this); }
void Component::CancelInvoke(const std::string& method) { Engine::Get().cancelInvokes(this, method); }
bool Component::IsInvoking(const std::string& method) const { return Engine::Get().isInvoking(this, method); }

}  // namespace eng
