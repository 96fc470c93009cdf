// Scene and prefab files: fields, references, bindings, prefab instances, copies and loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Button.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;

namespace {

// Loads fixture scenes and prefabs through SceneLoader and SceneManager and checks the objects
// that come out. FieldHolder is the probe: registered under its name, it can be attached by the
// files, and its members show what was read, which references were resolved and what a button
// binding called. The tests then cover overrides, repeated builds, taking objects back, broken
// files, asynchronous loading and resource lists. Loads and instances land in the engine's scene,
// so the fixture creates an engine before a test body runs. Tests that expect messages open a
// LogCapture before the call that logs them.
struct FieldHolder : Component {
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string title;
  Color tint;
  Vec2 offset;
  Ref<GameObject> panel;
  Ref<Text> label;
  Ref<GameObject> self;
  std::vector<int> list;
  int sum = 0;
  bool sawLabelInAwake = false;
  // Records whether the reference was already resolved when Awake ran; looking at label after the
  // load could not tell the order.
  void Awake() override { sawLabelInAwake = label.alive(); }
  // Target of the button binding. It adds up instead of storing, so a binding that fired twice
  // would show in the total.
  void Add(int n) { sum += n; }
};

// The initialiser runs at program start, before a test loads a file that names FieldHolder; the
// bool exists just to give it somewhere to run. sum and sawLabelInAwake are left unregistered
// because they record results and are not read from files.
const bool fieldHolderRegistered = [] {
  ComponentType<FieldHolder>("FieldHolder")
      .field("count", &FieldHolder::count)
      .field("speed", &FieldHolder::speed)
      .field("flag", &FieldHolder::flag)
      .field("title", &FieldHolder::title)
      .field("tint", &FieldHolder::tint)
      .field("offset", &FieldHolder::offset)
      .field("panel", &FieldHolder::panel)
      .field("label", &FieldHolder::label)
      .field("self", &FieldHolder::self)
      .field("list", &FieldHolder::list)
      .method("Add", &FieldHolder::Add);
  return true;
}();

class SceneLoaderTest : public ::testing::Test {
 protected:
  // Fixture resources are selected before the engine is created. Google Test makes a new fixture
  // object for each test, so scenes and objects do not carry over through engine_.
  void SetUp() override {
    test::useFixtureResources();
    engine_ = test::headlessEngine();
  }
  std::unique_ptr<Engine> engine_;
};

TEST_F(SceneLoaderTest, FieldsReferencesAndRectsAreReadBeforeAwake) {
  // Builds the scene within the call, so the objects can be looked up without running a frame.
  ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
  auto* h = SceneManager::Find("Holder")->GetComponent<FieldHolder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 3);
  EXPECT_FLOAT_EQ(h->speed, 1.5f);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->title, "Ninefold");
  // Compared with a tolerance because the channel is a byte value scaled to 0..1: 128 / 255 is
  // about 0.502.
  EXPECT_NEAR(h->tint.g, 128 / 255.0f, 1e-4);
  EXPECT_EQ(h->offset, Vec2(4, 5));
  EXPECT_EQ(h->panel.get(), SceneManager::Find("Panel"));
  EXPECT_EQ(h->label->getText(), "hello");
  EXPECT_EQ(h->self.get(), h->gameObject());
  EXPECT_EQ(h->list, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(h->sawLabelInAwake);

  GameObject* panel = SceneManager::Find("Panel");
  EXPECT_EQ(panel->tag, "Popup");
  EXPECT_EQ(SceneManager::FindWithTag("Popup"), panel);
  EXPECT_NEAR(panel->GetComponent<Image>()->color.a, 128 / 255.0f, 1e-3);
  // A top-anchored panel 100 units below the top of a 2400-high canvas.
  Rect r = panel->transform().worldRect();
  // y grows upwards and r.y is the bottom edge, so the top is r.y + r.h: 2400 - 100 = 2300.
  EXPECT_FLOAT_EQ(r.y + r.h, 2300);
  // Margins inset a stretched child: left 10, bottom 20, right 30, top 40.
  Rect b = SceneManager::Find("Panel/Button")->transform().worldRect();
  EXPECT_FLOAT_EQ(b.x, r.x + 10);
  // Opposite margins add up: 10 + 30 come off the panel's width of 600, leaving 560, and 20 + 40
  // off its height of 400, leaving 340.
  EXPECT_FLOAT_EQ(b.w, 600 - 40);
  EXPECT_FLOAT_EQ(b.h, 400 - 60);
}

