// Reading outside data (card definitions and other JSON resources): parse failures and missing or
// mistyped values come back as text saying where and what, never as exceptions.
#pragma once
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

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

  // A 32-bit integer or a text. On failure error (when given) receives why, naming the key.
  static std::optional<int> GetInt(const Json& value, std::string* error = nullptr);
  static std::optional<int> GetInt(const Json& object, const std::string& key, std::string* error = nullptr);
  static std::optional<std::string> GetText(const Json& value, std::string* error = nullptr);
  static std::optional<std::string> GetText(const Json& object, const std::string& key,
                                            std::string* error = nullptr);
};

}  // namespace eng
