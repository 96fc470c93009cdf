// Scene requests: a second request while one is loading is ignored (a button tapped twice loads
// once); a scene that cannot be loaded puts the failure screen up; files that nest too deep, or a
// prefab that contains itself, are refused with a message instead of running out of stack.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

class SceneRequests : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ninefold-scenes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "Scenes");
    fs::create_directories(dir_ / "Prefabs");
    test::useFixtureResources();
    auto roots = Resources::Roots();
    roots.insert(roots.begin(), dir_.string());
    Resources::SetRoots(roots);
    engine_ = test::headlessEngine();
  }
  void TearDown() override {
    SceneManager::SetFailureScreen(nullptr);
    engine_.reset();
    fs::remove_all(dir_);
  }
  void write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
  static int activations(const LogCapture& log, const std::string& scene) {
    int n = 0;
    for (auto& l : log.lines()) n += l.text == "scene " + scene + " is active";
    return n;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(false);
  }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(SceneRequests, ARequestWhileAnotherIsLoadingIsIgnored) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
  LogCapture log;
  auto op = SceneManager::LoadSceneAsync("FieldsTest");  // Play tapped
  EXPECT_TRUE(SceneManager::Loading());
  EXPECT_EQ(SceneManager::LoadSceneAsync("FieldsTest"), op);  // and tapped again
  SceneManager::LoadScene("BoardTest");
  frames(100);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(SceneManager::Loading());
  EXPECT_EQ(activations(log, "FieldsTest"), 1);
  EXPECT_EQ(activations(log, "BoardTest"), 0);
  EXPECT_TRUE(log.containsSubstring("scene BoardTest asked for while FieldsTest is loading; the request is ignored"));

  // Two plain requests in one frame: the first wins. Once loaded, requests work again.
  SceneManager::LoadScene("FieldsTest");
  SceneManager::LoadScene("FieldsTest");
  auto late = SceneManager::LoadSceneAsync("FieldsTest");
  EXPECT_TRUE(late->isDone() && late->failed()) << "nothing will load it";
  frames(2);
  EXPECT_EQ(activations(log, "FieldsTest"), 2);
  SceneManager::LoadScene("FieldsTest");
  frames(2);
  EXPECT_EQ(activations(log, "FieldsTest"), 3);
}

TEST_F(SceneRequests, ASceneThatCannotLoadPutsTheFailureScreenUp) {
  std::vector<std::string> asked;
  SceneManager::SetFailureScreen([&](const std::string& scene) {
    asked.push_back(scene);
    auto root = std::make_shared<GameObject>("Canvas");
    GameObject::Create("Why", root.get());
    return root;
  });
  ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
  EXPECT_EQ(SceneManager::LoadFailure(), "");

  auto op = SceneManager::LoadSceneAsync("Broken");  // the splash loading a damaged menu
  frames(5);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(SceneManager::activeSceneName(), SceneManager::FAILURE_SCENE);
  EXPECT_NE(SceneManager::Find("Why"), nullptr);
  EXPECT_EQ(SceneManager::LoadFailure(), "Broken");

  SceneManager::LoadScene("Missing");  // Play with the match scene gone
  frames(2);
  EXPECT_EQ(SceneManager::LoadFailure(), "Missing");
  EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
  EXPECT_EQ(asked, (std::vector<std::string>{"Broken", "Missing", "Broken"}));
}

TEST_F(SceneRequests, DeepFilesAndSelfContainingPrefabsAreRefusedWithAMessage) {
  // 20,000 objects each inside the last.
  std::string deep = "{\"objects\": [";
  for (int i = 0; i < 20000; ++i) deep += "{\"name\": \"n\", \"children\": [";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  deep += "]}";
  write("Scenes/Deep.json", deep);
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadSceneNow("Deep"));
  EXPECT_TRUE(log.containsSubstring("Scenes/Deep nests its objects and lists deeper than 256 levels"));

  // Within the file limit but deeper than any screen: the deep end is left out, the rest loads.
  std::string tall = "{\"objects\": [";
  for (int i = 0; i < 120; ++i) tall += "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [";
  for (int i = 0; i < 120; ++i) tall += "]}";
  tall += "]}";
  write("Scenes/Tall.json", tall);
  EXPECT_TRUE(SceneManager::LoadSceneNow("Tall"));
  EXPECT_TRUE(log.containsSubstring("objects nest deeper than 100 levels"));
  std::string path = "n0";
  for (int i = 1; i < 100; ++i) path += "/n" + std::to_string(i);
  EXPECT_NE(SceneManager::Find(path), nullptr);

  write("Prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Prefabs/Loop"}, {"prefab": "Prefabs/Loop"}]})");
  write("Scenes/Looped.json", R"({"objects": [{"prefab": "Prefabs/Loop"}]})");
  EXPECT_TRUE(SceneManager::LoadSceneNow("Looped"));
  EXPECT_TRUE(log.containsSubstring("prefab Prefabs/Loop contains itself"));
  EXPECT_NE(SceneManager::Find("Loop"), nullptr);
  EXPECT_NE(SceneLoader::InstantiatePrefab("Prefabs/Loop"), nullptr);
}

}  // namespace
