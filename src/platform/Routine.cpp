// Coroutine promise and the per-owner scheduler that resumes routines on the engine clock.
#include "platform/Routine.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/Log.h"
#include "platform/Time.h"

namespace eng {

// Rethrows to learn the error's type, then swallows it. The routine then counts as done, and one
// awaiting it carries on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine stopped by an error: ") + e.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown error");
  }
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
  wait = Wait::Seconds;
  resumeAt = Time::time() + s.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  // At least the next frame, so another tick within this one does not resume it.
  resumeFrame = Time::frameCount() + 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Until;
  until = std::move(w.condition);
  return {};
}

// Runs the child at once to its first wait. An empty or already finished child lets the parent go
// on without suspending; otherwise the parent's promise keeps the handle, which advance or
// destroyChain must destroy.
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
  Handle h = r.release();
  if (!h) return {true};
  h.resume();
  if (h.done()) {
    h.destroy();
    return {true};
  }
  child = h;
  wait = Wait::Child;
  return {false};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

namespace {
void destroyChain(Routine::Handle h) {
  while (h) {
    // Read first, because the child's handle lives in the frame destroyed next.
    Routine::Handle c = h.promise().child;
    h.destroy();
    h = c;
  }
}

bool ready(Routine::promise_type& p) {
  using W = Routine::promise_type::Wait;
  switch (p.wait) {
    case W::None: return true;
    // The small margin absorbs rounding in the sum, which could otherwise cost an extra tick.
    case W::Seconds: return Time::time() + 1e-9 >= p.resumeAt;
    case W::Frame: return Time::frameCount() >= p.resumeFrame;
    case W::Until: return !p.until || p.until();
    case W::Child: return false;
  }
  return true;
}

// Advances a routine (and the routine it awaits); true once it has finished.
bool advance(Routine::Handle h) {
  auto& p = h.promise();
  // The innermost routine moves first; when it finishes, its parent resumes in the same tick.
  if (p.wait == Routine::promise_type::Wait::Child) {
    if (!advance(p.child)) return false;
    p.child.destroy();
    p.child = {};
  } else if (!ready(p)) {
    return false;
  }
  // Cleared before resuming, since the body sets its next wait while it runs.
  p.wait = Routine::promise_type::Wait::None;
  p.until = nullptr;
  h.resume();
  return h.done();
}
}  // namespace

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_) destroyChain(e.handle);
}

int RoutineRunner::start(Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  // While depth_ is raised, stops requested by the routine only mark entries, and sweep leaves
  // every frame alone.
  ++depth_;
  h.resume();
  --depth_;
  if (h.done()) {
    h.destroy();
    return 0;
  }
  int id = nextId_++;
  if (entries_.empty()) ++busyCount_;
  entries_.push_back({h, id});
  return id;
}

void RoutineRunner::tick() {
  ++depth_;
  // Routines started during this tick are appended beyond n and wait for the next one. Indexing is
  // needed because such an append can reallocate entries_.
  size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    if (entries_[i].stopped) continue;
    Routine::Handle h = entries_[i].handle;
    bool finished = advance(h);
    if (finished && !entries_[i].stopped) entries_[i].stopped = true;
  }
  --depth_;
  sweep();
}

double RoutineRunner::nextWake() const {
  using W = Routine::promise_type::Wait;
  double wake = std::numeric_limits<double>::infinity();
  for (auto& e : entries_) {
    if (e.stopped) continue;
    Routine::Handle h = e.handle;
    while (h.promise().wait == W::Child) h = h.promise().child;
    if (h.promise().wait != W::Seconds) return -std::numeric_limits<double>::infinity();
    wake = std::min(wake, h.promise().resumeAt);
  }
  return wake;
}

void RoutineRunner::stop(int id) {
  // A routine that stops itself runs on to its next wait; its frame is destroyed once the tick
  // ends.
  for (auto& e : entries_)
    if (e.id == id) e.stopped = true;
  sweep();
}

void RoutineRunner::stopAll() {
  for (auto& e : entries_) e.stopped = true;
  sweep();
}

bool RoutineRunner::running(int id) const {
  for (auto& e : entries_)
    if (e.id == id) return !e.stopped;
  return false;
}

void RoutineRunner::sweep() {
  if (depth_ > 0) return;  // never destroy a coroutine frame that is executing
  // Survivors keep their order, so routines are ticked in the order they were started.
  std::vector<Entry> keep;
  for (auto& e : entries_) {
    if (e.stopped)
      destroyChain(e.handle);
    else
      keep.push_back(e);
  }
  entries_.swap(keep);
}

}  // namespace eng
