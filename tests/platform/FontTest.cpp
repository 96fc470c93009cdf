// Font faces: the glyphs they draw, whatever faces come and go around them.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// The pixels of a line drawn with a face, in SDL's own layout of the surface.
std::vector<uint8_t> drawn(TTF_Font* face, const char* text) {
  std::vector<uint8_t> out;
  SDL_Surface* s = face ? TTF_RenderUTF8_Blended(face, text, SDL_Color{255, 255, 255, 255}) : nullptr;
  if (!s) return out;
  out.resize(static_cast<size_t>(s->pitch) * s->h + 8);
  std::memcpy(out.data(), &s->w, 4);
  std::memcpy(out.data() + 4, &s->h, 4);
  std::memcpy(out.data() + 8, s->pixels, static_cast<size_t>(s->pitch) * s->h);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace

// Faces are opened from the font file read once; each draws what a face opened on the file itself
// draws - also a face opened again after others pushed it out, and after the cache was cleared.
TEST(Font, EveryFaceDrawsItsGlyphsAsTheFontFileDoes) {
  auto engine = test::headlessEngine();
  const char* text = "Ninefold Clash 0123 Загрузка";
  for (const char* resource : {"Fonts/Kartooni EXTENDED SDF", "Fonts/Roboto"}) {
    SCOPED_TRACE(resource);
    const std::string file = Font::ResolveFile(resource);
    ASSERT_FALSE(file.empty());
    ASSERT_NE(Font::Get(resource, 24), nullptr);  // the font library is started by the first face
    struct Case {
      int px, outline;
    };
    const Case cases[] = {{24, 0}, {40, 3}, {64, 0}, {90, 6}};
    auto reference = [&](const Case& c) {
      TTF_Font* f = TTF_OpenFont(file.c_str(), c.px);
      TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
      TTF_SetFontOutline(f, c.outline);
      auto px = drawn(f, text);
      TTF_CloseFont(f);
      return px;
    };
    auto check = [&](const char* when) {
      for (const Case& c : cases) {
        auto want = reference(c);
        ASSERT_FALSE(want.empty());
        EXPECT_TRUE(drawn(Font::Get(resource, c.px, c.outline), text) == want)
            << when << ": " << c.px << " px, outline " << c.outline;
      }
    };
    check("first faces");
    // Many other sizes: the faces above are closed and opened again.
    for (int px = 10; px < 40; ++px) ASSERT_NE(Font::Get(resource, px), nullptr);
    check("faces opened again");
    Font::ClearCache();
    check("after the cache was cleared");
  }
}
