// Writes JSON values inline when they fit in the line width and broken over lines otherwise;
// keys keep their order.
#include "SceneFormat.h"

#include <nlohmann/json.hpp>

namespace sceneformat {
namespace {

using Json = nlohmann::ordered_json;

std::string scalar(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::strict); }

std::string oneLine(const Json& v) {
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + oneLine(v[i]);
    return s + "]";
  }
  if (v.is_object()) {
    std::string s = "{";
    bool first = true;
    for (const auto& [key, value] : v.items()) {
      s += (first ? "" : ", ") + scalar(Json(key)) + ": " + oneLine(value);
      first = false;
    }
    return s + "}";
  }
  return scalar(v);
}

// `used` is what stands on the line before the value (indent and key); `tail` what follows it.
void write(const Json& v, int indent, size_t used, size_t tail, std::string& out) {
  std::string line = oneLine(v);
  if (!v.is_structured() || v.empty() || used + line.size() + tail <= static_cast<size_t>(LINE_WIDTH)) {
    out += line;
    return;
  }
  const std::string inner(indent + 2, ' ');
  out += v.is_array() ? "[\n" : "{\n";
  size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) {
    const bool last = i + 1 == v.size();
    out += inner;
    size_t lead = inner.size();
    if (v.is_object()) {
      std::string key = scalar(Json(it.key())) + ": ";
      out += key;
      lead += key.size();
    }
    write(*it, indent + 2, lead, last ? 0 : 1, out);
    out += last ? "\n" : ",\n";
  }
  out += std::string(indent, ' ') + (v.is_array() ? "]" : "}");
}

}  // namespace

Result Format(const std::string& file) {
  // The header: the comment lines (and blank lines) before the JSON starts.
  std::string header;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = file.find('\n', pos);
    std::string line = file.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line.compare(first, 2, "//") != 0) break;
    if (first != std::string::npos) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
      header += line.substr(first) + "\n";
    }
    if (end == std::string::npos) {
      pos = file.size();
      break;
    }
    pos = end + 1;
  }
  Json doc;
  try {
    doc = Json::parse(file.begin() + static_cast<long>(pos), file.end(), nullptr, true, false);
  } catch (const Json::parse_error& e) {
    std::string why = e.what();
    // A comment the parser met below the header: formatting would drop it.
    if (Json::accept(file.begin() + static_cast<long>(pos), file.end(), true))
      return {std::nullopt, "a comment below the file's header comment would be lost; move it to the top"};
    return {std::nullopt, why};
  }
  std::string out = header;
  write(doc, 0, 0, 0, out);
  out += "\n";
  return {out, ""};
}

}  // namespace sceneformat