TEST_F(SceneLoaderTest, ButtonBindingsCallOperationsWithTheirArguments) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
  auto* button = SceneManager::Find("Panel/Button")->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  // Invokes the event directly, so no pointer input or frame is needed and just the bindings read
  // from the file are tested.
  button->onClick.Invoke();
  EXPECT_EQ(SceneManager::Find("Holder")->GetComponent<FieldHolder>()->sum, 5);
  EXPECT_TRUE(SceneManager::Find("Panel/Hidden")->activeSelf());
}

TEST_F(SceneLoaderTest, PrefabInstancesResolveTheirOwnReferencesAndTakeOverrides) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
  GameObject* a = SceneManager::Find("ThingA");
  GameObject* b = SceneManager::Find("ThingB");
  ASSERT_TRUE(a && b);
  // Looking Caption up below the same instance matters: a reference resolved across the whole
  // scene could land in the other instance's Caption and still be alive.
  EXPECT_EQ(a->GetComponent<FieldHolder>()->label.get(), a->Find("Caption")->GetComponent<Text>());
  EXPECT_EQ(b->GetComponent<FieldHolder>()->label.get(), b->Find("Caption")->GetComponent<Text>());
  EXPECT_FLOAT_EQ(a->transform().anchoredPosition.x, 100);

  // Built from code with no scene node around it, so count shows the prefab's own value, 7.
  GameObject* made = SceneLoader::InstantiatePrefab("Prefabs/Thing");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<FieldHolder>()->count, 7);
  EXPECT_EQ(made->GetComponent<FieldHolder>()->label.get(), made->Find("Caption")->GetComponent<Text>());

  // A copy of a scene object points at its own children, not the original's.
  GameObject* copy = GameObject::Instantiate(a);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<FieldHolder>()->label.get(), copy->Find("Caption")->GetComponent<Text>());
  EXPECT_FLOAT_EQ(copy->transform().anchoredPosition.x, 100);
}

TEST_F(SceneLoaderTest, AnInstanceOverridesFieldsOfThePrefabsObjectsAndOnlyItsOwn) {
  // Override keys are object paths below the instance: "." is its root and "Right/Caption" goes
  // through a nested prefab instance. Inside a component, "list/1" addresses a single entry, so
  // {1, 2, 3} becomes {1, 20, 3}. The document is held by a shared pointer because BuildScene
  // takes that as well as the tree itself.
  auto scene = std::make_shared<const Json>(Json::parse(R"({"objects": [
    {"prefab": "Prefabs/Thing", "name": "Changed", "overrides": {
      ".": {"FieldHolder": {"count": 9, "title": "nine", "list/1": 20}},
      "Caption": {"Text": {"text": "changed"}, "active": false, "rect": {"pos": [5, 6]}}}},
    {"prefab": "Prefabs/Thing", "name": "Plain"},
    {"prefab": "Prefabs/Pair", "name": "Pair", "overrides": {"Right/Caption": {"Text": {"text": "right"}},
                                                             "Left": {"FieldHolder": {"count": 1}}}}
  ]})"));
  // Opened before the build so that errors logged during it are counted; valid overrides must log
  // none.
  LogCapture log;
  ASSERT_TRUE(SceneLoader::BuildScene(*scene, scene, engine_->sceneRoot(), "OverrideScene"));
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  GameObject* changed = SceneManager::Find("Changed");
  ASSERT_NE(changed, nullptr);
  auto* holder = changed->GetComponent<FieldHolder>();
  EXPECT_EQ(holder->count, 9);
  EXPECT_EQ(holder->title, "nine");
  EXPECT_EQ(holder->list, (std::vector<int>{1, 20, 3})) << "one entry of a list";
  EXPECT_EQ(holder->label.get(), changed->Find("Caption")->GetComponent<Text>()) << "fields not overridden stay";
  GameObject* caption = changed->Find("Caption");
  EXPECT_EQ(caption->GetComponent<Text>()->getText(), "changed");
  EXPECT_FALSE(caption->activeSelf());
  EXPECT_FLOAT_EQ(caption->transform().anchoredPosition.y, 6);
  // The prefab itself is untouched: the next instance and a fresh one show its own values.
  EXPECT_EQ(SceneManager::Find("Plain")->GetComponent<FieldHolder>()->count, 7);
  EXPECT_EQ(SceneManager::Find("Plain/Caption")->GetComponent<Text>()->getText(), "thing");
  GameObject* fresh = SceneLoader::InstantiatePrefab("Prefabs/Thing");
  EXPECT_EQ(fresh->GetComponent<FieldHolder>()->count, 7);
  // Through a prefab inside the prefab.
  EXPECT_EQ(SceneManager::Find("Pair/Right/Caption")->GetComponent<Text>()->getText(), "right");
  // Left and Right are separate instances, so the text given to Right/Caption must not show up
  // here.
  EXPECT_EQ(SceneManager::Find("Pair/Left/Caption")->GetComponent<Text>()->getText(), "thing");
  EXPECT_EQ(SceneManager::Find("Pair/Left")->GetComponent<FieldHolder>()->count, 1);
  // A copy of the instance is built with its overrides.
  GameObject* copy = GameObject::Instantiate(changed);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<FieldHolder>()->count, 9);
  EXPECT_EQ(copy->Find("Caption")->GetComponent<Text>()->getText(), "changed");
}

