// Scene and prefab files to objects: nodes, rectangles, components with their fields, prefab
// instances and copies of template objects.
#include "platform/SceneLoader.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Tweener.h"

namespace eng {
namespace {
std::map<std::string, std::shared_ptr<const Json>>& cache() {
  static std::map<std::string, std::shared_ptr<const Json>> c;
  return c;
}
// The parsed files of the cache, by owner: their nodes stay where they are until the cache is cleared.
std::set<std::weak_ptr<const Json>, std::owner_less<>>& cachedOwners() {
  static std::set<std::weak_ptr<const Json>, std::owner_less<>> o;
  return o;
}

// What a plain node of a cached file comes to, worked out the first time it is built: its
// rectangle on a new object's transform, and its components' types and field setters. Cards,
// tiles and list rows are built from the same nodes many times; a node whose entries are faulty
// is read from its JSON each time, so its errors are reported at every build.
struct NodePlan {
  struct Component {
    const ComponentRegistry::TypeInfo* info = nullptr;
    const std::string* type = nullptr;
    const Json* enabled = nullptr;
    struct Field {
      const std::string* name;
      const ComponentRegistry::FieldSetter* setter;
      const Json* value;
    };
    std::vector<Field> fields;
  };
  bool rectPlanned = false;
  Transform rect{nullptr};
  bool componentsPlanned = false;
  std::vector<Component> components;
  // The node's own entries and its children's plans, for objects built on again (see TakeBack);
  // `shaped` once worked out, `reusable` when the node and all below it are planned plain nodes.
  bool shaped = false;
  bool reusable = false;
  std::string name, tag;
  bool active = true;
  std::vector<NodePlan*> children;
};
std::unordered_map<const Json*, NodePlan>& plans() {
  static std::unordered_map<const Json*, NodePlan> p;
  return p;
}
NodePlan* planFor(const Json& node, const std::shared_ptr<const Json>& holder) {
  if (!cachedOwners().count(holder)) return nullptr;  // a patched copy made for one instance
  return &plans()[&node];
}

// The plan of a node of a cached file with its shape worked out (null for a node of a patched copy).
NodePlan* shapeOf(const Json& node, const std::shared_ptr<const Json>& holder) {
  NodePlan* plan = node.is_object() ? planFor(node, holder) : nullptr;
  if (!plan || plan->shaped) return plan;
  plan->shaped = true;
  plan->name = node.value("name", std::string("GameObject"));
  plan->tag = node.value("tag", std::string());
  plan->active = !(node.contains("active") && !node["active"].get<bool>());
  bool reusable = !node.contains("prefab") && plan->rectPlanned && plan->componentsPlanned;
  if (node.contains("children") && node["children"].is_array())
    for (const Json& child : node["children"]) {
      NodePlan* c = shapeOf(child, holder);
      reusable = reusable && c && c->reusable;
      plan->children.push_back(c);
    }
  plan->reusable = reusable;
  return plan;
}

// Whether an object tree is still what a planned node built: the same children by name and order
// (the root's name aside: the game renames it) and the same components, none of them destroyed.
bool builtAs(const NodePlan& plan, const GameObject* o, bool root) {
  if (o->destroyed() || (!root && o->name != plan.name)) return false;
  const auto& comps = o->components();
  if (comps.size() != plan.components.size()) return false;
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i]->destroyed() || comps[i]->typeName() != *plan.components[i].type) return false;
  if (static_cast<size_t>(o->childCount()) != plan.children.size()) return false;
  for (size_t i = 0; i < plan.children.size(); ++i)
    if (!builtAs(*plan.children[i], o->child(static_cast<int>(i)), false)) return false;
  return true;
}

// The plan of a prefab file's root when everything in it can be built on again.
const NodePlan* reusablePlan(const std::string& path) {
  auto prefab = SceneLoader::LoadFile(path);
  if (!prefab) return nullptr;
  const Json& proot = prefab->contains("root") ? (*prefab)["root"] : *prefab;
  const NodePlan* plan = shapeOf(proot, std::shared_ptr<const Json>(prefab, &proot));
  return plan && plan->reusable ? plan : nullptr;
}

