// The registry of component types, scene-field readers and event bindings.
#include "platform/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Palette.h"

namespace eng {

namespace jsonio {
// Keeps a process-wide table of component types by name and turns scene JSON into field values,
// object references and event callbacks. Plain values are converted and stored at once, with bad
// input reported through the LoadContext. References and event bindings are queued on that context
// instead, and runDeferred resolves them, so it must be called after the file's objects exist. A
// binding ends up as a closure that calls Invoke, which finds the operation in the table by the
// component's type name and then through its base types.
bool isNull(const Json& j) { return j.is_null(); }
bool isString(const Json& j) { return j.is_string(); }
bool isArray(const Json& j) { return j.is_array(); }
bool isObject(const Json& j) { return j.is_object(); }
size_t size(const Json& j) { return j.size(); }
const Json& at(const Json& j, size_t i) { return j.at(i); }
const Json* member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
// Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2; true and false give 1 and 0.
// Text and null throw, which the int reader turns into a logged error.
int toInt(const Json& j) {
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_number()) return static_cast<int>(j.get<double>());
  if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
  throw std::runtime_error("expected an integer, found " + j.dump());
}
double toDouble(const Json& j) {
  if (j.is_number()) return j.get<double>();
  throw std::runtime_error("expected a number, found " + j.dump());
}
// Whole numbers count as true unless 0, but 1.0 is stored as a floating-point number and throws.
bool toBool(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_integer()) return j.get<int>() != 0;
  throw std::runtime_error("expected true or false, found " + j.dump());
}
// Null becomes an empty string, which LoadContext::resolve takes as the current node. Values that
// are not text come back as their JSON text.
std::string toString(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_null()) return "";
  return j.dump();
}
std::string dump(const Json& j) { return j.dump(); }
// A deep copy, so a deferred action can still read its JSON after the parsed document is gone.
std::shared_ptr<const Json> copy(const Json& j) { return std::make_shared<const Json>(j); }
}  // namespace jsonio

void LoadContext::error(const std::string& message) const {
  std::string where = fileName;
  if (node) where += " / " + node->name;
  Log::Error(where + ": " + message);
}

void LoadContext::runDeferred() {
  for (auto& n : nested) n->runDeferred();
  // The list is moved out first because an action may call defer again, and growing the vector
  // being walked would invalidate the loop. Actions added that way wait for the next runDeferred.
  auto list = std::move(deferred_);
  deferred_.clear();
  for (auto& d : list) d();
}

// The prefix picks the starting point: "./A/B" looks up "A/B" under the node, "/A/B" tries the
// scene being built, then the active scene, then the persistent objects. Other paths start at the
// file root. Null means nothing was found, and reporting that is left to the caller.
GameObject* LoadContext::resolve(const std::string& path) const {
  if (path.empty() || path == ".") return node;
  if (path.rfind("./", 0) == 0) return node ? node->Find(path.substr(2)) : nullptr;
  if (path[0] == '/') {
    Engine* e = Engine::Instance();
    if (!e) return nullptr;
    std::string rest = path.substr(1);
    if (sceneRoot)
      if (GameObject* o = sceneRoot->Find(rest)) return o;
    if (GameObject* o = e->sceneRoot()->Find(rest)) return o;
    return e->persistentRoot()->Find(rest);
  }
  if (!fileRoot) return nullptr;
  // Checked before the file root, which would lead back to the original. With remapFrom
  // "List/Item", the path "List/Item/Text" finds "Text" under remapTo; "List/Item2" is not
  // redirected, because the prefix must end at a slash.
  if (remapTo && !remapFrom.empty()) {
    if (path == remapFrom) return remapTo;
    if (path.rfind(remapFrom + "/", 0) == 0) return remapTo->Find(path.substr(remapFrom.size() + 1));
  }
  // The file root itself may be named first (a prefab's own name).
  if (GameObject* o = fileRoot->Find(path)) return o;
  // Paths use the root's name from the file, so "Panel/Title" still works on an instance renamed
  // "Panel 2" as long as rootName is "Panel".
  const std::string& rn = rootName.empty() ? fileRoot->name : rootName;
  if (path == rn) return fileRoot;
  if (path.rfind(rn + "/", 0) == 0) return fileRoot->Find(path.substr(rn.size() + 1));
  return nullptr;
}

// The conversion throws before the assignment happens, so a bad value is logged and the field
// keeps what it had. The macro expects a LoadContext named c in scope.
#define READ_OR_ERROR(expr)              \
  try {                                  \
    expr;                                \
  } catch (const std::exception& e) {    \
    c.error(e.what());                   \
  }

