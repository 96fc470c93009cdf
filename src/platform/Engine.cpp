// The main loop and the engine's object bookkeeping.
#include "platform/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "platform/Application.h"
#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/EventSystem.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Tweener.h"

namespace eng {
namespace {
Engine* g_instance = nullptr;
}

double Time::realtimeSinceStartup() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Time::setTimeScale(float scale) {
  if (!(scale > 0)) scale = 1;  // also NaN
  timeScale_ = std::clamp(scale, MIN_TIME_SCALE, MAX_TIME_SCALE);
}

Engine* Engine::Instance() { return g_instance; }
Engine& Engine::Get() {
  if (!g_instance) throw std::runtime_error("no engine is running");
  return *g_instance;
}

Engine::Engine(const EngineConfig& config)
    : config_(config), width_(config.width), height_(config.height), targetFrameRate_(config.targetFrameRate) {
  if (g_instance) throw std::runtime_error("only one engine may run at a time");
  g_instance = this;
  Time::time_ = 0;
  Time::deltaTime_ = 0;
  Time::unscaledTime_ = 0;
  Time::unscaledDeltaTime_ = 0;
  Time::timeScale_ = 1;
  Time::frameCount_ = 0;
  Time::fixedSteps_ = 0;
  Input::Reset();

  Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER;
  if (config.video && !config.headless) flags |= SDL_INIT_VIDEO;
  if (SDL_Init(flags) != 0) {
    Log::Error(std::string("SDL could not start: ") + SDL_GetError());
    return;
  }
  if (config.video) {
    if (config.headless) {
      renderer_ = Renderer::CreateSoftware(width_, height_);
    } else {
      SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
      window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                                 height_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (!window_) {
        Log::Error(std::string("the window could not be opened: ") + SDL_GetError());
        return;
      }
      renderer_ = Renderer::CreateForWindow(window_);
    }
    if (!renderer_) return;
    // In a window, large pictures are rasterised on a worker while a raster already made stands
    // in; headless runs make each when asked, frame for frame the same on every run.
    if (!config.headless) renderer_->rasteriseAside(true);
  }
  sceneRoot_ = makeRoot("Canvas");
  persistentRoot_ = makeRoot("DontDestroyOnLoad");
  ok_ = true;
}

Engine::~Engine() {
  Tweener::Clear();
  SceneManager::Reset();
  EventSystem::Reset();
  if (sceneRoot_) sceneRoot_->destroyNow();
  if (persistentRoot_) persistentRoot_->destroyNow();
  sceneRoot_.reset();
  persistentRoot_.reset();
  retiredRoots_.clear();
  Resources::ClearCaches();
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  g_instance = nullptr;
}

std::shared_ptr<GameObject> Engine::makeRoot(const std::string& name) const {
  auto root = std::make_shared<GameObject>(name);
  layoutRoot(root.get());
  return root;
}

float Engine::canvasScale() const {
  return std::min(width_ / REFERENCE_WIDTH, height_ / REFERENCE_HEIGHT);
}

void Engine::layoutRoot(GameObject* root) const {
  // The root canvas covers the window; its children are laid out in reference units.
  float s = canvasScale();
  Transform& t = root->transform();
  t.anchorMin = t.anchorMax = t.pivot = {0, 0};
  t.anchoredPosition = {0, 0};
  t.sizeDelta = {width_ / s, height_ / s};
  t.localScale = {s, s, 1};
}

void Engine::resize(int w, int h) {
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  layoutRoot(sceneRoot_.get());
  layoutRoot(persistentRoot_.get());
  if (renderer_) renderer_->resize(width_, height_);
}

void Engine::replaceSceneRoot(std::shared_ptr<GameObject> root) {
  layoutRoot(root.get());
  std::shared_ptr<GameObject> old = sceneRoot_;
  sceneRoot_ = std::move(root);
  GameObject::treeChanged();
  Tweener::KillDead();
  if (old) {
    old->destroyNow();
    retiredRoots_.push_back(old);  // released at the end of the frame
  }
}

void Engine::setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

double Engine::NextFrameDue(double lastDue, double now, double frameSeconds) {
  return std::max(lastDue + frameSeconds, now - frameSeconds);
}

void Engine::collect(GameObject* o, std::vector<Entry>& out) const {
  if (!o || !o->activeSelf() || o->destroyed()) return;
  for (auto& c : o->components_) out.push_back({c.get(), c, out.size()});
  for (auto& ch : o->children_) collect(ch.get(), out);
}

void Engine::refreshLists() {
  FrameLists& L = lists_;
  bool rebuilt = false;
  if (L.treeVersion != GameObject::treeVersion()) {
    L.treeVersion = GameObject::treeVersion();
    L.all.clear();
    collect(sceneRoot_.get(), L.all);
    collect(persistentRoot_.get(), L.all);
    L.pending.clear();
    for (auto& e : L.all)
      if (!e.raw->started_) L.pending.push_back(listed(e));
    rebuilt = true;
  }
  if (rebuilt || hooksChanged_) {
    hooksChanged_ = false;
    L.fixed.clear();
    L.update.clear();
    L.late.clear();
    for (auto& e : L.all) {
      uint8_t unused = e.raw->unusedHooks_;
      if (!(unused & Component::UNUSED_FIXED_UPDATE)) L.fixed.push_back(listed(e));
      if (!(unused & Component::UNUSED_UPDATE)) L.update.push_back(listed(e));
      if (!(unused & Component::UNUSED_LATE_UPDATE)) L.late.push_back(listed(e));
    }
  }
  if (rebuilt) L.routineBusy = ~0ull;
  refreshRoutineList();
}

void Engine::refreshRoutineList() {
  FrameLists& L = lists_;
  if (L.routineBusy == RoutineRunner::busyCount()) return;
  L.routineBusy = RoutineRunner::busyCount();
  L.routines.clear();
  for (auto& e : L.all)
    if (!e.weak.expired() && !e.raw->destroyed_ && e.raw->routines_.count() > 0) L.routines.push_back(listed(e));
}

void Engine::tickRoutines() {
  // In tree order over every component that has routines, also those that got their first one
  // from a routine earlier in this pass.
  refreshRoutineList();
  const uint64_t freedBefore = freedComponents_;
  size_t next = 0;  // the first place in `all` not yet visited
  for (size_t i = 0; i < lists_.routines.size(); ++i) {
    const Entry& e = lists_.routines[i];
    if (e.order < next) continue;
    next = e.order + 1;
    Component* c = e.raw;
    std::shared_ptr<Component> hold;
    if (freedComponents_ != freedBefore) {
      hold = weakOf(e).lock();
      c = hold.get();
    }
    if (c && !c->destroyed_ && c->enabled_ && c->gameObject_ && c->gameObject_->activeInHierarchy()) {
      try {
        c->routines_.tick();
      } catch (const std::exception& ex) {
        Log::Error(c->typeName_ + ".routine: " + ex.what());
      }
    }
    if (lists_.routineBusy != RoutineRunner::busyCount()) {
      refreshRoutineList();
      i = static_cast<size_t>(-1);  // start over; entries before `next` are skipped
    }
  }
}

template <class F>
void Engine::each(const std::vector<Entry>& list, const char* hook, F f) {
  // Components are freed only by an immediate destruction or a scene swap; until one is, the raw
  // pointers of this frame's lists are good.
  const uint64_t freedBefore = freedComponents_;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i].raw;
    std::shared_ptr<Component> hold;
    if (freedComponents_ != freedBefore) {
      hold = weakOf(list[i]).lock();
      c = hold.get();
    }
    if (!c || c->destroyed_ || !c->enabled_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) continue;
    try {
      f(*c);
    } catch (const std::exception& e) {
      Log::Error(c->typeName_ + "." + hook + ": " + e.what());
    }
  }
}