TEST_F(SceneLoaderTest, OverridesOfObjectsOrComponentsThePrefabLacksAreReported) {
  // Instance A names a missing object, a missing component and a number where fields belong; C
  // uses an index beyond the list and one that is no number; B gives an array where an object of
  // paths is expected.
  auto scene = std::make_shared<const Json>(Json::parse(R"({"objects": [
    {"prefab": "Prefabs/Thing", "name": "A", "overrides": {"Nowhere": {"Text": {"text": "x"}},
                                                         "Caption": {"Image": {"sprite": "x"}},
                                                         ".": {"FieldHolder": 3}}},
    {"prefab": "Prefabs/Thing", "name": "C", "overrides": {".": {"FieldHolder": {"list/7": 1, "list/x": 1}}}},
    {"prefab": "Prefabs/Thing", "name": "B", "overrides": ["wrong"]}
  ]})"));
  LogCapture log;
  // Bad overrides do not fail the build: it still returns true and the faults are found in the
  // log.
  ASSERT_TRUE(SceneLoader::BuildScene(*scene, scene, engine_->sceneRoot(), "OverrideScene"));
  for (const char* line : {"override of Nowhere: the prefab has no such object",
                           "override of Caption: the object has no Image",
                           "override of .: FieldHolder must be an object of fields",
                           "override of .: FieldHolder.list/7: the prefab has no \"7\" there",
                           "override of .: FieldHolder.list/x: the prefab has no \"x\" there",
                           "\"overrides\" must be an object of object paths"})
    EXPECT_TRUE(log.containsSubstring(line)) << line;
  // The instances are built all the same, with what could be applied.
  ASSERT_NE(SceneManager::Find("A/Caption"), nullptr);
  // B's overrides were unusable as a whole, so it keeps the prefab's count.
  EXPECT_EQ(SceneManager::Find("B")->GetComponent<FieldHolder>()->count, 7);
}