// An object and everything under it, parents before children.
std::vector<GameObject*> treeOf(GameObject* root) {
  std::vector<GameObject*> objects{root};
  for (size_t i = 0; i < objects.size(); ++i)
    for (int c = 0; c < objects[i]->childCount(); ++c) objects.push_back(objects[i]->child(c));
  return objects;
}

}  // namespace

// What building a node sets on objects and components (the loader may set their own state).
struct SceneLoader::Building {
// The components of a planned node, made and given their fields.
static void attachPlanned(GameObject* o, const NodePlan& plan, LoadContext& ctx) {
  for (const NodePlan::Component& pc : plan.components) {
    auto comp = pc.info->make();
    comp->typeName_ = *pc.type;
    Component* raw = o->attach(comp, false);
    if (pc.enabled) raw->enabled_ = pc.enabled->get<bool>();
    for (const NodePlan::Component::Field& f : pc.fields) {
      try {
        (*f.setter)(*raw, *f.value, ctx);
      } catch (const std::exception& e) {
        ctx.error(*pc.type + "." + *f.name + ": " + e.what());
      }
    }
  }
}

// What a new build sets on the objects of a tree that builtAs the node, and on its components'
  // life cycle: names, tags, active flags, rectangles, enabled flags, and awakening still to come.
  // The components' own fields are their owner's to return (see TakeBack).
  static void rebuildOn(const NodePlan& plan, GameObject* o) {
    o->name = plan.name;
    o->active_ = plan.active;
    o->tag = plan.tag;
    o->transform().copyLocal(plan.rect);
    for (size_t i = 0; i < plan.components.size(); ++i) {
      Component& c = *o->components()[i];
      c.enabled_ = plan.components[i].enabled ? plan.components[i].enabled->get<bool>() : true;
      c.awoken_ = false;
      c.started_ = false;
      c.enabledCalled_ = false;
    }
    for (size_t i = 0; i < plan.children.size(); ++i) rebuildOn(*plan.children[i], o->child(static_cast<int>(i)));
  }
};

namespace {
Vec2 vec2(const Json& j, Vec2 def) {
  if (j.is_array() && j.size() == 2) return {j[0].get<float>(), j[1].get<float>()};
  if (j.is_number()) return {j.get<float>(), j.get<float>()};
  return def;
}

struct AnchorPreset {
  Vec2 min, max, pivot;
};
const std::map<std::string, AnchorPreset>& presets() {
  static const std::map<std::string, AnchorPreset> p = {
      {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
      {"top", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}},
      {"bottom", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}},
      {"left", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}},
      {"right", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
      {"topleft", {{0, 1}, {0, 1}, {0, 1}}},
      {"topright", {{1, 1}, {1, 1}, {1, 1}}},
      {"bottomleft", {{0, 0}, {0, 0}, {0, 0}}},
      {"bottomright", {{1, 0}, {1, 0}, {1, 0}}},
      {"stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}}},
      {"top-stretch", {{0, 1}, {1, 1}, {0.5f, 1}}},
      {"bottom-stretch", {{0, 0}, {1, 0}, {0.5f, 0}}},
      {"middle-stretch", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}},
      {"left-stretch", {{0, 0}, {0, 1}, {0, 0.5f}}},
      {"right-stretch", {{1, 0}, {1, 1}, {1, 0.5f}}},
      {"center-stretch", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}}},
  };
  return p;
}

std::string pathFrom(const GameObject* root, const GameObject* o) {
  std::string p;
  for (; o && o != root; o = o->parent()) p = p.empty() ? o->name : o->name + "/" + p;
  return o == root ? p : "";
}

// How deep a file's objects and lists may nest, and how deep objects (prefabs within prefabs
// included) may sit under a scene: far beyond any screen, and well inside the stack.
constexpr int MAX_FILE_NESTING = 256;
constexpr int MAX_OBJECT_NESTING = 100;
int objectNesting = 0;
std::vector<std::string> prefabsBeingBuilt;  // outermost first