void FieldReader<int>::read(int& out, const Json& j, LoadContext& c) { READ_OR_ERROR(out = jsonio::toInt(j)) }
void FieldReader<float>::read(float& out, const Json& j, LoadContext& c) {
  READ_OR_ERROR(out = static_cast<float>(jsonio::toDouble(j)))
}
void FieldReader<double>::read(double& out, const Json& j, LoadContext& c) { READ_OR_ERROR(out = jsonio::toDouble(j)) }
void FieldReader<bool>::read(bool& out, const Json& j, LoadContext& c) { READ_OR_ERROR(out = jsonio::toBool(j)) }
void FieldReader<std::string>::read(std::string& out, const Json& j, LoadContext& c) {
  if (!j.is_string()) {
    c.error("expected a text, found " + j.dump());
    return;
  }
  out = j.get<std::string>();
}
void FieldReader<Color>::read(Color& out, const Json& j, LoadContext& c) {
  if (j.is_string()) {
    if (!Palette::Parse(j.get<std::string>(), out)) c.error("bad colour " + j.dump());
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Components above 1 are read as 0-255.
    float v[4] = {1, 1, 1, 1};
    bool bytes = false;
    for (size_t i = 0; i < j.size(); ++i) {
      v[i] = j[i].get<float>();
      bytes = bytes || v[i] > 1.0f;
    }
    // One component above 1 makes all the given ones bytes: [255, 0, 0, 1] gets alpha 1/255. With
    // three components the loop never reaches alpha, which stays 1.
    if (bytes)
      for (size_t i = 0; i < j.size(); ++i) v[i] /= 255.0f;
    out = {v[0], v[1], v[2], v[3]};
    return;
  }
  c.error("bad colour " + j.dump());
}
void FieldReader<Vec2>::read(Vec2& out, const Json& j, LoadContext& c) {
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = {j[0].get<float>(), j[1].get<float>()};
    return;
  }
  c.error("expected [x, y], found " + j.dump());
}
void FieldReader<Vec3>::read(Vec3& out, const Json& j, LoadContext& c) {
  if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
    out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
    return;
  }
  c.error("expected [x, y, z], found " + j.dump());
}

void FieldReader<Ref<GameObject>>::read(Ref<GameObject>& out, const Json& j, LoadContext& c) {
  if (!j.is_string()) {
    c.error("expected an object path, found " + j.dump());
    return;
  }
  LoadContext* ctx = &c;
  GameObject* node = c.node;
  std::string path = j.get<std::string>();
  // The field is captured by reference and the context by pointer, so both must stay in place
  // until the deferred run. The node is captured separately because c.node will have moved on by
  // then; it is swapped in for the lookup and "./" paths, then restored.
  c.defer([&out, ctx, node, path] {
    GameObject* saved = ctx->node;
    ctx->node = node;
    GameObject* o = ctx->resolve(path);
    ctx->node = saved;
    if (!o)
      ctx->error("no object at \"" + path + "\"");
    else
      out = o->ref();
  });
}

// Resolves the target immediately, so it has to run once the objects exist; the Event reader calls
// it from a deferred action. On an error it logs and returns an empty function, which that reader
// does not add as a listener.
std::function<void()> makeBinding(const Json& b, LoadContext& c) {
  if (!b.is_object() || !b.contains("method")) {
    c.error("a binding needs at least a method: " + b.dump());
    return nullptr;
  }
  std::string targetPath = b.value("target", std::string("."));
  std::string type = b.value("component", std::string());
  std::string method = b["method"].get<std::string>();
  // A missing arg becomes JSON null, for which a registered one-argument method gets a
  // value-initialized argument, such as 0 for an int.
  Json arg = b.contains("arg") ? b["arg"] : Json();
  GameObject* target = c.resolve(targetPath);
  if (!target) {
    c.error("binding target \"" + targetPath + "\" not found");
    return nullptr;
  }
  // Special targets that are not components: the object itself.
  if (type == "GameObject" || (type.empty() && method == "SetActive")) {
    Ref<GameObject> obj = target->ref();
    // A missing or non-boolean arg activates the object.
    bool value = arg.is_boolean() ? arg.get<bool>() : true;
    if (method != "SetActive") {
      c.error("GameObject has no bindable operation " + method);
      return nullptr;
    }
    return [obj, value] {
      if (GameObject* o = obj.get()) o->SetActive(value);
    };
  }
  // Takes the first component, in the object's order, that has the operation itself or through a
  // base. A given type must equal the component's own type name; naming its base does not match.
  Component* comp = nullptr;
  for (auto& cp : target->components())
    if (type.empty() || cp->typeName() == type) {
      const auto* info = ComponentRegistry::Find(cp->typeName());
      if (info && ComponentRegistry::FindMethod(*info, method)) {
        comp = cp.get();
        break;
      }
    }
  if (!comp) {
    c.error("no component " + (type.empty() ? std::string("with") : type + " with") + " operation " + method +
            " on \"" + targetPath + "\"");
    return nullptr;
  }
  // The load context may be gone when the event fires, so the closure keeps its own references and
  // file name. The component reference is checked on each call, and the binding does nothing if it
  // is empty.
  Ref<Component> ref = comp->ref();
  Ref<GameObject> fileRoot = c.fileRoot ? c.fileRoot->ref() : Ref<GameObject>();
  Ref<GameObject> node = c.node ? c.node->ref() : Ref<GameObject>();
  std::string fileName = c.fileName;
  auto argCopy = std::make_shared<Json>(arg);
  return [ref, method, argCopy, fileRoot, node, fileName] {
    Component* target = ref.get();
    if (!target) return;
    LoadContext ctx;
    ctx.fileRoot = fileRoot.get();
    ctx.node = node.get();
    ctx.fileName = fileName;
    ComponentRegistry::Invoke(*target, method, *argCopy, &ctx);
    for (auto& d : ctx.deferred_) d();
  };
}

