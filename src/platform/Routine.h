// Pausable routines as C++20 coroutines: a routine awaits Seconds(t), NextFrame(), a condition or
// another routine. Routines belong to a component and stop with it.
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

struct Seconds {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
};
struct NextFrame {};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    enum class Wait { None, Seconds, Frame, Until, Child };
    Wait wait = Wait::None;
    double resumeAt = 0;
    int64_t resumeFrame = 0;
    std::function<bool()> until;
    Handle child;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    struct ChildAwaiter {
      bool finished;
      bool await_ready() const noexcept { return finished; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& r);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Runs the routines of one owner: started at once up to their first wait, then resumed by tick().
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Returns an id for stop(); 0 when the routine finished in its first step.
  int start(Routine r);
  void tick();
  void stop(int id);
  void stopAll();
  bool running(int id) const;
  size_t count() const { return entries_.size(); }
  // The earliest engine time a routine here waits for; minus infinity when one waits for a frame
  // or a condition, infinity with none.
  double nextWake() const;
  // Counts runners that went from no routine to one, so the engine knows whom to tick.
  static uint64_t busyCount() { return busyCount_; }

 private:
  struct Entry {
    Routine::Handle handle;
    int id;
    bool stopped = false;
  };
  std::vector<Entry> entries_;
  static inline uint64_t busyCount_ = 0;
  int nextId_ = 1;
  int depth_ = 0;  // > 0 while a routine of this runner is executing
  void sweep();
};

}  // namespace eng