// A field of a component entry; "pointerEnter/0/arg" reaches into the field's value (a list by
// position, an object by key), which must be there already.
void setField(Json& component, const std::string& field, const Json& value, const std::string& where,
              LoadContext& ctx) {
  size_t slash = field.find('/');
  if (slash == std::string::npos) {
    component[field] = value;
    return;
  }
  Json* at = &component;
  size_t start = 0;
  while (true) {
    const std::string step = field.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Json* next = nullptr;
    if (at->is_object() && at->contains(step)) {
      next = &(*at)[step];
    } else if (at->is_array() && !step.empty() && step.find_first_not_of("0123456789") == std::string::npos &&
               step.size() < 10 && std::stoul(step) < at->size()) {
      next = &(*at)[std::stoul(step)];
    }
    if (!next) {
      ctx.error("override of " + where + "." + field + ": the prefab has no \"" + step + "\" there");
      return;
    }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
    slash = field.find('/', start);
  }
  *at = value;
}

// One object's changes in a prefab instance's "overrides": "active", "tag", "rect" (merged key by
// key) and, under a component type's name, fields of the object's first component of that type.
void applyChanges(Json& node, const Json& changes, const std::string& path, LoadContext& ctx) {
  for (const auto& [key, value] : changes.items()) {
    if (key == "active" || key == "tag") {
      node[key] = value;
    } else if (key == "rect") {
      if (!value.is_object()) {
        ctx.error("override of " + path + ": \"rect\" must be an object");
        continue;
      }
      for (const auto& [k, v] : value.items()) node["rect"][k] = v;
    } else if (!value.is_object()) {
      ctx.error("override of " + path + ": " + key + " must be an object of fields");
    } else if (node.contains("prefab")) {
      // A nested instance: its own overrides carry the change into its prefab.
      for (const auto& [field, v] : value.items()) node["overrides"]["."][key][field] = v;
    } else {
      Json* component = nullptr;
      if (node.contains("components") && node["components"].is_array())
        for (Json& c : node["components"])
          if (c.is_object() && c.value("type", std::string()) == key) {
            component = &c;
            break;
          }
      if (!component) {
        ctx.error("override of " + path + ": the object has no " + key);
        continue;
      }
      for (const auto& [field, v] : value.items()) setField(*component, field, v, path + ": " + key, ctx);
    }
  }
}

// Finds the object at `path` ("." the prefab's root, "A/B" by child names) in the prefab's node
// tree and applies the changes; a path into a nested prefab instance is handed on to it.
void applyOverride(Json& node, const std::string& path, const Json& changes, const std::string& whole,
                   LoadContext& ctx) {
  if (path.empty() || path == ".") {
    applyChanges(node, changes, whole, ctx);
    return;
  }
  if (node.contains("prefab")) {
    Json& handed = node["overrides"][path];
    for (const auto& [key, v] : changes.items()) {
      if (!v.is_object()) {
        handed[key] = v;
        continue;
      }
      for (const auto& [field, fv] : v.items()) handed[key][field] = fv;
    }
    return;
  }
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  if (node.contains("children") && node["children"].is_array())
    for (Json& child : node["children"])
      if (child.is_object() && child.value("name", std::string()) == first) {
        applyOverride(child, rest, changes, whole, ctx);
        return;
      }
  ctx.error("override of " + whole + ": the prefab has no such object");
}

// What a file names, prefabs followed: resource paths, and the picture folders it names whole.
struct Named {
  std::set<std::string> paths;
  std::set<std::string> folders;
};

