// Scene-field reader for enumerations written either by name ("UpperLeft", "upper-left") or by
// number, so that layout and scroll settings read naturally in scene files.
#pragma once
#include <cctype>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/ComponentRegistry.h"

namespace eng {

namespace enumfield {
// Lower case without separators: "Upper-Left", "upper_left" and "upperLeft" compare equal.
inline std::string squash(const std::string& s) {
  std::string out;
  for (unsigned char c : s)
    if (c != '-' && c != '_' && c != ' ') out += static_cast<char>(std::tolower(c));
  return out;
}
}  // namespace enumfield

template <class C, class E>
std::function<void(C&, const Json&, LoadContext&)> enumField(E C::*member,
                                                              std::initializer_list<std::pair<const char*, E>> names) {
  std::vector<std::pair<std::string, E>> table;
  for (auto& [n, v] : names) table.emplace_back(enumfield::squash(n), v);
  return [member, table](C& c, const Json& j, LoadContext& ctx) {
    if (jsonio::isString(j)) {
      std::string key = enumfield::squash(jsonio::toString(j));
      for (auto& [n, v] : table)
        if (n == key) {
          c.*member = v;
          return;
        }
      std::string known;
      for (auto& [n, v] : table) known += (known.empty() ? "" : ", ") + n;
      ctx.error("unknown value " + jsonio::dump(j) + " (expected one of " + known + ")");
      return;
    }
    try {
      int v = jsonio::toInt(j);
      for (auto& [n, e] : table)
        if (static_cast<int>(e) == v) {
          c.*member = e;
          return;
        }
      ctx.error("value " + std::to_string(v) + " is out of range");
    } catch (const std::exception& e) {
      ctx.error(e.what());
    }
  };
}

}  // namespace eng