void Engine::startPending() {
  if (lists_.pending.empty()) return;
  each(lists_.pending, "Start", [](Component& c) {
    if (c.started_ || !c.awoken_) return;
    c.started_ = true;
    c.Start();
  });
  std::erase_if(lists_.pending, [this](const Entry& e) {
    auto c = weakOf(e).lock();
    return !c || c->started_ || c->destroyed_;
  });
}

// What woke up during the frame (a scene that became active, a popup opened) is started and laid
// out before the frame is drawn, so no frame shows it half made: blank labels, layouts not yet
// applied, a start-up cover still up. Starts can wake more objects, hence the few rounds.
void Engine::startBeforeDrawing() {
  constexpr int ROUNDS = 4;
  for (int round = 0; round < ROUNDS && Component::awakenings_ != awakeningsStarted_; ++round) {
    awakeningsStarted_ = Component::awakenings_;
    refreshLists();
    std::vector<Entry> fresh;
    each(lists_.pending, "Start", [&fresh](Component& c) {
      if (c.started_ || !c.awoken_) return;
      c.started_ = true;
      c.Start();
      fresh.push_back({&c, c.weak_from_this()});
    });
    each(fresh, "LateUpdate", [](Component& c) { c.LateUpdate(); });
  }
}

void Engine::setFocus(bool focused) {
  std::vector<Entry> list;
  collect(sceneRoot_.get(), list);
  collect(persistentRoot_.get(), list);
  each(list, "OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::pollEvents() {
  if (Application::stopSignal()) quit_ = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = e.window.data1, h = e.window.data2;
          if (window_ && renderer_) renderer_->outputSize(w, h);
          resize(w, h);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          setFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          setFocus(false);
        }
        break;
      default: {
        int w = width_, h = height_;
        // Mouse coordinates come in window points; scale them to drawing pixels.
        SDL_Event scaled = e;
        if (window_ && renderer_) {
          int ww = 0, wh = 0;
          SDL_GetWindowSize(window_, &ww, &wh);
          if (ww > 0 && wh > 0 && (ww != w || wh != h)) {
            float sx = static_cast<float>(w) / ww, sy = static_cast<float>(h) / wh;
            if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
              scaled.button.x = static_cast<int>(e.button.x * sx);
              scaled.button.y = static_cast<int>(e.button.y * sy);
            } else if (e.type == SDL_MOUSEMOTION) {
              scaled.motion.x = static_cast<int>(e.motion.x * sx);
              scaled.motion.y = static_cast<int>(e.motion.y * sy);
            }
          }
        }
        Input::HandleEvent(scaled, h);
        break;
      }
    }
  }
}