void collect(const Json& j, Named& out, std::set<std::string>& seenPrefabs) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.rfind("Graphics/", 0) == 0) {
      // "Graphics/Folder/*" names every picture of the folder (the reward track's icons).
      if (s.size() > 2 && s.compare(s.size() - 2, 2, "/*") == 0) {
        out.folders.insert(s.substr(0, s.size() - 2));
      } else {
        out.paths.insert(s);
      }
    }
    if (s.rfind("Prefabs/", 0) == 0 && seenPrefabs.insert(s).second) {
      out.paths.insert(s);
      if (auto p = SceneLoader::LoadFile(s)) collect(*p, out, seenPrefabs);
    }
  } else if (j.is_array() || j.is_object()) {
    for (auto& v : j) collect(v, out, seenPrefabs);
  }
}

// What each cached file names, worked out the first time it is asked for (a match scene and its
// prefabs are a long walk, and the scene is loaded again for every match). The folders are listed
// again at every call, so a change of resource roots shows. A file whose walk reported a fault
// (a prefab that could not be read) is walked again each time, so the fault is reported each time.
std::unordered_map<const Json*, Named>& namedByFile() {
  static std::unordered_map<const Json*, Named> n;
  return n;
}
bool isCachedFile(const Json* file) {
  for (const auto& [path, parsed] : cache())
    if (parsed.get() == file) return true;
  return false;
}
}  // namespace

std::shared_ptr<const Json> SceneLoader::LoadFile(const std::string& path) {
  if (auto it = cache().find(path); it != cache().end()) return it->second;
  auto text = Resources::LoadText(path);
  if (!text) {
    Log::Error("resource not found: " + path);
    return nullptr;
  }
  Json j;
  try {
    j = Json::parse(*text, nullptr, true, true);
  } catch (const Json::exception& e) {
    Log::Error(path + " is not valid JSON: " + e.what());
    return nullptr;
  }
  if (JsonReader::Nesting(j, MAX_FILE_NESTING) > MAX_FILE_NESTING) {
    Log::Error(path + " nests its objects and lists deeper than " + std::to_string(MAX_FILE_NESTING) + " levels");
    return nullptr;
  }
  auto ptr = std::make_shared<const Json>(std::move(j));
  cache()[path] = ptr;
  cachedOwners().insert(ptr);
  return ptr;
}

void SceneLoader::ClearCache() {
  plans().clear();
  namedByFile().clear();
  cachedOwners().clear();
  cache().clear();
  Resources::ForgetLookups();  // scene files may have been written since
}

void SceneLoader::ApplyRect(GameObject* o, const Json& r, LoadContext& ctx) {
  if (!r.is_object()) {
    ctx.error("\"rect\" must be an object");
    return;
  }
  Transform& t = o->transform();
  try {
    if (r.contains("anchor")) {
      auto it = presets().find(r["anchor"].get<std::string>());
      if (it == presets().end())
        ctx.error("unknown anchor preset " + r["anchor"].dump());
      else {
        t.anchorMin = it->second.min;
        t.anchorMax = it->second.max;
        t.pivot = it->second.pivot;
        if (it->second.min.x != it->second.max.x) t.sizeDelta.x = 0;
        if (it->second.min.y != it->second.max.y) t.sizeDelta.y = 0;
      }
    }
    if (r.contains("anchorMin")) t.anchorMin = vec2(r["anchorMin"], t.anchorMin);
    if (r.contains("anchorMax")) t.anchorMax = vec2(r["anchorMax"], t.anchorMax);
    if (r.contains("pivot")) t.pivot = vec2(r["pivot"], t.pivot);
    if (r.contains("size")) t.sizeDelta = vec2(r["size"], t.sizeDelta);
    if (r.contains("width")) t.sizeDelta.x = r["width"].get<float>();
    if (r.contains("height")) t.sizeDelta.y = r["height"].get<float>();
    if (r.contains("pos")) t.anchoredPosition = vec2(r["pos"], t.anchoredPosition);
    if (r.contains("margins")) {
      // [left, bottom, right, top] insets from the anchor rectangle.
      const Json& m = r["margins"];
      float l, b, rr, tp;
      if (m.is_number()) {
        l = b = rr = tp = m.get<float>();
      } else {
        l = m.at(0).get<float>();
        b = m.at(1).get<float>();
        rr = m.at(2).get<float>();
        tp = m.at(3).get<float>();
      }
      Vec2 offMin{l, b}, offMax{-rr, -tp};
      t.sizeDelta = offMax - offMin;
      t.anchoredPosition = offMin + t.sizeDelta * t.pivot;
    }
    if (r.contains("z")) t.localZ = r["z"].get<float>();
    if (r.contains("scale")) {
      const Json& s = r["scale"];
      if (s.is_number())
        t.localScale = {s.get<float>(), s.get<float>(), 1};
      else
        t.localScale = {s.at(0).get<float>(), s.at(1).get<float>(), s.size() > 2 ? s[2].get<float>() : 1.0f};
    }
    if (r.contains("rotation")) {
      const Json& s = r["rotation"];
      if (s.is_number())
        t.localEulerAngles = {0, 0, s.get<float>()};
      else
        t.localEulerAngles = {s.at(0).get<float>(), s.at(1).get<float>(), s.at(2).get<float>()};
    }
  } catch (const std::exception& e) {
    ctx.error(std::string("bad rect: ") + e.what());
  }
}

