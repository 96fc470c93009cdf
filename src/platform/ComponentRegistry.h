// Components register by type name, with the fields a scene file may set and the operations that
// scene bindings and Invoke may call by name.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace eng {

class GameObject;
class LoadContext;
using Json = nlohmann::json;

// Non-template helpers so that registering a component does not pull in the whole JSON header.
namespace jsonio {
bool isNull(const Json& j);
bool isString(const Json& j);
bool isArray(const Json& j);
bool isObject(const Json& j);
size_t size(const Json& j);
const Json& at(const Json& j, size_t i);
const Json* member(const Json& j, const char* key);
int toInt(const Json& j);
double toDouble(const Json& j);
bool toBool(const Json& j);
std::string toString(const Json& j);
std::string dump(const Json& j);
std::shared_ptr<const Json> copy(const Json& j);
}  // namespace jsonio

// During a scene or prefab load: resolves object paths once every object exists.
class LoadContext {
 public:
  // Paths: "A/B" from the root of the file being loaded; "./A" from the node itself; "/A/B" from the
  // root canvas of the scene being built, else the active scene's (or the surviving objects). "" or
  // "." is the node itself.
  GameObject* resolve(const std::string& path) const;
  void defer(std::function<void()> action) { deferred_.push_back(std::move(action)); }
  GameObject* fileRoot = nullptr;
  // The canvas of the scene being built, where "/" paths are looked up first (the scene that
  // becomes active, also from inside its prefab instances); null outside a scene build.
  GameObject* sceneRoot = nullptr;
  std::string rootName;  // the root's name in the file (an instance may rename it)
  GameObject* node = nullptr;  // the node whose fields are being read
  std::string fileName;
  std::vector<std::function<void()>> deferred_;
  // Instantiating a copy: paths into the original (from the file root) lead into the copy.
  std::string remapFrom;
  GameObject* remapTo = nullptr;
  // Prefab instances inside this file, each with its own root.
  std::vector<std::unique_ptr<LoadContext>> nested;
  void error(const std::string& message) const;
  // Runs the deferred resolutions of this context and the nested ones.
  void runDeferred();
};

template <class T, class Enable = void>
struct FieldReader;  // read(T& out, const Json& j, LoadContext& ctx)

#define ENG_BASIC_READER(T)                                  \
  template <>                                                \
  struct FieldReader<T> {                                    \
    static void read(T& out, const Json& j, LoadContext& c); \
  };
ENG_BASIC_READER(int)
ENG_BASIC_READER(float)
ENG_BASIC_READER(double)
ENG_BASIC_READER(bool)
ENG_BASIC_READER(std::string)
ENG_BASIC_READER(Color)
ENG_BASIC_READER(Vec2)
ENG_BASIC_READER(Vec3)
#undef ENG_BASIC_READER

template <class E>
struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void read(E& out, const Json& j, LoadContext& c) {
    int v = 0;
    FieldReader<int>::read(v, j, c);
    out = static_cast<E>(v);
  }
};


template <>
struct FieldReader<Ref<GameObject>> {
  static void read(Ref<GameObject>& out, const Json& j, LoadContext& c);
};

template <class T>
struct FieldReader<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(Ref<T>& out, const Json& j, LoadContext& c) {
    LoadContext* ctx = &c;
    GameObject* node = c.node;
    std::string path = jsonio::toString(j);
    c.defer([&out, ctx, node, path] {
      GameObject* saved = ctx->node;
      ctx->node = node;
      GameObject* o = ctx->resolve(path);
      ctx->node = saved;
      if (!o) {
        ctx->error("no object at \"" + path + "\"");
        return;
      }
      T* t = o->template GetComponent<T>();
      if (!t) {
        ctx->error("object \"" + path + "\" has no component of the expected type");
        return;
      }
      out = t->template ref<T>();
    });
  }
};

template <class T>
struct FieldReader<std::vector<T>> {
  static void read(std::vector<T>& out, const Json& j, LoadContext& c) {
    if (!jsonio::isArray(j)) {
      c.error("expected a list");
      return;
    }
    out.clear();
    out.resize(jsonio::size(j));
    for (size_t i = 0; i < out.size(); ++i) FieldReader<T>::read(out[i], jsonio::at(j, i), c);
  }
};

// Scene bindings of an event: [{"target": PATH, "component": TYPE, "method": NAME, "arg": VALUE}].
std::function<void()> makeBinding(const Json& binding, LoadContext& c);