// Everything a build gives that a later build of the same file could get wrong: names, rectangles,
// components with their fields and enabled flags, references, and the faults reported.
std::string describeBuild(const GameObject* o) {
  const Transform& t = o->transform();
  std::ostringstream out;
  out << o->name << " active " << o->activeSelf() << " anchors " << t.anchorMin.x << "," << t.anchorMin.y << " "
      << t.anchorMax.x << "," << t.anchorMax.y << " pivot " << t.pivot.x << "," << t.pivot.y << " pos "
      << t.anchoredPosition.x << "," << t.anchoredPosition.y << " size " << t.sizeDelta.x << "," << t.sizeDelta.y
      << " z " << t.localZ << " scale " << t.localScale.x << "," << t.localScale.y << " turn " << t.localEulerAngles.z
      << "\n";
  for (const auto& c : o->components()) {
    out << "  " << c->typeName() << " enabled " << c->enabled();
    if (auto* h = dynamic_cast<const FieldHolder*>(c.get())) {
      // self is compared with the object being described: 1 means the reference points at its own
      // holder, not at another build's.
      out << " count " << h->count << " speed " << h->speed << " flag " << h->flag << " title " << h->title
          << " offset " << h->offset.x << "," << h->offset.y << " list " << h->list.size() << " label "
          << (h->label.get() ? h->label->gameObject()->name : "-") << " self " << (h->self.get() == o);
    }
    if (auto* text = dynamic_cast<const Text*>(c.get())) out << " text " << text->getText();
    out << "\n";
  }
  // Children follow in their stored order, so a child added, removed, renamed or moved among its
  // siblings changes the text.
  for (const auto& ch : o->children()) out << describeBuild(ch.get());
  return out.str();
}

TEST_F(SceneLoaderTest, AFileBuiltAgainGivesTheSameObjectsAndReportsItsFaultsEveryTime) {
  // Later builds of a file's nodes reuse what the first build worked out (cards are built from
  // the same file many times a match).
  std::string first;
  // Round 0 sets the baseline and the next two must match it exactly.
  for (int build = 0; build < 3; ++build) {
    LogCapture log;
    GameObject* made = SceneLoader::InstantiatePrefab("Prefabs/Faulty");
    ASSERT_NE(made, nullptr);
    std::string described = describeBuild(made);
    // Errors are appended to the description, so a later build that stays silent about a fault
    // differs from the first.
    for (const LogCapture::Line& line : log.lines())
      if (line.level == LogLevel::Error) described += "error: " + line.text + "\n";
    // The baseline is checked for its content too; otherwise three builds that all lost the same
    // messages would still agree.
    if (build == 0) {
      first = described;
      for (const char* fault : {"FieldHolder has no field nosuch", "unknown anchor preset \"nowhere\"",
                                "unknown component type NoSuchComponent", "expected an integer, found \"many\""})
        EXPECT_NE(first.find(fault), std::string::npos) << fault << "\n" << first;
      EXPECT_NE(first.find("label Caption self 1"), std::string::npos) << first;
    } else {
      EXPECT_EQ(described, first) << "build " << build + 1;
    }
    // No frame runs in this loop, so the object is destroyed at once and the next round starts
    // without it.
    GameObject::DestroyImmediate(made);
  }
}

