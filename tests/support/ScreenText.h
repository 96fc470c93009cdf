// Helpers of the picture tests: the characters of a UTF-8 text (to ask a face for each glyph) and
// an object's path from its scene root (to name it in a failure).
#pragma once
#include <string>

#include "platform/GameObject.h"
#include "platform/Utf8.h"

namespace test {

inline std::u32string codePoints(const std::string& s) { return eng::Utf8::Decode(s); }

inline std::string pathOf(eng::GameObject* o) {
  std::string p = o->name;
  for (eng::GameObject* q = o->parent(); q && q->parent(); q = q->parent()) p = q->name + "/" + p;
  return p;
}

}  // namespace test
