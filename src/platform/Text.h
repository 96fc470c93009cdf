// A text on screen: UTF-8 with rich-text tags (<color=...>, </color>, <sprite=N>, <b>, line feeds),
// alignment, word wrap, an optional outline, and automatic sizing between a minimum and a maximum.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Graphic.h"
#include "platform/RichText.h"

namespace eng {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  // A font resource ("Fonts/Kartooni EXTENDED SDF"); the font manifest names the file.
  std::string font = "Fonts/Kartooni EXTENDED SDF";
  float fontSize = 48;  // reference units
  bool autoSize = false;
  float fontSizeMin = 18;
  float fontSizeMax = 72;
  TextAlign alignment = TextAlign::Center;
  bool wrap = true;
  float lineSpacing = 1.0f;
  float outlineWidth = 0;  // reference units
  Color outlineColor{0.08f, 0.09f, 0.18f, 1};
  bool richText = true;

  void setText(const std::string& t) { text = t; }
  const std::string& getText() const { return text; }
  void setFont(const std::string& fontResource) { font = fontResource; }

  // The laid-out text for the current rectangle (recomputed when something changed).
  const RichLayout& layout();
  // The font size chosen by auto-size (or fontSize), in reference units.
  float fontSizeUsed();
  // Width and height the text needs at fontSize without wrapping limits beyond the rectangle's.
  Vec2 preferredSize();
  // Where an alignment puts a line across the rectangle (0 left, 1 right) and the block down it
  // (1 top, 0.5 middle, 0 bottom).
  static float AlignX(TextAlign a);
  static float AlignY(TextAlign a);
  // The text without tags, as a player reads it.
  std::string plainText() const;

  void draw(Renderer& renderer, float groupAlpha) override;

 private:
  struct Key {
    std::string text, font;
    float fontSize, min, max, width, height, lineSpacing;
    bool autoSize, wrap, rich;
    bool operator==(const Key&) const = default;
  };
  Key currentKey() const;
  struct PreferredKey {
    std::string text, font;
    float size, lineSpacing;
    bool rich;
    uint64_t fonts;
    bool operator==(const PreferredKey&) const = default;
  };
  PreferredKey preferredKey_{};
  bool hasPreferred_ = false;
  Vec2 preferred_;
  Key layoutKey_{};
  bool hasLayout_ = false;
  RichLayout layout_;
  float usedSize_ = 0;
  // Rendered texture cache.
  friend class Renderer;
  static constexpr int RESIZE_AFTER_STILL_FRAMES = 6;
  void* texture_ = nullptr;
  std::string textureKey_;
  uint64_t textureGeneration_ = 0;
  int texturePx_ = 0, textureOutline_ = 0;
  Rect textureRect_;  // the texture's place in the text's own units
  int lastPx_ = 0, stillFrames_ = 0;

 public:
  ~Text() override;
};

}  // namespace eng
