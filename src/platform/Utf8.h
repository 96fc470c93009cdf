// UTF-8 texts, one way everywhere: checks on texts from outside the game (data files, saved keys)
// and reading and writing them character by character. A byte that starts no well-formed sequence
// (a stray continuation byte, a cut or overlong sequence, a surrogate, anything beyond U+10FFFF)
// is one character of its own, read as U+FFFD.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class Utf8 {
 public:
  static constexpr char32_t REPLACEMENT = 0xFFFD;

  struct Character {
    char32_t codePoint = REPLACEMENT;
    size_t length = 1;   // bytes it takes: 1 to 4; 0 only past the end of the text
    bool valid = false;  // false: a broken byte, read as REPLACEMENT
  };

  // Well-formed UTF-8: no stray continuation bytes, no cut sequences, no overlong forms, no
  // surrogates, nothing beyond U+10FFFF.
  static bool IsValid(std::string_view text);
  // Characters (code points); a broken byte counts as one.
  static size_t Length(std::string_view text);
  // True when the text holds a control character (below U+0020, or DEL).
  static bool HasControl(std::string_view text);

  // The character that starts at byte `at`.
  static Character Read(std::string_view text, size_t at);
  // Every character's code point.
  static std::u32string Decode(std::string_view text);
  // The start of the character before byte `at` (0 at the start of the text).
  static size_t Previous(std::string_view text, size_t at);
  // Appends a code point as UTF-8 (REPLACEMENT for a surrogate or anything beyond U+10FFFF).
  static void Append(std::string& out, char32_t codePoint);
};

}  // namespace eng