GameObject* SceneLoader::BuildNode(const Json& node, const std::shared_ptr<const Json>& holder, GameObject* parent,
                                   LoadContext& ctx) {
  if (!node.is_object()) {
    ctx.error("an object entry must be a JSON object");
    return nullptr;
  }
  if (objectNesting >= MAX_OBJECT_NESTING) {
    // Also where a prefab that contains itself ends.
    ctx.error("objects nest deeper than " + std::to_string(MAX_OBJECT_NESTING) + " levels; the deeper ones are left out");
    return nullptr;
  }
  ++objectNesting;
  struct Leave {
    ~Leave() { --objectNesting; }
  } leave;
  GameObject* o = nullptr;
  if (node.contains("prefab")) {
    std::string path = node["prefab"].get<std::string>();
    if (std::find(prefabsBeingBuilt.begin(), prefabsBeingBuilt.end(), path) != prefabsBeingBuilt.end()) {
      ctx.error("prefab " + path + " contains itself; the inner copy is left out");
      return nullptr;
    }
    auto prefab = LoadFile(path);
    if (!prefab) {
      ctx.error("prefab " + path + " could not be loaded");
      return nullptr;
    }
    prefabsBeingBuilt.push_back(path);
    struct Built {
      ~Built() { prefabsBeingBuilt.pop_back(); }
    } built;
    const Json& proot = prefab->contains("root") ? (*prefab)["root"] : *prefab;
    std::shared_ptr<const Json> source(prefab, &proot);
    if (node.contains("overrides")) {
      // The instance's changes go into a copy of the prefab's nodes, built in its place.
      if (!node["overrides"].is_object()) {
        ctx.error("\"overrides\" must be an object of object paths");
      } else {
        auto patched = std::make_shared<Json>(proot);
        for (const auto& [target, changes] : node["overrides"].items()) {
          if (changes.is_object())
            applyOverride(*patched, target, changes, target, ctx);
          else
            ctx.error("override of " + target + " must be an object");
        }
        source = std::move(patched);
      }
    }
    auto sub = std::make_unique<LoadContext>();
    sub->fileName = path;
    sub->sceneRoot = ctx.sceneRoot;
    // The nested root is known only once built; BuildNode of the prefab root sets it.
    LoadContext* subPtr = sub.get();
    ctx.nested.push_back(std::move(sub));
    subPtr->fileRoot = nullptr;
    o = BuildNode(*source, source, parent, *subPtr);
    if (!o) return nullptr;
    // Overrides from the instance.
    if (node.contains("name")) o->name = node["name"].get<std::string>();
    if (node.contains("tag")) o->tag = node["tag"].get<std::string>();
    if (node.contains("rect")) {
      LoadContext& use = ctx;
      GameObject* saved = use.node;
      use.node = o;
      ApplyRect(o, node["rect"], use);
      use.node = saved;
    }
    if (node.contains("active")) o->active_ = node["active"].get<bool>();
    o->sourceNode = std::shared_ptr<const Json>(holder, &node);
    if (node.contains("children")) {
      for (auto& ch : node["children"]) BuildNode(ch, holder, o, ctx);
    }
    return o;
  }

  auto obj = std::make_shared<GameObject>(node.value("name", std::string("GameObject")));
  o = obj.get();
  if (node.contains("active") && !node["active"].get<bool>()) o->active_ = false;
  parent->addChild(std::move(obj));
  if (!ctx.fileRoot) {
    ctx.fileRoot = o;
    ctx.rootName = o->name;
  }
  o->tag = node.value("tag", std::string());
  o->sourceNode = std::shared_ptr<const Json>(holder, &node);
  GameObject* saved = ctx.node;
  ctx.node = o;
  NodePlan* plan = planFor(node, holder);
  if (plan && plan->rectPlanned) {
    o->transform().copyLocal(plan->rect);
  } else if (node.contains("rect")) {
    const int errorsBefore = Log::ErrorCount();
    ApplyRect(o, node["rect"], ctx);
    if (plan && Log::ErrorCount() == errorsBefore) {
      plan->rect.copyLocal(o->transform());
      plan->rectPlanned = true;
    }
  } else if (plan) {
    plan->rectPlanned = true;  // the default rectangle
  }

  if (plan && plan->componentsPlanned) {
    Building::attachPlanned(o, *plan, ctx);
  } else if (node.contains("components")) {
    bool sound = true;
    std::vector<NodePlan::Component> planned;
    for (auto& cj : node["components"]) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        ctx.error("a component entry needs a \"type\"");
        sound = false;
        continue;
      }
      const std::string& type = cj["type"].get_ref<const std::string&>();
      auto comp = ComponentRegistry::Create(type);
      if (!comp) {
        ctx.error("unknown component type " + type);
        sound = false;
        continue;
      }
      const auto* info = ComponentRegistry::Find(type);
      NodePlan::Component pc{info, &type, nullptr, {}};
      Component* raw = o->attach(comp, false);
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          raw->enabled_ = it.value().get<bool>();
          pc.enabled = &it.value();
          continue;
        }
        const auto* setter = ComponentRegistry::FindField(*info, it.key());
        if (!setter) {
          ctx.error(type + " has no field " + it.key());
          sound = false;
          continue;
        }
        pc.fields.push_back({&it.key(), setter, &it.value()});
        try {
          (*setter)(*raw, it.value(), ctx);
        } catch (const std::exception& e) {
          ctx.error(type + "." + it.key() + ": " + e.what());
        }
      }
      planned.push_back(std::move(pc));
    }
    if (plan && sound) {
      plan->components = std::move(planned);
      plan->componentsPlanned = true;
    }
  } else if (plan) {
    plan->componentsPlanned = true;  // none
  }
  if (node.contains("children")) {
    for (auto& ch : node["children"]) BuildNode(ch, holder, o, ctx);
  }
  ctx.node = saved;
  return o;
}

