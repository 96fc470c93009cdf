// Weak handles to engine objects and components: they read as empty once the object is gone,
// so nothing keeps a dangling pointer to something it does not own. Reading one only checks that
// its object is still there (no reference is taken: objects live and die on the game's thread).
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& p) : p_(p), raw_(p.get()) {}
  Ref(const std::weak_ptr<T>& p) : p_(p), raw_(p.lock().get()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : p_(o.weak()), raw_(o.get()) {}

  T* get() const { return p_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return !p_.expired(); }
  bool alive() const { return !p_.expired(); }
  void reset() {
    p_.reset();
    raw_ = nullptr;
  }

  template <class U>
  Ref<U> as() const {
    return Ref<U>(std::weak_ptr<U>(std::dynamic_pointer_cast<U>(p_.lock())));
  }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return !alive(); }
  bool operator==(const T* o) const { return get() == o; }
  const std::weak_ptr<T>& weak() const { return p_; }
  std::shared_ptr<T> lock() const { return p_.lock(); }

 private:
  std::weak_ptr<T> p_;
  T* raw_ = nullptr;  // what p_ points at, read only while p_ has not expired
};

}  // namespace eng
