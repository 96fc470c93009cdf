// An event with listeners (button clicks, value changes); scene files bind operations to it.
#pragma once
#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  // Returns an id for RemoveListener.
  int AddListener(Listener l) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(l)});
    return id;
  }
  void RemoveListener(int id) { std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    // Copy: a listener may add or remove listeners.
    auto copy = listeners_;
    for (auto& e : copy) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace eng