bool SceneLoader::BuildScene(const Json& scene, const std::shared_ptr<const Json>& holder, GameObject* root,
                             const std::string& fileName) {
  const Json* objects = &scene;
  if (scene.is_object()) {
    if (!scene.contains("objects")) {
      Log::Error(fileName + ": a scene needs an \"objects\" list");
      return false;
    }
    objects = &scene["objects"];
  }
  if (!objects->is_array()) {
    Log::Error(fileName + ": \"objects\" must be a list");
    return false;
  }
  LoadContext ctx;
  ctx.fileRoot = root;
  ctx.sceneRoot = root;
  ctx.fileName = fileName;
  for (auto& n : *objects) {
    try {
      BuildNode(n, holder, root, ctx);
    } catch (const std::exception& e) {
      ctx.error(std::string("bad object entry: ") + e.what());
    }
  }
  ctx.runDeferred();
  return true;
}

GameObject* SceneLoader::InstantiatePrefab(const std::string& path, GameObject* parent) {
  auto prefab = LoadFile(path);
  if (!prefab) return nullptr;
  if (!parent) parent = Engine::Get().sceneRoot();
  const Json& proot = prefab->contains("root") ? (*prefab)["root"] : *prefab;
  LoadContext ctx;
  ctx.fileName = path;
  GameObject* o = nullptr;
  prefabsBeingBuilt.push_back(path);
  try {
    o = BuildNode(proot, std::shared_ptr<const Json>(prefab, &proot), parent, ctx);
  } catch (const std::exception& e) {
    Log::Error(path + ": " + e.what());
  }
  prefabsBeingBuilt.pop_back();
  ctx.runDeferred();
  if (o) o->awakeComponents();
  return o;
}

