// The engine: window and renderer, the two root canvases (the active scene's and the one whose
// objects survive scene changes), and the main loop - events, fixed steps (exactly 50 per real
// second), Update, routines, delayed invokes, tweens, LateUpdate, scene loading, destruction, drawing.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

struct SDL_Window;

namespace eng {

class GameObject;
class Component;
class Renderer;

struct EngineConfig {
  int width = 540;
  int height = 1200;
  // No visible window, no audio device, a simulated clock running as fast as the CPU allows.
  bool headless = false;
  // Without video nothing is drawn at all (rule tests); text layout still works.
  bool video = true;
  int targetFrameRate = 60;
  std::string title = "Ninefold Clash";
};

class Engine {
 public:
  static constexpr float REFERENCE_WIDTH = 1080;
  static constexpr float REFERENCE_HEIGHT = 2400;

  explicit Engine(const EngineConfig& config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; there is one at a time.
  static Engine* Instance();
  static Engine& Get();

  bool ok() const { return ok_; }
  const EngineConfig& config() const { return config_; }
  bool headless() const { return config_.headless; }

  // One frame of the main loop. In a headless run the frame is drawn only when `draw` is set.
  void Frame(bool draw = true);
  // Runs frames until Quit() (or the window closes).
  void Run();
  void RunFrames(int frames, bool draw = false);
  void RunSeconds(double seconds, bool draw = false);
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // A headless run may pass over frames in which nothing would happen: while no input waits, no
  // scene loads, no tween animates and every component that uses a per-frame hook is idle, a frame
  // that is not drawn first moves the clock on frame by frame (the same times, frame counts and
  // fixed steps as running them) up to the one in which the next routine, delayed invoke or
  // delayed tween is due, never past engine time `notBeyond`. The results and the order of events
  // are those of running every frame. Used to simulate whole matches.
  void skipIdleFramesUntil(double notBeyond);
  void stopSkippingIdleFrames() { skipIdle_ = false; }
  int64_t framesSkipped() const { return framesSkipped_; }

  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps);
  // In a window, when the next frame may start (real seconds), the last one having been due at
  // `lastDue` and ended at `now`: a frame's time after the last was due, so that a frame after a
  // slow one (a scene loading, a picture rasterised) starts at once and the frames still keep to
  // the rate; more than a frame behind, the count starts again from `now`.
  static double NextFrameDue(double lastDue, double now, double frameSeconds);

  GameObject* sceneRoot() const { return sceneRoot_.get(); }
  GameObject* persistentRoot() const { return persistentRoot_.get(); }
  // Swaps in a newly built scene root; the old scene is destroyed.
  void replaceSceneRoot(std::shared_ptr<GameObject> root);
  std::shared_ptr<GameObject> makeRoot(const std::string& name) const;

  Vec2 screenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  // Reference units to window pixels.
  float canvasScale() const;
  void resize(int width, int height);

  // Sends focus gained/lost to every component (the window does it on its own).
  void setFocus(bool focused);

  // Delayed invoke-by-name.
  void scheduleInvoke(Ref<Component> target, const std::string& method, double delay);
  void cancelInvokes(const Component* target, const std::string& method = "");
  bool isInvoking(const Component* target, const std::string& method) const;

  void queueDestroy(GameObject* object);
  void queueDestroy(Component* component);

  Renderer* renderer() const { return renderer_.get(); }
  // Draws the current frame and writes it as a PNG.
  bool screenshot(const std::string& path);

  // Called at the end of every frame, after drawing (the script driver hooks in here).
  std::function<void()> onFrameEnd;

  // Bookkeeping calls from components: one was freed, or one found a per-frame hook unused.
  static void componentFreed() { ++freedComponents_; }
  static void hooksChanged() { hooksChanged_ = true; }

 private:
  // The live components in drawing order (the scene's tree, then the persistent one), and those of
  // them that use each per-frame hook. Rebuilt only when the trees changed; within one frame the
  // entries are used as raw pointers unless a component is freed meanwhile.
  struct Entry {
    Component* raw;
    // Held by the entries of `all`; the per-hook lists made from it leave it empty and name their
    // place in `all` (one weak handle per component instead of one per list).
    std::weak_ptr<Component> weak;
    size_t order = 0;  // place in `all`
    bool inAll = false;
  };
  struct FrameLists {
    std::vector<Entry> all, pending, fixed, update, late, routines;
    uint64_t treeVersion = ~0ull;
    uint64_t routineBusy = ~0ull;
  };
  void layoutRoot(GameObject* root) const;
  void collect(GameObject* o, std::vector<Entry>& out) const;
  // Brings the lists up to date with the trees (at the points of the frame where they are read).
  void refreshLists();
  void refreshRoutineList();
  void tickRoutines();
  void startPending();
  void startBeforeDrawing();
  // The component's weak handle, wherever the entry keeps it.
  const std::weak_ptr<Component>& weakOf(const Entry& e) const { return e.inAll ? lists_.all[e.order].weak : e.weak; }
  // An entry of a per-hook list for an entry of `all`.
  static Entry listed(const Entry& e) { return {e.raw, {}, e.order, true}; }
  // Every live component of the list says its hooks would change nothing now.
  // `realDue` (when given) comes down to the soonest real time one of them acts again by itself.
  bool idle(const std::vector<Entry>& list, double* realDue = nullptr) const;
  // Passes over idle frames; true when the last of them was begun and must go on as a whole frame.
  bool skipIdleFrames();
  void runFixedSteps();
  template <class F>
  void each(const std::vector<Entry>& list, const char* hook, F f);
  void pollEvents();
  void runInvokes();
  void flushDestroyed();
  double frameDelta();
  void advanceClocks();

  EngineConfig config_;
  bool ok_ = false;
  bool quit_ = false;
  unsigned long long awakeningsStarted_ = 0;
  int width_, height_;
  int targetFrameRate_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::shared_ptr<GameObject> sceneRoot_;
  std::shared_ptr<GameObject> persistentRoot_;
  std::vector<std::shared_ptr<GameObject>> retiredRoots_;

  struct PendingInvoke {
    Ref<Component> target;
    const Component* raw;
    std::string method;
    double due;
  };
  std::vector<PendingInvoke> invokes_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  double lastCounter_ = 0;
  double frameDue_ = 0;
  bool firstFrame_ = true;
  FrameLists lists_;
  bool skipIdle_ = false;
  double skipNotBeyond_ = 0;
  int64_t framesSkipped_ = 0;
  static inline uint64_t freedComponents_ = 0;
  static inline bool hooksChanged_ = false;
};

}  // namespace eng
