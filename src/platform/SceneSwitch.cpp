// Scene switching from scene controls.
#include "platform/SceneSwitch.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"

namespace eng {

// Loads the scene called sceneName, asynchronously or directly as async says, and warns without
// loading when the name is empty. Static initialisation registers both fields and Load under their
// names.
void SceneSwitch::Load() {
  if (sceneName.empty()) {
    Log::Warning("SceneSwitch on " + gameObject()->name + " has no scene to load");
    return;
  }
  if (async)
    SceneManager::LoadSceneAsync(sceneName);
  else
    SceneManager::LoadScene(sceneName);
}

namespace {
const bool registered = [] {
  ComponentType<SceneSwitch>("SceneSwitch")
      .field("sceneName", &SceneSwitch::sceneName)
      .field("async", &SceneSwitch::async)
      .method("Load", &SceneSwitch::Load);
  return true;
}();
}  // namespace

}  // namespace eng
