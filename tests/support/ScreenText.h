// Helpers of the picture tests: the characters of a UTF-8 text (to ask a face for each glyph) and
// an object's path from its scene root (to name it in a failure).
#pragma once
#include <string>

#include "platform/GameObject.h"

namespace test {

inline std::u32string codePoints(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    char32_t cp = len == 1 ? b : b & (0xFF >> (len + 1));
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += cp;
    i += len;
  }
  return out;
}

inline std::string pathOf(eng::GameObject* o) {
  std::string p = o->name;
  for (eng::GameObject* q = o->parent(); q && q->parent(); q = q->parent()) p = q->name + "/" + p;
  return p;
}

}  // namespace test
