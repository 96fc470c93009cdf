// Scene switching. An asynchronous load reads the file in one frame, then warms the pictures it
// names within a time budget a frame (that is the progress the splash shows) and builds the
// objects in the frame the warming ends if the budget allows; the scene becomes active one frame
// after the operation reports done.
#include "platform/SceneManager.h"

#include <deque>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/Tweener.h"

namespace eng {
namespace {
struct Pending {
  std::shared_ptr<AsyncOperation> op;
  std::string name;
  std::shared_ptr<const Json> file;
  std::vector<std::string> resources;
  size_t next = 0;
  std::shared_ptr<GameObject> built;
  int stage = 0;  // 0 read, 1 warm, 2 build, 3 activate next frame
};
struct State {
  std::string active;
  std::string syncRequest;
  std::deque<Pending> pending;
  std::string failure;
  std::function<std::shared_ptr<GameObject>(const std::string&)> failureScreen;
};
State& S() {
  static State s;
  return s;
}

// Loading work a frame, so the loading screen keeps moving.
constexpr double LOAD_BUDGET_SECONDS = 0.008;

std::shared_ptr<GameObject> build(const std::string& name, const std::shared_ptr<const Json>& file) {
  Engine& e = Engine::Get();
  auto root = e.makeRoot("Canvas");
  if (!SceneLoader::BuildScene(*file, file, root.get(), "Scenes/" + name)) return nullptr;
  return root;
}

void activate(const std::string& name, std::shared_ptr<GameObject> root, const std::vector<std::string>& resources) {
  Engine& e = Engine::Get();
  e.replaceSceneRoot(root);
  if (Renderer* r = e.renderer()) r->sceneChanged(resources);
  S().active = name;
  Log::Info("scene " + name + " is active");
  root->awakeComponents();
}

void failed(const std::string& name) {
  State& s = S();
  s.failure = name;
  if (!s.failureScreen) return;
  std::shared_ptr<GameObject> root;
  try {
    root = s.failureScreen(name);
  } catch (const std::exception& e) {
    Log::Error(std::string("the failure screen could not be built: ") + e.what());
  }
  if (root) activate(SceneManager::FAILURE_SCENE, root, {});
}

// The request under way, for the log line of an ignored one.
std::string loadingName() {
  const State& s = S();
  return !s.syncRequest.empty() ? s.syncRequest : s.pending.empty() ? "" : s.pending.front().name;
}

bool ignored(const std::string& name) {
  if (!SceneManager::Loading()) return false;
  Log::Warning("scene " + name + " asked for while " + loadingName() + " is loading; the request is ignored");
  return true;
}
}  // namespace

void SceneManager::LoadScene(const std::string& name) {
  if (ignored(name)) return;
  S().syncRequest = name;
}

bool SceneManager::Loading() { return !S().syncRequest.empty() || !S().pending.empty(); }

void SceneManager::SetFailureScreen(std::function<std::shared_ptr<GameObject>(const std::string&)> build) {
  S().failureScreen = std::move(build);
}

const std::string& SceneManager::LoadFailure() { return S().failure; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (ignored(name)) {
    if (!S().pending.empty()) return S().pending.front().op;
    // Only a plain request is under way: this one will not happen.
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    op->failed_ = op->done_ = true;
    return op;
  }
  Pending p;
  p.op = std::make_shared<AsyncOperation>();
  p.op->scene_ = name;
  p.name = name;
  S().pending.push_back(std::move(p));
  return S().pending.back().op;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  auto file = SceneLoader::LoadFile("Scenes/" + name);
  auto root = file ? build(name, file) : nullptr;
  if (!root) {
    failed(name);
    return false;
  }
  activate(name, root, SceneLoader::CollectResources(*file));
  return true;
}

const std::string& SceneManager::activeSceneName() { return S().active; }

void SceneManager::DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  Engine& e = Engine::Get();
  if (o->root() == e.persistentRoot()) return;
  o->SetParent(e.persistentRoot(), false);
}

GameObject* SceneManager::Find(const std::string& path) {
  Engine* e = Engine::Instance();
  if (!e) return nullptr;
  if (GameObject* o = e->sceneRoot()->Find(path)) return o;
  return e->persistentRoot()->Find(path);
}

namespace {
void withTag(GameObject* o, const std::string& tag, std::vector<GameObject*>& out) {
  if (!o->activeSelf() || o->destroyed()) return;
  if (o->tag == tag) out.push_back(o);
  for (auto& c : o->children()) withTag(c.get(), tag, out);
}
}  // namespace

std::vector<GameObject*> SceneManager::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Instance();
  if (!e) return out;
  for (auto& c : e->sceneRoot()->children()) withTag(c.get(), tag, out);
  for (auto& c : e->persistentRoot()->children()) withTag(c.get(), tag, out);
  return out;
}

GameObject* SceneManager::FindWithTag(const std::string& tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

void SceneManager::Tick() {
  State& s = S();
  if (!s.syncRequest.empty()) {
    std::string name = s.syncRequest;
    s.syncRequest.clear();
    if (!LoadSceneNow(name)) Log::Error("scene " + name + " could not be loaded");
  }
  if (s.pending.empty()) return;
  Pending& p = s.pending.front();
  double start = Time::realtimeSinceStartup();
  // The scene is given up: its operation ends as failed and the next one may start.
  auto giveUp = [&](const char* what) {
    Log::Error("scene " + p.name + " could not be " + what);
    p.op->failed_ = true;
    p.op->done_ = true;
    std::string name = p.name;
    s.pending.pop_front();
    failed(name);
  };
  switch (p.stage) {
    case 0:
      p.file = SceneLoader::LoadFile("Scenes/" + p.name);
      if (!p.file) return giveUp("loaded");
      p.resources = SceneLoader::CollectResources(*p.file);
      p.op->progress_ = 0.1f;
      p.stage = 1;
      break;
    case 1: {
      Renderer* r = Engine::Get().renderer();
      auto withinBudget = [&] { return Time::realtimeSinceStartup() - start <= LOAD_BUDGET_SECONDS; };
      while (p.next < p.resources.size() && withinBudget()) {
        if (r) r->warm(p.resources[p.next]);
        ++p.next;
      }
      float f = p.resources.empty() ? 1.0f : static_cast<float>(p.next) / p.resources.size();
      p.op->progress_ = 0.1f + 0.8f * f;
      if (p.next < p.resources.size()) break;
      p.stage = 2;
      // What is left of this frame's budget goes to the build; a slow warming leaves it to the next.
      if (!withinBudget()) break;
      [[fallthrough]];
    }
    case 2:
      p.built = build(p.name, p.file);
      if (!p.built) return giveUp("built");
      p.op->progress_ = 1.0f;
      p.op->done_ = true;
      p.stage = 3;
      break;
    case 3: {
      auto root = p.built;
      std::string name = p.name;
      std::vector<std::string> resources = std::move(p.resources);
      s.pending.pop_front();
      activate(name, root, resources);
      break;
    }
  }
}

void SceneManager::Reset() {
  S().pending.clear();
  S().syncRequest.clear();
  S().active.clear();
  S().failure.clear();
}

}  // namespace eng
