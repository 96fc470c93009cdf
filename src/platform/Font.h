// Fonts by resource name ("Fonts/Kartooni EXTENDED SDF"): a manifest (Fonts/fonts.json) names the
// file that serves each name. Opened with SDL_ttf at the pixel sizes needed, a few kept open.
#pragma once
#include <cstdint>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class Font {
 public:
  // The font file for a font resource; empty when neither the manifest nor the folder has it.
  static std::string ResolveFile(const std::string& resource);
  static bool Exists(const std::string& resource);
  // The font at a pixel size, drawing outlines of the given thickness in pixels (0: the glyphs
  // themselves); null if it cannot be opened. One face serves each size: the next call may change
  // its outline, and a face not asked for in a while is closed by later calls.
  static TTF_Font* Get(const std::string& resource, int pixelSize, int outline = 0);
  // Faces open now, over all fonts.
  static int OpenFaces();
  // Width of a text at a size, in the same units as the size.
  static float Measure(const std::string& resource, const std::string& utf8, float size, bool bold = false);
  // Distance between lines at a size.
  static float LineHeight(const std::string& resource, float size);
  // Whether the font has a glyph for the character.
  static bool HasGlyph(const std::string& resource, unsigned int codepoint);
  // Whether the font draws every character of a UTF-8 text (spaces and line breaks aside).
  static bool HasGlyphs(const std::string& resource, const std::string& utf8);
  // A hash of the font file's bytes (what a text's raster kept on disk is drawn from); 0 before
  // any face of the font has been opened.
  static uint64_t FileHash(const std::string& resource);
  static void ClearCache();
  // Changes when the cache is cleared (measurements taken before may no longer hold).
  static uint64_t Generation();
};

}  // namespace eng