TEST_F(SceneLoaderTest, AnObjectTakenBackIsBuiltAgainAsNewOnlyWhileItHasThePrefabsShape) {
  // Kept as text, so later changes to other instances cannot alter what they are compared with.
  const std::string fresh = describeBuild(SceneLoader::InstantiatePrefab("Prefabs/Thing"));
  // Renamed, moved, grown, retagged, a child hidden and a component switched off: built again as new.
  GameObject* used = SceneLoader::InstantiatePrefab("Prefabs/Thing");
  // Renaming the root does not stop it being taken back, whereas renaming a child does, as the
  // list of changes below shows.
  used->name = "Used";
  used->tag = "Popup";
  used->transform().anchoredPosition = {9, 9};
  used->transform().localScale = {2, 2, 1};
  used->Find("Caption")->SetActive(false);
  used->GetComponent<FieldHolder>()->SetEnabled(false);
  // On success the caller owns the object and it has left the scene: it has no parent and Find no
  // longer reaches it.
  auto kept = SceneLoader::TakeBack(used, "Prefabs/Thing");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->parent(), nullptr);
  EXPECT_EQ(SceneManager::Find("Used"), nullptr);
  GameObject* again = SceneLoader::InstantiateKept(kept, "Prefabs/Thing");
  // The very same object must return, not a new one that happens to look alike.
  ASSERT_EQ(again, kept.get());
  EXPECT_EQ(again->parent(), engine_->sceneRoot());
  // Checked on its own because describeBuild leaves the tag out.
  EXPECT_EQ(again->tag, "");
  EXPECT_EQ(describeBuild(again), fresh);

  // No longer the prefab's objects: left where it is, as it is.
  const std::vector<std::pair<const char*, std::function<void(GameObject*)>>> changes = {
      {"a child added", [](GameObject* o) { GameObject::Create("Extra", o); }},
      {"a component added", [](GameObject* o) { o->AddComponent<Text>(); }},
      {"a child renamed", [](GameObject* o) { o->Find("Caption")->name = "Renamed"; }},
      {"a child taken away", [](GameObject* o) { GameObject::DestroyImmediate(o->Find("Caption")); }},
  };
  // Each change gets a new instance, so a refusal can be traced to that one change.
  for (const auto& [what, change] : changes) {
    GameObject* o = SceneLoader::InstantiatePrefab("Prefabs/Thing");
    change(o);
    // Described after the change and before TakeBack, so a refusal that had already reset or
    // detached part of the object would show.
    const std::string before = describeBuild(o);
    EXPECT_EQ(SceneLoader::TakeBack(o, "Prefabs/Thing"), nullptr) << what;
    EXPECT_EQ(o->parent(), engine_->sceneRoot()) << what;
    EXPECT_EQ(describeBuild(o), before) << what;
  }
  // Another prefab's object, a prefab with faulty nodes, one with prefab instances inside: never.
  EXPECT_EQ(SceneLoader::TakeBack(SceneLoader::InstantiatePrefab("Prefabs/Thing"), "Prefabs/Pictured"), nullptr);
  // Source and path are the same here, so the refusal has to come from what the prefab contains,
  // not from a mismatch as in the case above.
  for (const char* path : {"Prefabs/Faulty", "Prefabs/Pair"}) {
    LogCapture quiet;
    EXPECT_EQ(SceneLoader::TakeBack(SceneLoader::InstantiatePrefab(path), path), nullptr) << path;
  }
}

TEST_F(SceneLoaderTest, SlashPathsInsidePrefabInstancesReachTheSceneBeingLoaded) {
  // Loaded twice: the second time the first copy is still the active scene while the new one is
  // built, and the reference must land in the new one.
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
    auto* linked = SceneManager::Find("Linked")->GetComponent<FieldHolder>();
    ASSERT_NE(linked, nullptr);
    // Find searches the scene that has just become active, so on the second load a reference into
    // the first copy would not match.
    EXPECT_EQ(linked->panel.get(), SceneManager::Find("Panel")) << "load " << load;
  }
}

TEST_F(SceneLoaderTest, BrokenFilesAreReportedAndDoNotCrash) {
  LogCapture log;
  // An unreadable file and an absent one both return false; just the message tells them apart.
  EXPECT_FALSE(SceneManager::LoadSceneNow("Broken"));
  EXPECT_TRUE(log.containsSubstring("Scenes/Broken is not valid JSON"));
  EXPECT_FALSE(SceneManager::LoadSceneNow("Missing"));
  EXPECT_TRUE(log.containsSubstring("resource not found: Scenes/Missing"));
}

TEST_F(SceneLoaderTest, AsyncLoadingReportsProgressAndSwapsScenesWhenDone) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
  // The Ref can be asked whether its object is still alive, which a plain pointer could not answer
  // once the old scene is gone.
  Ref<GameObject> oldHolder = SceneManager::Find("Holder")->ref();
  auto op = SceneManager::LoadSceneAsync("FieldsTest");
  // Starts below any valid progress so that a first reading of 0 passes; after that, progress may
  // stand still but not fall.
  float last = -1;
  int frames = 0;
  // The cap of 100 frames turns a load that never finishes into a failed assertion instead of a
  // hang.
  while (!op->isDone() && frames < 100) {
    EXPECT_GE(op->progress(), last);
    last = op->progress();
    // The old scene must stay usable for as long as the new one is still loading.
    EXPECT_TRUE(oldHolder.alive());
    engine_->Frame(false);
    ++frames;
  }
  ASSERT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  // Done does not yet promise that the old objects are gone; they are required to be dead after
  // one more frame.
  engine_->Frame(false);
  EXPECT_FALSE(oldHolder.alive());
  EXPECT_NE(SceneManager::Find("Holder"), nullptr);
}