double Engine::frameDelta() {
  double now = Time::realtimeSinceStartup();
  if (firstFrame_) {
    firstFrame_ = false;
    lastCounter_ = now;
    return 1.0 / targetFrameRate_;
  }
  double dt = now - lastCounter_;
  lastCounter_ = now;
  return std::min(dt, 0.1);  // a long stall (a dragged window) is not replayed as one huge step
}

void Engine::advanceClocks() {
  // The game clock runs timeScale times as fast as the real one. A headless run keeps its game step
  // at one frame interval and lets its simulated real clock run slower instead, so a match played
  // faster goes through the very same steps in the same order; a window measures the real time.
  double scale = Time::timeScale_;
  double game, real;
  if (config_.headless) {
    game = 1.0 / targetFrameRate_;
    real = game / scale;
  } else {
    real = frameDelta();
    game = real * scale;
  }
  Time::frameCount_ += 1;
  Time::deltaTime_ = static_cast<float>(game);
  Time::time_ += game;
  Time::unscaledDeltaTime_ = static_cast<float>(real);
  Time::unscaledTime_ += real;
}

void Engine::skipIdleFramesUntil(double notBeyond) {
  skipIdle_ = true;
  skipNotBeyond_ = notBeyond;
}

bool Engine::idle(const std::vector<Entry>& list, double* realDue) const {
  for (const Entry& e : list) {
    if (weakOf(e).expired()) continue;
    Component* c = e.raw;
    if (c->destroyed_ || !c->enabled_ || !c->started_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy())
      continue;
    if (!c->IsIdle()) return false;
    if (realDue) *realDue = std::min(*realDue, c->IdleUntilRealTime());
  }
  return true;
}

