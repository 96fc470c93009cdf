// Reading back what the game itself wrote (a saved match in progress, a match record): every value
// read has the kind the game wrote, so that a file changed by hand or damaged is refused before
// anything of it is put in place, rather than stopping half-way.
#pragma once
#include <climits>
#include <initializer_list>
#include <utility>

class RecordFields {
 public:
  enum class Kind { INT, NUMBER, BOOL, TEXT, OBJECT, ARRAY, ANY };
  using Fields = std::initializer_list<std::pair<const char*, Kind>>;

  template <class Json>
  static bool IsKind(const Json& v, Kind k) {
    switch (k) {
      case Kind::INT:
        return v.is_number_integer() && v.template get<long long>() >= INT_MIN && v.template get<long long>() <= INT_MAX;
      case Kind::NUMBER: return v.is_number();
      case Kind::BOOL: return v.is_boolean();
      case Kind::TEXT: return v.is_string();
      case Kind::OBJECT: return v.is_object();
      case Kind::ARRAY: return v.is_array();
      case Kind::ANY: return true;
    }
    return false;
  }

  // The `fields` of the object `o` that it holds are of their kinds (absent ones are read as their
  // defaults). False when `o` is no object - unless it is null and not `required`.
  template <class Json>
  static bool Read(const Json& o, Fields fields, bool required = false) {
    if (!o.is_object()) return !required && o.is_null();
    for (const auto& [key, kind] : fields)
      if (auto it = o.find(key); it != o.end() && !IsKind(*it, kind)) return false;
    return true;
  }
};
