// Scenes by name ("Splash", "Menu", "GamePlay" under resources/Scenes), loaded at the end of the
// frame or asynchronously over several frames with progress; objects that survive scene changes.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class AsyncOperation {
 public:
  // 0 to 1; reaches 1 when the scene is built.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // Done without a scene: the file is missing or broken (the failure screen, if any, is shown).
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return scene_; }

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::string scene_;
};

class SceneManager {
 public:
  // The name the failure screen is active under.
  static constexpr const char* FAILURE_SCENE = "LoadFailure";

  // Replaces the current scene at the end of this frame. While another request is loading (a
  // button tapped twice), a new one is ignored.
  static void LoadScene(const std::string& name);
  // Loads over the next frames; the old scene stays until the new one is ready. While another
  // request is loading, a new one is ignored and the operation under way is returned.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Builds and activates a scene at once (start-up and tests; not from inside a frame's callbacks).
  static bool LoadSceneNow(const std::string& name);
  // True while a request waits to be loaded.
  static bool Loading();

  // A scene that cannot be loaded is replaced by what this builds (a root object, given the name
  // of the scene that failed), so the player sees why the game stopped instead of a frozen screen.
  static void SetFailureScreen(std::function<std::shared_ptr<GameObject>(const std::string& scene)> build);
  // The last scene that could not be loaded; empty while every load worked.
  static const std::string& LoadFailure();

  static const std::string& activeSceneName();
  // Moves an object to the root whose objects survive scene changes.
  static void DontDestroyOnLoad(GameObject* object);
  // By path of names from the scene's root canvas, then from the surviving objects.
  static GameObject* Find(const std::string& path);
  // Active objects with the tag.
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  static GameObject* FindWithTag(const std::string& tag);

  // Engine internals.
  static void Tick();
  static void Reset();
};

}  // namespace eng