bool Engine::skipIdleFrames() {
  if (!Input::Quiet() || SceneManager::Loading() || EventSystem::keyboardFocus()) return false;
  if (!destroyObjects_.empty() || !destroyComponents_.empty() || !retiredRoots_.empty()) return false;
  refreshLists();
  if (!lists_.pending.empty()) return false;
  // When the next thing is due: a routine's wait, a delayed invoke, a tween's start or end.
  double due = skipNotBeyond_;
  for (const Entry& e : lists_.routines) {
    if (weakOf(e).expired()) continue;
    Component* c = e.raw;
    if (c->destroyed_ || !c->enabled_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) continue;
    due = std::min(due, c->routines_.nextWake());
  }
  for (auto& p : invokes_) due = std::min(due, p.due);
  due = std::min(due, Time::time_ + Tweener::IdleFor());
  // A frame is passed over only when it ends well before anything is due; the frame that reaches
  // it runs in full. The margin is far above the rounding of the clocks and far below a frame.
  constexpr double MARGIN = 1e-4;
  const double step = 1.0 / targetFrameRate_, realStep = step / Time::timeScale_;
  auto gameTimeLeft = [&] { return Time::time_ + step + MARGIN < due && !quit_; };
  // With the next frame due anyway, whether the components are idle (layouts comparing their
  // signatures, buttons their looks) does not matter.
  if (!gameTimeLeft()) return false;
  // The real time at which an idle component acts again by itself.
  double realDue = std::numeric_limits<double>::infinity();
  if (!idle(lists_.fixed, &realDue) || !idle(lists_.update, &realDue) || !idle(lists_.late, &realDue)) return false;
  auto realTimeLeft = [&] { return Time::unscaledTime_ + realStep + MARGIN < realDue; };
  if (!realTimeLeft()) return false;
  // Tween values are shown when something could see them, and at the latest when this ends.
  struct ShowLate {
    ShowLate() { Tweener::BeginPassedOverFrames(); }
    ~ShowLate() { Tweener::EndPassedOverFrames(); }
  } showLate;
  while (gameTimeLeft() && realTimeLeft()) {
    advanceClocks();
    Input::BeginFrame();  // the last frame's presses and releases are over
    // The fixed steps run: idle ones only count (a countdown). Before a step that would do more,
    // this frame goes on as a whole one.
    int64_t stepsDue = static_cast<int64_t>(std::floor(Time::unscaledTime_ * Time::FIXED_STEPS_PER_SECOND + 1e-6));
    while (Time::fixedSteps_ < stepsDue) {
      if (!idle(lists_.fixed)) return true;
      ++Time::fixedSteps_;
      each(lists_.fixed, "FixedUpdate", [](Component& c) {
        if (c.started_) c.FixedUpdate();
      });
    }
    Tweener::Tick(Time::deltaTime_);  // moves, turns and fades play on
    ++framesSkipped_;
  }
  return false;
}

void Engine::runFixedSteps() {
  // As many as the real time calls for, so that 50 happen per second whatever the frame rate (and
  // whatever the time scale: the turn countdown keeps real seconds). Counting from the time itself
  // (not accumulating) keeps long runs exact.
  int64_t due = static_cast<int64_t>(std::floor(Time::unscaledTime_ * Time::FIXED_STEPS_PER_SECOND + 1e-6));
  while (Time::fixedSteps_ < due) {
    ++Time::fixedSteps_;
    each(lists_.fixed, "FixedUpdate", [](Component& c) {
      if (c.started_) c.FixedUpdate();
    });
  }
}

