// Rich-text parsing and line layout, independent of drawing: tags <color=#hex|name>, </color>,
// <sprite=N> (an inline picture one line high), <b>, </b>, and line feeds; word wrap by width.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace eng {

struct RichRun {
  std::string text;
  Color color{1, 1, 1, 1};
  bool hasColor = false;
  bool bold = false;
  int sprite = -1;        // an inline sprite instead of text
  bool lineBreak = false;  // a line feed
};

// Splits a text into runs; with `rich` false every character is literal (line feeds still break).
std::vector<RichRun> ParseRichText(const std::string& text, bool rich = true);
// The text as a player reads it: tags removed, sprites as nothing.
std::string StripRichText(const std::string& text);

struct RichPiece {
  std::string text;
  Color color{1, 1, 1, 1};
  bool hasColor = false;
  bool bold = false;
  int sprite = -1;
  float x = 0;      // from the start of the line, reference units
  float width = 0;
};
struct RichLine {
  std::vector<RichPiece> pieces;
  float width = 0;
};
struct RichLayout {
  std::vector<RichLine> lines;
  float fontSize = 0;
  float lineHeight = 0;
  float width = 0;   // widest line
  float height = 0;  // all lines
  bool overflowed = false;  // a word longer than the width had to be cut
};

// Width of a UTF-8 text at the layout's font size, in reference units.
using MeasureText = std::function<float(const std::string& utf8, bool bold)>;

// Lays out runs; a sprite is `lineHeight * 0.9` wide. maxWidth <= 0 means no wrapping.
RichLayout LayoutRichText(const std::vector<RichRun>& runs, float fontSize, float lineHeight, float maxWidth,
                          bool wrap, const MeasureText& measure);

}  // namespace eng
