// Reading outside data (card definitions and other JSON resources): parse failures and missing or
// mistyped values come back as text saying where and what, never as exceptions.
#pragma once
#include <algorithm>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <utility>
#include <vector>

namespace eng {

using Json = nlohmann::json;

class JsonReader {
 public:
  struct Document {
    std::shared_ptr<const Json> root;  // null when the text did not parse
    std::string error;                 // "line 3, column 14: ..." when it did not
    explicit operator bool() const { return root != nullptr; }
  };

  // Comments (// and /* */) are allowed, as designers annotate data files.
  static Document Parse(const std::string& text);

  // Objects by key and arrays by position; null when absent or when the value is of another kind.
  static bool Has(const Json& object, const std::string& key);
  static const Json* Member(const Json& object, const std::string& key);
  static const Json* Element(const Json& array, std::size_t index);

  // How deeply objects and lists nest in a value (a number or text is 0, [] is 1), counted
  // without recursion and no further than limit + 1. Writing or copying a value recurses once
  // per level, so data from outside is checked with this before either. Any kind of JSON value
  // (ordered ones too), so that nothing is converted on the way.
  template <typename AnyJson>
  static int Nesting(const AnyJson& root, int limit) {
    int deepest = 0;
    std::vector<std::pair<const AnyJson*, int>> todo{{&root, 1}};
    while (!todo.empty()) {
      auto [j, depth] = todo.back();
      todo.pop_back();
      if (!j->is_structured()) continue;
      deepest = std::max(deepest, depth);
      if (depth > limit) break;
      for (const AnyJson& child : *j) todo.push_back({&child, depth + 1});
    }
    return deepest;
  }

  // A 32-bit integer or a text. On failure error (when given) receives why, naming the key.
  static std::optional<int> GetInt(const Json& value, std::string* error = nullptr);
  static std::optional<int> GetInt(const Json& object, const std::string& key, std::string* error = nullptr);
  static std::optional<std::string> GetText(const Json& value, std::string* error = nullptr);
  static std::optional<std::string> GetText(const Json& object, const std::string& key,
                                            std::string* error = nullptr);
};

}  // namespace eng