void Engine::Frame(bool draw) {
  // A simulated run passes over idle frames; when one of them turns out to need more than its
  // fixed steps, it goes on from here as a whole frame (its clocks are set, its input begun).
  bool begun = skipIdle_ && config_.headless && !draw && !onFrameEnd && skipIdleFrames();
  if (!begun) {
    advanceClocks();
    // Injected input (scripts, tests) is applied here, then the window's events are read.
    Input::BeginFrame();
  }
  double dt = Time::deltaTime_;
  pollEvents();

  refreshLists();
  startPending();

  runFixedSteps();

  EventSystem::Process();

  // Components created by the fixed steps or by input start before their first Update.
  refreshLists();
  startPending();
  // The lists stay as they are for the rest of the frame: what this frame creates starts in the
  // next one. Only routines started meanwhile on components already here join in.
  each(lists_.update, "Update", [](Component& c) {
    if (c.started_) c.Update();
  });
  tickRoutines();
  runInvokes();
  Tweener::Tick(static_cast<float>(dt));
  each(lists_.late, "LateUpdate", [](Component& c) {
    if (c.started_) c.LateUpdate();
  });

  SceneManager::Tick();
  startBeforeDrawing();
  flushDestroyed();

  if (renderer_ && (draw || !config_.headless)) renderer_->drawFrame({sceneRoot_.get(), persistentRoot_.get()});
  if (onFrameEnd) onFrameEnd();

  if (!config_.headless) {
    // Cap the frame rate; the renderer may also wait for the display.
    double now = Time::realtimeSinceStartup();
    frameDue_ = NextFrameDue(frameDue_, now, 1.0 / targetFrameRate_);
    if (frameDue_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(frameDue_ - now));
  }
}

void Engine::Run() {
  while (!quit_) Frame(true);
}

void Engine::RunFrames(int frames, bool draw) {
  for (int i = 0; i < frames && !quit_; ++i) Frame(draw);
}

void Engine::RunSeconds(double seconds, bool draw) {
  double end = Time::time_ + seconds - 1e-9;
  while (Time::time_ < end && !quit_) Frame(draw);
}

void Engine::scheduleInvoke(Ref<Component> target, const std::string& method, double delay) {
  invokes_.push_back({target, target.get(), method, Time::time_ + std::max(0.0, delay)});
}

void Engine::cancelInvokes(const Component* target, const std::string& method) {
  std::erase_if(invokes_, [&](const PendingInvoke& p) {
    return p.raw == target && (method.empty() || p.method == method);
  });
}

bool Engine::isInvoking(const Component* target, const std::string& method) const {
  for (auto& p : invokes_)
    if (p.raw == target && (method.empty() || p.method == method)) return true;
  return false;
}

void Engine::runInvokes() {
  std::vector<PendingInvoke> due;
  std::erase_if(invokes_, [&](const PendingInvoke& p) {
    if (p.due <= Time::time_ + 1e-9) {
      due.push_back(p);
      return true;
    }
    return !p.target;  // the component is gone
  });
  for (auto& p : due) {
    Component* c = p.target.get();
    if (!c || c->destroyed_) continue;
    try {
      if (!ComponentRegistry::Invoke(*c, p.method))
        Log::Error("Invoke: " + c->typeName() + " has no operation " + p.method);
    } catch (const std::exception& e) {
      Log::Error(c->typeName() + "." + p.method + ": " + e.what());
    }
  }
}

void Engine::queueDestroy(GameObject* o) {
  if (!o || o->destroyRequested_) return;
  o->destroyRequested_ = true;
  GameObject::treeChanged();
  destroyObjects_.push_back(o->ref());
}

void Engine::queueDestroy(Component* c) {
  if (!c || c->destroyed_) return;
  destroyComponents_.push_back(c->ref());
}

void Engine::flushDestroyed() {
  // Destruction may queue more (OnDestroy destroying others): loop until settled.
  for (int guard = 0; guard < 8 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_ || !c->gameObject_) continue;
      GameObject* o = c->gameObject_;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      c->destroyed_ = true;
      c->routines_.stopAll();
      cancelInvokes(c);
      c->OnDestroy();
      std::erase_if(o->components_, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
      GameObject::treeChanged();
    }
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& r : objs) {
      GameObject* o = r.get();
      if (!o) continue;
      o->destroyNow();
      if (GameObject* p = o->parent()) p->removeChild(o);
    }
  }
  retiredRoots_.clear();
}

bool Engine::screenshot(const std::string& path) {
  if (!renderer_) {
    Log::Error("screenshot " + path + ": there is no renderer");
    return false;
  }
  renderer_->finishRasters();  // the pictures as they are meant to look, not their stand-ins
  renderer_->drawFrame({sceneRoot_.get(), persistentRoot_.get()});
  return renderer_->savePNG(path);
}

}  // namespace eng
