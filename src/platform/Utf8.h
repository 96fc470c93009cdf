// Checks on texts that come from outside the game (data files, saved keys): whether the bytes are
// UTF-8 at all, and how many characters they hold.
#pragma once
#include <cstddef>
#include <string_view>

namespace eng {

class Utf8 {
 public:
  // Well-formed UTF-8: no stray continuation bytes, no cut sequences, no overlong forms, no
  // surrogates, nothing beyond U+10FFFF.
  static bool IsValid(std::string_view text);
  // Characters (code points) of a valid text.
  static size_t Length(std::string_view text);
  // True when the text holds a control character (below U+0020, or DEL).
  static bool HasControl(std::string_view text);
};

}  // namespace eng