TEST_F(SceneLoaderTest, AFolderOfPicturesIsWarmedPictureByPictureWithoutWarnings) {
  auto file = nlohmann::json::parse(R"({"root": {"rewardImages": "Graphics/Rewards/*"}})");
  auto resources = SceneLoader::CollectResources(file);
  ASSERT_FALSE(resources.empty());
  LogCapture log;
  for (auto& r : resources) {
    // rfind with position 0 can match just at the start, which makes this a prefix test.
    EXPECT_EQ(r.rfind("Graphics/Rewards/", 0), 0u) << r;
    EXPECT_NE(r.back(), '*') << r;
    // Warming a path that names no picture would log a warning, which the check after the loop
    // looks for.
    engine_->renderer()->warm(r);
  }
  EXPECT_FALSE(log.containsSubstring("picture not found"));
}

TEST_F(SceneLoaderTest, AFilesResourcesAreTheSameEveryTimeAndAMissingPrefabIsReportedEveryTime) {
  // The match scene is loaded again for every match; what it names is worked out once.
  auto named = SceneLoader::LoadFile("Scenes/ResourceNames");
  ASSERT_NE(named, nullptr);
  // Copying gives the same content at another address, so the list worked out from it can serve as
  // the reference for repeated calls on the loaded file.
  const nlohmann::json uncached = *named;  // a copy the loader has never seen
  const auto expected = SceneLoader::CollectResources(uncached);
  for (const char* path : {"Graphics/Cards/none", "Prefabs/Pictured", "Graphics/Pictured/one"})
    EXPECT_NE(std::find(expected.begin(), expected.end(), path), expected.end()) << path;
  // More than three paths under the folder shows that the pattern was expanded, not passed on as
  // one entry.
  EXPECT_GT(std::count_if(expected.begin(), expected.end(),
                          [](const std::string& r) { return r.rfind("Graphics/Rewards/", 0) == 0; }),
            3);
  // The first call may do the work and the later ones reuse it; contents and order must be equal
  // in all three.
  for (int call = 0; call < 3; ++call) EXPECT_EQ(SceneLoader::CollectResources(*named), expected) << "call " << call + 1;

  auto missing = SceneLoader::LoadFile("Scenes/MissingPrefab");
  ASSERT_NE(missing, nullptr);
  for (int call = 0; call < 3; ++call) {
    // A new capture each round, so a message from an earlier call cannot satisfy this one.
    LogCapture log;
    const auto resources = SceneLoader::CollectResources(*missing);
    EXPECT_TRUE(log.containsSubstring("resource not found: Prefabs/NotThere")) << "call " << call + 1;
    // The missing prefab's path stays in the list beside the picture, although nothing could be
    // read from it.
    EXPECT_EQ(resources, (std::vector<std::string>{"Graphics/Here/one", "Prefabs/NotThere"})) << "call " << call + 1;
  }
}

TEST_F(SceneLoaderTest, ObjectsMovedToTheSurvivingRootOutliveSceneChanges) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("FieldsTest"));
  GameObject* keep = GameObject::Create("Keeper");
  // Must come before the scene change: Keeper is created in the current scene and would otherwise
  // go with it.
  SceneManager::DontDestroyOnLoad(keep);
  Ref<GameObject> ref = keep->ref();
  // Unlike LoadSceneNow this just places a request, which is carried out by the frames that
  // follow.
  SceneManager::LoadScene("FieldsTest");
  engine_->Frame(false);
  engine_->Frame(false);
  EXPECT_TRUE(ref.alive());
  // Being alive is not enough: lookup by name must also reach objects under the surviving root.
  EXPECT_EQ(SceneManager::Find("Keeper"), ref.get());
}

}  // namespace
