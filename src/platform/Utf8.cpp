// UTF-8 after RFC 3629: the shortest form only, no surrogates, nothing beyond U+10FFFF.
#include "platform/Utf8.h"

#include <algorithm>

namespace eng {

// Read decodes one character and judges whether it is well formed; IsValid, Length and Decode walk
// a text by adding the length it returns. Inside the text that length is at least 1, even for a
// broken byte, so those loops always end. Previous finds a boundary backwards by trying Read at
// earlier bytes, and Append is the way back from code point to bytes.
Utf8::Character Utf8::Read(std::string_view text, size_t at) {
  Character broken;
  if (at >= text.size()) {
    broken.length = 0;
    return broken;
  }
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  // The lead byte's top bits give the length: 0xE2 means 3. Continuation bytes and 0xF8 upwards
  // give 0.
  const size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return broken;
  // Keeps the lead's payload bits; E2 82 AC runs 0x2, 0x82, 0x20AC.
  char32_t codePoint = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return broken;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Indexed by length; C0 80 decodes to 0, below 0x80, and is refused as overlong.
  static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < SMALLEST[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return broken;
  return {codePoint, length, true};
}

bool Utf8::IsValid(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    Character c = Read(text, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

size_t Utf8::Length(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += Read(text, i).length) ++n;
  return n;
}

bool Utf8::HasControl(std::string_view text) {
  // Bytes of multi-byte characters are 0x80 or above, so testing single bytes cannot mistake one
  // for a control character.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::u32string Utf8::Decode(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    Character c = Read(text, i);
    out += c.codePoint;
    i += c.length;
  }
  return out;
}

size_t Utf8::Previous(std::string_view text, size_t at) {
  if (at == 0) return 0;
  at = std::min(at, text.size());
  // A well-formed character ends here when one starts at most four bytes back and takes them all.
  for (size_t back = 2; back <= 4 && back <= at; ++back) {
    // Requiring the full length stops a shorter character followed by a stray byte from being
    // taken as one.
    Character c = Read(text, at - back);
    if (c.valid && c.length == back) return at - back;
  }
  return at - 1;
}

void Utf8::Append(std::string& out, char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = REPLACEMENT;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace eng
