// Rich-text tags and word-wrapped line layout.
#include "platform/RichText.h"

#include <cstdlib>

#include "platform/Palette.h"
#include "platform/Utf8.h"

namespace eng {
namespace {
// Reads a tag starting at text[i] == '<'; returns its length or 0 when it is not a known tag.
size_t readTag(const std::string& text, size_t i, std::string& name, std::string& value) {
  // The first '>' after i ends the tag, so no name or value can hold one, quoted or not. With no
  // '>' left, the '<' stays literal.
  size_t close = text.find('>', i);
  if (close == std::string::npos) return 0;
  std::string inner = text.substr(i + 1, close - i - 1);
  size_t eq = inner.find('=');
  name = eq == std::string::npos ? inner : inner.substr(0, eq);
  value = eq == std::string::npos ? "" : inner.substr(eq + 1);
  // Quotes go only as a matching pair; the size check keeps a lone quote from pairing with itself.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // Names must match exactly, so "<B>" and "< b>" stay text. The length counts both brackets:
  // "<b>" gives 3.
  static const char* known[] = {"color", "/color", "sprite", "b", "/b"};
  for (const char* k : known)
    if (name == k) return close - i + 1;
  return 0;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<RichRun> ParseRichText(const std::string& text, bool rich) {
  std::vector<RichRun> runs;
  // A stack, so that </color> returns to the enclosing colour; bold is a mere flag, and one </b>
  // ends any number of <b>.
  std::vector<Color> colorStack;
  bool bold = false;
  RichRun cur;
  // Empties only the text; cur keeps its style across a line feed. It must run before style() and
  // before a sprite or break is pushed, or earlier text would get the new style or land after
  // them.
  auto flush = [&] {
    if (!cur.text.empty()) runs.push_back(cur);
    cur.text.clear();
  };
  auto style = [&] {
    cur.hasColor = !colorStack.empty();
    cur.color = colorStack.empty() ? Color{1, 1, 1, 1} : colorStack.back();
    cur.bold = bold;
  };
  style();
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '\n') {
      flush();
      RichRun br;
      br.lineBreak = true;
      runs.push_back(br);
      ++i;
      continue;
    }
    // Dropped, so CR LF gives one break.
    if (c == '\r') {
      ++i;
      continue;
    }
    if (rich && c == '<') {
      std::string name, value;
      size_t len = readTag(text, i, name, value);
      Color parsed;
      // A colour that cannot be parsed leaves the whole tag visible as text.
      if (len > 0 && name == "color" && !Palette::Parse(value, parsed)) len = 0;
      if (len > 0) {
        flush();
        if (name == "color") {
          colorStack.push_back(parsed);
        } else if (name == "/color") {
          if (!colorStack.empty()) colorStack.pop_back();
        } else if (name == "b") {
          bold = true;
        } else if (name == "/b") {
          bold = false;
        } else if (name == "sprite") {
          RichRun s;
          s.sprite = std::atoi(value.c_str());
          s.hasColor = !colorStack.empty();
          s.color = s.hasColor ? colorStack.back() : Color{1, 1, 1, 1};
          runs.push_back(s);
        }
        style();
        i += len;
        continue;
      }
    }
    // A rejected tag adds just its '<' and scanning resumes right behind it, so in "<x<b>" the
    // "<b>" still counts.
    cur.text += c;
    ++i;
  }
  flush();
  return runs;
}

std::string StripRichText(const std::string& text) {
  std::string out;
  for (auto& r : ParseRichText(text, true)) {
    if (r.lineBreak) out += '\n';
    out += r.text;
  }
  return out;
}

RichLayout LayoutRichText(const std::vector<RichRun>& runs, float fontSize, float lineHeight, float maxWidth,
                          bool wrap, const MeasureText& measure) {
  RichLayout L;
  L.fontSize = fontSize;
  L.lineHeight = lineHeight;
  // There is at least one line, so an empty text is still one lineHeight high.
  L.lines.emplace_back();
  bool limit = wrap && maxWidth > 0;
  const float spriteWidth = lineHeight * 0.9f;

  // Fetched anew at each use, because adding a line may move the others and leave a held reference
  // dangling.
  auto line = [&]() -> RichLine& { return L.lines.back(); };
  auto place = [&](const RichRun& r, const std::string& piece, float w) {
    RichLine& ln = line();
    // Join with the previous piece when the style is the same, so a line draws in few runs.
    if (!ln.pieces.empty() && ln.pieces.back().sprite < 0 && r.sprite < 0 && ln.pieces.back().bold == r.bold &&
        ln.pieces.back().hasColor == r.hasColor && ln.pieces.back().color == r.color) {
      // The joined text is measured again instead of adding w, so kerning across the join counts.
      RichPiece& p = ln.pieces.back();
      p.text += piece;
      p.width = measure(p.text, p.bold);
      ln.width = p.x + p.width;
      return;
    }
    RichPiece p;
    p.text = piece;
    p.color = r.color;
    p.hasColor = r.hasColor;
    p.bold = r.bold;
    p.sprite = r.sprite;
    p.x = ln.width;
    p.width = w;
    ln.pieces.push_back(p);
    ln.width += w;
  };
  // Trailing blanks do not count towards a line's width.
  auto settleLine = [&] {
    RichLine& ln = line();
    // Goes back over pieces: with "ab " followed by a bold blank, the bold piece is removed, then
    // "ab " becomes "ab". A sprite ends the search.
    while (!ln.pieces.empty() && ln.pieces.back().sprite < 0) {
      std::string& t = ln.pieces.back().text;
      size_t end = t.find_last_not_of(" \t");
      if (end == std::string::npos) {
        ln.pieces.pop_back();
        continue;
      }
      t.resize(end + 1);
      ln.pieces.back().width = measure(t, ln.pieces.back().bold);
      break;
    }
    ln.width = ln.pieces.empty() ? 0 : ln.pieces.back().x + ln.pieces.back().width;
  };
  auto newLine = [&] {
    settleLine();
    L.lines.emplace_back();
  };

  for (const RichRun& r : runs) {
    if (r.lineBreak) {
      newLine();
      continue;
    }
    if (r.sprite >= 0) {
      // A sprite at the start of a line stays there even when too wide; wrapping would only leave
      // an empty line.
      if (limit && line().width > 0 && line().width + spriteWidth > maxWidth) newLine();
      place(r, "", spriteWidth);
      continue;
    }
    // Words: runs of non-blanks with the blanks that follow them.
    size_t i = 0;
    const std::string& t = r.text;
    // Each round takes one word and its blanks: "to  be" gives "to" with two blanks, then "be"
    // with none. A run that starts with blanks yields an empty word first.
    while (i < t.size()) {
      size_t j = i;
      while (j < t.size() && !isSpace(t[j])) ++j;
      size_t k = j;
      while (k < t.size() && isSpace(t[k])) ++k;
      std::string word = t.substr(i, j - i);
      std::string blanks = t.substr(j, k - j);
      if (limit && !word.empty()) {
        float before = line().width;
        // Measure the word as it would join the line (kerning with the previous piece is ignored).
        float w = measure(word, r.bold);
        // The width so far includes blanks already placed. With 80 used and a limit of 100, a word
        // of 30 wraps, and newLine trims those blanks.
        if (before > 0 && before + w > maxWidth) {
          newLine();
        }
        if (w > maxWidth) {
          // A single word wider than the line: cut it by characters.
          size_t start = 0;
          // Cutting starts on an empty line, since a word this wide has just wrapped if anything
          // stood before it. With a limit of 25 and characters 10 wide, "abcde" becomes "ab", "cd"
          // and "e"; later words may follow "e".
          while (start < word.size()) {
            size_t end = start;
            std::string part;
            while (end < word.size()) {
              const size_t len = Utf8::Read(word, end).length;
              std::string next = part + word.substr(end, len);
              // The first character is accepted whatever its width, otherwise a very narrow limit
              // would loop forever.
              if (!part.empty() && line().width + measure(next, r.bold) > maxWidth) break;
              part = next;
              end += len;
            }
            place(r, part, measure(part, r.bold));
            start = end;
            if (start < word.size()) {
              newLine();
              L.overflowed = true;
            }
          }
        } else {
          place(r, word, w);
        }
      } else if (!word.empty()) {
        place(r, word, measure(word, r.bold));
      }
      // Blanks are not checked against the limit; those left at the end of a line are trimmed when
      // it settles.
      if (!blanks.empty()) place(r, blanks, measure(blanks, r.bold));
      i = k;
    }
  }
  // The last line never passes through newLine, so it is trimmed here before the widest is taken.
  settleLine();
  for (auto& ln : L.lines) L.width = std::max(L.width, ln.width);
  L.height = lineHeight * L.lines.size();
  return L;
}

}  // namespace eng
