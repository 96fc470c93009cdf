// The one layout of scene and prefab files: the header comment kept, two-space indents, and every
// array or object that fits on its line written on it, so a file reads as objects, not as columns
// of lone numbers and brackets.
#pragma once
#include <optional>
#include <string>

namespace sceneformat {

constexpr int LINE_WIDTH = 120;

struct Result {
  std::optional<std::string> text;  // the formatted file; empty when it could not be read
  std::string error;                // why it could not
};

// Formats a whole file: `//` comment lines at its top stay as they are; comments further down
// cannot be kept and are an error, as is anything that is not JSON.
Result Format(const std::string& file);

}  // namespace sceneformat