template <class... Args>
struct FieldReader<Event<Args...>> {
  static void read(Event<Args...>& out, const Json& j, LoadContext& c) {
    if (!jsonio::isArray(j)) {
      c.error("expected a list of bindings");
      return;
    }
    for (size_t i = 0; i < jsonio::size(j); ++i) {
      const Json* b = &jsonio::at(j, i);
      LoadContext* ctx = &c;
      GameObject* node = c.node;
      // Bound once every object of the file exists.
      std::shared_ptr<const Json> copy = jsonio::copy(*b);
      c.defer([&out, ctx, node, copy] {
        GameObject* saved = ctx->node;
        ctx->node = node;
        auto fn = makeBinding(*copy, *ctx);
        ctx->node = saved;
        if (fn) out.AddListener([fn](Args...) { fn(); });
      });
    }
  }
};

class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;
  using FieldSetter = std::function<void(Component&, const Json&, LoadContext&)>;
  using MethodCaller = std::function<void(Component&, const Json& arg, LoadContext* ctx)>;

  struct TypeInfo {
    std::string name;
    std::string baseName;
    Factory make;
    std::type_index type = typeid(void);
    std::map<std::string, FieldSetter> fields;
    std::map<std::string, MethodCaller> methods;
  };

  static TypeInfo& Register(const std::string& name, std::type_index type, Factory make);
  static const TypeInfo* Find(const std::string& name);
  static const TypeInfo* FindByType(std::type_index type);
  static const FieldSetter* FindField(const TypeInfo& info, const std::string& field);
  static const MethodCaller* FindMethod(const TypeInfo& info, const std::string& method);
  // A new, unattached component of the named type (its typeName set); null if unknown.
  static std::shared_ptr<Component> Create(const std::string& name);
  // Calls a registered operation by name; false when the type has no such operation.
  static bool Invoke(Component& component, const std::string& method);
  static bool Invoke(Component& component, const std::string& method, const Json& arg, LoadContext* ctx);
  static std::vector<std::string> TypeNames();
  static void NameComponent(Component& c, const std::string& name) { c.typeName_ = name; }
};

// Registration helper:
//   static const bool registered = [] {
//     eng::ComponentType<SplashConnector>("SplashConnector")
//         .field("clock", &SplashConnector::clock)
//         .method("LoadMenuAsync", &SplashConnector::LoadMenuAsync);
//     return true;
//   }();
template <class C>
class ComponentType {
 public:
  explicit ComponentType(const std::string& name, const std::string& base = "")
      : info_(ComponentRegistry::Register(name, typeid(C), factory())) {
    info_.baseName = base;
  }

  template <class F>
  ComponentType& field(const std::string& name, F C::*member) {
    info_.fields[name] = [member](Component& c, const Json& j, LoadContext& ctx) {
      FieldReader<F>::read(static_cast<C&>(c).*member, j, ctx);
    };
    return *this;
  }

  // A field with a custom reader.
  ComponentType& field(const std::string& name, std::function<void(C&, const Json&, LoadContext&)> reader) {
    info_.fields[name] = [reader](Component& c, const Json& j, LoadContext& ctx) { reader(static_cast<C&>(c), j, ctx); };
    return *this;
  }

  template <class R>
  ComponentType& method(const std::string& name, R (C::*m)()) {
    info_.methods[name] = [m](Component& c, const Json&, LoadContext*) { (static_cast<C&>(c).*m)(); };
    return *this;
  }

  template <class R, class A>
  ComponentType& method(const std::string& name, R (C::*m)(A)) {
    info_.methods[name] = [m](Component& c, const Json& arg, LoadContext* ctx) {
      std::decay_t<A> value{};
      if (!jsonio::isNull(arg)) {
        LoadContext local;
        LoadContext& use = ctx ? *ctx : local;
        FieldReader<std::decay_t<A>>::read(value, arg, use);
        for (auto& d : local.deferred_) d();
      }
      (static_cast<C&>(c).*m)(value);
    };
    return *this;
  }

  // Raw pointers to components as arguments ("playPlayerEmote(Image)").
  template <class R, class T>
    requires std::is_base_of_v<Component, T>
  ComponentType& method(const std::string& name, R (C::*m)(T*)) {
    info_.methods[name] = [m](Component& c, const Json& arg, LoadContext* ctx) {
      T* t = nullptr;
      if (ctx && jsonio::isString(arg))
        if (GameObject* o = ctx->resolve(jsonio::toString(arg))) t = o->template GetComponent<T>();
      (static_cast<C&>(c).*m)(t);
    };
    return *this;
  }

 private:
  static ComponentRegistry::Factory factory() {
    if constexpr (std::is_abstract_v<C>)
      return nullptr;
    else
      return [] { return std::make_shared<C>(); };
  }
  ComponentRegistry::TypeInfo& info_;
};

}  // namespace eng