std::shared_ptr<GameObject> SceneLoader::TakeBack(GameObject* made, const std::string& path) {
  const NodePlan* plan = made ? reusablePlan(path) : nullptr;
  if (!plan || !builtAs(*plan, made, true)) return nullptr;
  // What leaving the scene for good would end: its tweens, its components' routines and invokes.
  const std::vector<GameObject*> objects = treeOf(made);
  Tweener::Kill(objects);
  for (GameObject* o : objects)
    for (const auto& c : o->components()) {
      c->routines_.stopAll();
      if (Engine* e = Engine::Instance()) e->cancelInvokes(c.get());
    }
  std::shared_ptr<GameObject> kept = made->parent() ? made->parent()->removeChild(made) : made->shared_from_this();
  kept->propagateActive(false);  // OnDisable where OnEnable was called
  return kept;
}

GameObject* SceneLoader::InstantiateKept(const std::shared_ptr<GameObject>& kept, const std::string& path,
                                         GameObject* parent) {
  const NodePlan* plan = kept && !kept->parent() ? reusablePlan(path) : nullptr;
  if (!plan || !builtAs(*plan, kept.get(), true)) return nullptr;
  if (!parent) parent = Engine::Get().sceneRoot();
  Building::rebuildOn(*plan, kept.get());
  parent->addChild(kept);
  kept->awakeComponents();
  return kept.get();
}

std::vector<std::string> SceneLoader::CollectResources(const Json& file) {
  Named walked;
  const Named* named = nullptr;
  if (auto it = namedByFile().find(&file); it != namedByFile().end()) {
    named = &it->second;
  } else {
    const int errorsBefore = Log::ErrorCount();
    std::set<std::string> prefabs;
    collect(file, walked, prefabs);
    named = &walked;
    if (Log::ErrorCount() == errorsBefore && isCachedFile(&file)) named = &(namedByFile()[&file] = std::move(walked));
  }
  std::set<std::string> out = named->paths;
  for (const std::string& folder : named->folders)
    for (auto& p : Resources::ListFolder(folder, {".svg", ".png"})) out.insert(p);
  return {out.begin(), out.end()};
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  if (!parent) parent = original->parent() ? original->parent() : Engine::Get().sceneRoot();
  if (!original->sourceNode) {
    Log::Error("Instantiate: " + original->name + " was not made from a file and cannot be copied");
    return nullptr;
  }
  // Rebuild from the file node; references into the original lead into the copy.
  GameObject* fileRoot = const_cast<GameObject*>(original)->root();
  LoadContext ctx;
  ctx.fileName = "copy of " + original->name;
  ctx.fileRoot = fileRoot;
  ctx.remapFrom = pathFrom(fileRoot, original);
  GameObject* copy = SceneLoader::BuildNode(*original->sourceNode, original->sourceNode, parent, ctx);
  if (!copy) return nullptr;
  ctx.remapTo = copy;
  ctx.runDeferred();
  const Transform& src = original->transform();
  Transform& dst = copy->transform();
  dst.copyLocal(src);
  if (parent != original->parent()) dst.setPosition(src.position());
  copy->name = original->name + "(Clone)";
  copy->active_ = original->activeSelf();
  copy->awakeComponents();
  return copy;
}

}  // namespace eng
