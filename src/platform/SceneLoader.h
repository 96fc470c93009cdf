// Builds objects from scene and prefab files (JSON with comments). The format is described in
// docs/scene-format.md.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class LoadContext;
using Json = nlohmann::json;

class SceneLoader {
 public:
  // Parses a resource file ("Scenes/Menu", "Prefabs/Card"); comments allowed. Null on failure
  // (the reason is logged). Parsed files are cached by path.
  static std::shared_ptr<const Json> LoadFile(const std::string& path);
  static void ClearCache();

  // Builds the scene's objects under `root` (not yet awoken); false if the file is unusable.
  static bool BuildScene(const Json& scene, const std::shared_ptr<const Json>& holder, GameObject* root,
                         const std::string& fileName);

  // Makes an object from a prefab file under `parent` (default: the scene canvas), awoken if active.
  static GameObject* InstantiatePrefab(const std::string& path, GameObject* parent = nullptr);

  // Building a prefab again on objects it made before (simulated matches reuse their cards).
  // TakeBack: when `made`, a root built from the prefab at `path`, still has the prefab's objects
  // and components, ends what it has under way (its tweens, its components' routines and invokes;
  // OnDisable) and takes it from its parent; null (and nothing changed) otherwise.
  // InstantiateKept: InstantiatePrefab(path, parent) on a tree from TakeBack - the names, tags,
  // active flags, rectangles and enabled flags a new build gives, then Awake and OnEnable again.
  // The components' own fields are not set again: whoever keeps the tree returns them first.
  static std::shared_ptr<GameObject> TakeBack(GameObject* made, const std::string& path);
  static GameObject* InstantiateKept(const std::shared_ptr<GameObject>& kept, const std::string& path,
                                     GameObject* parent = nullptr);

  // Every resource path a scene or prefab names (pictures, prefabs, text assets), prefabs followed.
  static std::vector<std::string> CollectResources(const Json& file);

  // Builds one node (and its children) under parent.
  static GameObject* BuildNode(const Json& node, const std::shared_ptr<const Json>& holder, GameObject* parent,
                               LoadContext& ctx);
  static void ApplyRect(GameObject* object, const Json& rect, LoadContext& ctx);

 private:
  struct Building;
};

}  // namespace eng