namespace {
std::map<std::string, ComponentRegistry::TypeInfo>& types() {
  // Created on first use, so static initializers in other source files can register in whatever
  // order they run. A std::map keeps its entries in place as it grows, which the TypeInfo
  // references held by ComponentType rely on.
  static std::map<std::string, ComponentRegistry::TypeInfo> t;
  return t;
}
}  // namespace

// Registering a name again replaces its type and factory but keeps the fields and methods already
// there. The factory is empty for abstract classes.
ComponentRegistry::TypeInfo& ComponentRegistry::Register(const std::string& name, std::type_index type, Factory make) {
  auto& info = types()[name];
  info.name = name;
  info.type = type;
  info.make = std::move(make);
  return info;
}

const ComponentRegistry::TypeInfo* ComponentRegistry::Find(const std::string& name) {
  auto it = types().find(name);
  return it == types().end() ? nullptr : &it->second;
}

// A linear scan in name order; if one C++ type has two names, the alphabetically first is
// returned.
const ComponentRegistry::TypeInfo* ComponentRegistry::FindByType(std::type_index type) {
  for (auto& [n, info] : types())
    if (info.type == type) return &info;
  return nullptr;
}

const ComponentRegistry::FieldSetter* ComponentRegistry::FindField(const TypeInfo& info, const std::string& field) {
  // Starts at the type itself, so its own entry hides a base's entry of the same name. Bases are
  // looked up by name on each call, so a base may register after its derived type; an unregistered
  // base ends the search.
  for (const TypeInfo* t = &info; t; t = t->baseName.empty() ? nullptr : Find(t->baseName)) {
    auto it = t->fields.find(field);
    if (it != t->fields.end()) return &it->second;
  }
  return nullptr;
}

const ComponentRegistry::MethodCaller* ComponentRegistry::FindMethod(const TypeInfo& info, const std::string& method) {
  for (const TypeInfo* t = &info; t; t = t->baseName.empty() ? nullptr : Find(t->baseName)) {
    auto it = t->methods.find(method);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& name) {
  const TypeInfo* info = Find(name);
  if (!info || !info->make) return nullptr;
  auto c = info->make();
  // The factory does not know the registered name, and Invoke and makeBinding look the type up by
  // it.
  c->typeName_ = name;
  return c;
}

bool ComponentRegistry::Invoke(Component& c, const std::string& method) {
  return Invoke(c, method, Json(), nullptr);
}

bool ComponentRegistry::Invoke(Component& c, const std::string& method, const Json& arg, LoadContext* ctx) {
  const TypeInfo* info = Find(c.typeName());
  // Covers components whose type name is not registered, for instance ones built without Create.
  // typeid gives the object's actual class, so a registered base alone is not enough here.
  if (!info) info = FindByType(typeid(c));
  if (!info) return false;
  const MethodCaller* m = FindMethod(*info, method);
  if (!m) return false;
  (*m)(c, arg, ctx);
  return true;
}

std::vector<std::string> ComponentRegistry::TypeNames() {
  std::vector<std::string> out;
  for (auto& [n, i] : types()) out.push_back(n);
  return out;
}

}  // namespace eng
