// Parsing with positions in the error text, and typed reads that explain what they found instead.
#include "platform/Json.h"

#include <climits>
#include <nlohmann/json.hpp>

namespace eng {
namespace {

// Wraps nlohmann::json so that failures come back as text. Parse turns the library's exceptions
// into Document::error, and the typed reads return nullopt with a reason worded to follow a key,
// so underKey can put the name in front: "cost" should be an integer but is a string ("12"). A
// null error pointer means that the caller wants no text. Pointers from Member and Element lead
// into the caller's value and last no longer than it does.
void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// "a string (\"12\")", "an object", "null" ... for messages.
std::string describe(const Json& value) {
  if (value.is_null()) return "null";
  std::string kind = value.type_name();
  std::string article = kind == "object" || kind == "array" ? "an " : "a ";
  if (value.is_object() || value.is_array()) return article + kind;
  // With the replace handler, invalid UTF-8 is shown as replacement characters; by default dump
  // would throw while the message is being built.
  std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  constexpr std::size_t MAX_SHOWN = 40;
  if (shown.size() > MAX_SHOWN) shown = shown.substr(0, MAX_SHOWN) + "...";
  return article + kind + " (" + shown + ")";
}

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

// Prefixes a value's failure with the key it was read under.
template <typename T>
std::optional<T> underKey(const Json& object, const std::string& key, std::string* error,
                          std::optional<T> (*read)(const Json&, std::string*)) {
  const Json* member = JsonReader::Member(object, key);
  if (!member) {
    // Member gives null both for an absent key and for a value that is no object, so the two are
    // told apart here.
    setError(error, object.is_object() ? "missing " + quoted(key)
                                       : "expected an object holding " + quoted(key) + ", found " + describe(object));
    return std::nullopt;
  }
  std::string why;
  std::optional<T> value = read(*member, &why);
  if (!value) setError(error, quoted(key) + " " + why);
  return value;
}

}  // namespace

JsonReader::Document JsonReader::Parse(const std::string& text) {
  Document doc;
  try {
    // The flags let the parser throw, as the exception carries the position, and make it skip
    // comments. After a throw root stays null.
    doc.root = std::make_shared<const Json>(Json::parse(text, nullptr, true, true));
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." -> "line 2, column 5: ..."
    std::string what = e.what();
    const std::string marker = "parse error at ";
    std::size_t at = what.find(marker);
    doc.error = at == std::string::npos ? what : what.substr(at + marker.size());
  }
  return doc;
}

bool JsonReader::Has(const Json& object, const std::string& key) { return Member(object, key) != nullptr; }

const Json* JsonReader::Member(const Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* JsonReader::Element(const Json& array, std::size_t index) {
  // Checked first because operator[] on a const array is undefined past the end.
  if (!array.is_array() || index >= array.size()) return nullptr;
  return &array[index];
}

std::optional<int> JsonReader::GetInt(const Json& value, std::string* error) {
  // Must come before the signed test, which also accepts unsigned numbers: 18446744073709551615
  // read as int64 would turn into -1 and pass. A number written 1.0 is a float and is refused.
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(v);
  } else if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
  } else {
    setError(error, "should be an integer but is " + describe(value));
    return std::nullopt;
  }
  setError(error, "is " + value.dump() + ", beyond the integer range");
  return std::nullopt;
}

std::optional<int> JsonReader::GetInt(const Json& object, const std::string& key, std::string* error) {
  // The parameter type of underKey picks the GetInt overload that takes no key.
  return underKey<int>(object, key, error, &JsonReader::GetInt);
}

std::optional<std::string> JsonReader::GetText(const Json& value, std::string* error) {
  if (value.is_string()) return value.get<std::string>();
  setError(error, "should be a text but is " + describe(value));
  return std::nullopt;
}

std::optional<std::string> JsonReader::GetText(const Json& object, const std::string& key, std::string* error) {
  return underKey<std::string>(object, key, error, &JsonReader::GetText);
}

}  // namespace eng
