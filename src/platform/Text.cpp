// Text layout (with auto-size) and drawing: the laid-out text is rendered once into a texture at
// the pixel size it is shown at; inline sprites are drawn as pictures on top.
#include "platform/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PictureCache.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Sprite.h"

namespace eng {

uint64_t rendererGeneration();

namespace {
// The pictures behind <sprite=N>, listed in Fonts/inline_sprites.json.
const std::vector<SpriteRef>& inlineSprites() {
  static std::vector<SpriteRef> sprites;
  static uint64_t loadedFor = ~0ull;
  if (loadedFor != rendererGeneration()) {
    loadedFor = rendererGeneration();
    sprites.clear();
    if (auto text = Resources::LoadText("Fonts/inline_sprites.json")) {
      auto j = nlohmann::json::parse(*text, nullptr, false, true);
      if (j.is_object() && j.contains("sprites") && j["sprites"].is_array())
        for (auto& p : j["sprites"]) sprites.push_back(p.is_string() ? Sprite::Load(p.get<std::string>()) : nullptr);
    }
  }
  return sprites;
}

// Source-over compositing of straight-alpha pixels (SDL's own blit darkens edges on a clear target).
void blendOnto(SDL_Surface* dst, SDL_Surface* srcIn, int dx, int dy) {
  SDL_Surface* src = SDL_ConvertSurfaceFormat(srcIn, SDL_PIXELFORMAT_RGBA32, 0);
  if (!src) return;
  SDL_LockSurface(dst);
  SDL_LockSurface(src);
  for (int y = 0; y < src->h; ++y) {
    int ty = dy + y;
    if (ty < 0 || ty >= dst->h) continue;
    const Uint8* s = static_cast<const Uint8*>(src->pixels) + y * src->pitch;
    Uint8* d = static_cast<Uint8*>(dst->pixels) + ty * dst->pitch;
    for (int x = 0; x < src->w; ++x) {
      int tx = dx + x;
      if (tx < 0 || tx >= dst->w) continue;
      const Uint8* sp = s + x * 4;
      Uint8* dp = d + tx * 4;
      float sa = sp[3] / 255.0f;
      if (sa <= 0) continue;
      float da = dp[3] / 255.0f;
      float oa = sa + da * (1 - sa);
      for (int k = 0; k < 3; ++k) dp[k] = static_cast<Uint8>((sp[k] * sa + dp[k] * da * (1 - sa)) / oa + 0.5f);
      dp[3] = static_cast<Uint8>(oa * 255 + 0.5f);
    }
  }
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(dst);
  SDL_FreeSurface(src);
}

SDL_Color sdlColor(Color c) {
  return {static_cast<Uint8>(std::clamp(c.r, 0.0f, 1.0f) * 255), static_cast<Uint8>(std::clamp(c.g, 0.0f, 1.0f) * 255),
          static_cast<Uint8>(std::clamp(c.b, 0.0f, 1.0f) * 255), 255};
}

}  // namespace

float Text::AlignX(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft:
    case TextAlign::Left:
    case TextAlign::BottomLeft: return 0;
    case TextAlign::TopRight:
    case TextAlign::Right:
    case TextAlign::BottomRight: return 1;
    default: return 0.5f;
  }
}

float Text::AlignY(TextAlign a) {
  switch (a) {
    case TextAlign::TopLeft:
    case TextAlign::Top:
    case TextAlign::TopRight: return 1;
    case TextAlign::BottomLeft:
    case TextAlign::Bottom:
    case TextAlign::BottomRight: return 0;
    default: return 0.5f;
  }
}

Text::~Text() {
  if (texture_ && rendererGeneration() != 0 && rendererGeneration() == textureGeneration_)
    Renderer::current()->destroyTexture(static_cast<SDL_Texture*>(texture_));
}

Text::Key Text::currentKey() const {
  Vec2 s = const_cast<Text*>(this)->transform().size();
  return {text, font, fontSize, fontSizeMin, fontSizeMax, s.x, s.y, lineSpacing, autoSize, wrap, richText};
}

const RichLayout& Text::layout() {
  Key k = currentKey();
  if (hasLayout_ && k == layoutKey_) return layout_;
  layoutKey_ = k;
  hasLayout_ = true;
  auto runs = ParseRichText(text, richText);
  auto at = [&](float size) {
    auto measure = [&](const std::string& s, bool bold) { return Font::Measure(font, s, size, bold); };
    return LayoutRichText(runs, size, Font::LineHeight(font, size) * lineSpacing, k.width, wrap, measure);
  };
  if (!autoSize) {
    usedSize_ = fontSize;
    layout_ = at(fontSize);
    return layout_;
  }
  auto fits = [&](const RichLayout& L) {
    return !L.overflowed && L.height <= k.height + 0.5f && L.width <= k.width + 0.5f;
  };
  // Largest whole size between min and max that fits; the minimum when nothing does.
  int lo = static_cast<int>(std::ceil(fontSizeMin)), hi = static_cast<int>(std::floor(fontSizeMax));
  if (hi < lo) hi = lo;
  int best = lo;
  RichLayout bestLayout = at(static_cast<float>(lo));
  if (fits(bestLayout)) {
    int a = lo + 1, b = hi;
    while (a <= b) {
      int mid = (a + b) / 2;
      RichLayout L = at(static_cast<float>(mid));
      if (fits(L)) {
        best = mid;
        bestLayout = std::move(L);
        a = mid + 1;
      } else {
        b = mid - 1;
      }
    }
  }
  usedSize_ = static_cast<float>(best);
  layout_ = std::move(bestLayout);
  return layout_;
}

float Text::fontSizeUsed() {
  layout();
  return usedSize_;
}

Vec2 Text::preferredSize() {
  // Layout groups ask every frame; the answer changes only with the text and its font settings.
  float size = autoSize ? fontSizeMax : fontSize;
  PreferredKey k{text, font, size, lineSpacing, richText, Font::Generation()};
  if (hasPreferred_ && k == preferredKey_) return preferred_;
  auto runs = ParseRichText(text, richText);
  auto measure = [&](const std::string& s, bool bold) { return Font::Measure(font, s, size, bold); };
  RichLayout L = LayoutRichText(runs, size, Font::LineHeight(font, size) * lineSpacing, 0, false, measure);
  preferredKey_ = std::move(k);
  preferred_ = {L.width, L.height};
  hasPreferred_ = true;
  return preferred_;
}

std::string Text::plainText() const { return richText ? StripRichText(text) : text; }

void Text::draw(Renderer& r, float groupAlpha) {
  if (text.empty()) return;
  Transform& t = transform();
  Rect rc = t.rect();
  if (rc.w <= 0 || rc.h <= 0) return;
  Color tint = stateTint;
  tint.a *= color.a * groupAlpha;
  if (tint.a <= 0.002f) return;
  const RichLayout& L = layout();
  if (L.lines.empty()) return;
  float s = std::fabs(t.lossyScale().y);
  if (s < 0.01f) return;

  float lh = L.lineHeight;
  float blockH = lh * L.lines.size();
  float ay = AlignY(alignment), ax = AlignX(alignment);
  float top = rc.y + rc.h - (rc.h - blockH) * (1 - ay);
  float minX = 1e9f, maxX = -1e9f;
  std::vector<float> lineX(L.lines.size());
  for (size_t i = 0; i < L.lines.size(); ++i) {
    lineX[i] = rc.x + (rc.w - L.lines[i].width) * ax;
    minX = std::min(minX, lineX[i]);
    maxX = std::max(maxX, lineX[i] + L.lines[i].width);
  }
  if (maxX <= minX) maxX = minX + 1;

  int px = std::max(1, static_cast<int>(std::lround(L.fontSize * s)));
  int outlinePx = outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * s))) : 0;
  float margin = outlinePx / s + 1 / s;
  // The texture covers the text block plus the outline.
  float x0 = minX - margin, x1 = maxX + margin, y1 = top + margin, y0 = top - blockH - margin;
  Mat4 m = t.worldMatrix();
  // Wholly out of sight (another screen of the menu, a row scrolled away): not rasterised until it
  // comes into view. The margin holds the outline of a texture kept while the text is scaled.
  float slack = 4 / s;
  if (!r.shows(m, {x0 - slack, y0 - slack, x1 - x0 + 2 * slack, y1 - y0 + 2 * slack})) return;

  // What the texture shows, whatever its pixel size.
  std::string key = text + "|" + font + "|" + color.hex() + outlineColor.hex() + "|" + std::to_string(outlineWidth) +
                    "|" + std::to_string(static_cast<int>(alignment)) + "|" + std::to_string(lh) + "|" +
                    std::to_string(minX) + ":" + std::to_string(maxX) + ":" + std::to_string(top) + ":" +
                    std::to_string(blockH);
  SDL_Texture* tex = static_cast<SDL_Texture*>(texture_);
  if (textureGeneration_ != rendererGeneration()) tex = nullptr;  // the renderer changed; the old one is gone
  // A text being scaled by an animation keeps the texture it has while the size stays near it;
  // once the size holds still for a few frames the text is drawn again at that size, sharp.
  stillFrames_ = px == lastPx_ ? stillFrames_ + 1 : 0;
  lastPx_ = px;
  bool fits = tex && key == textureKey_ && texturePx_ == px && textureOutline_ == outlinePx;
  if (!fits && tex && key == textureKey_ && stillFrames_ < RESIZE_AFTER_STILL_FRAMES) {
    float ratio = static_cast<float>(px) / std::max(1, texturePx_);
    fits = ratio >= 0.87f && ratio <= 1.35f;
  }
  if (!fits) {
    if (tex) r.destroyTexture(tex);
    tex = nullptr;
    texture_ = nullptr;
    int tw = std::max(1, static_cast<int>(std::ceil((x1 - x0) * s)));
    int th = std::max(1, static_cast<int>(std::ceil((y1 - y0) * s)));
    // A text's first raster, or its same words drawn again sharp at the size they were drawn at in
    // the last frame too (not one of the sizes it passes through while it grows), is kept on disk
    // for the next start. Words that change (a countdown, a counter) are not: a shop left open
    // would write one entry a second and push the pictures out of the folder.
    const bool keep = textureKey_.empty() || (key == textureKey_ && stillFrames_ > 0);
    SDL_Surface* surf = nullptr;
    TTF_Font* f = Font::Get(font, px);
    if (f) {
      // Each piece's outline, then its glyphs (one face serves both, its outline set for each),
      // and where each goes: with the font file, the sizes and the libraries, all that the
      // raster's pixels come from.
      struct Stroke {
        const RichPiece* piece;
        int x, y, outline;
        SDL_Color color;
      };
      std::vector<Stroke> strokes;
      int fh = TTF_FontHeight(f);
      for (size_t i = 0; i < L.lines.size(); ++i) {
        float lineTop = top - lh * i;
        int baseY = static_cast<int>(std::lround((y1 - lineTop) * s + (lh * s - fh) / 2));
        for (auto& p : L.lines[i].pieces) {
          if (p.sprite >= 0 || p.text.empty()) continue;
          int gx = static_cast<int>(std::lround((lineX[i] + p.x - x0) * s));
          for (int pass = outlinePx > 0 ? 0 : 1; pass < 2; ++pass) {
            const int shift = pass == 0 ? outlinePx : 0;
            Color c = pass == 0 ? outlineColor : p.hasColor ? p.color : color;
            strokes.push_back({&p, gx - shift, baseY - shift, shift, sdlColor(c)});
          }
        }
      }
      std::string recipe;
      const uint64_t fontHash = PictureCache::Folder().empty() ? 0 : Font::FileHash(font);
      if (fontHash != 0) {
        const SDL_version* ttf = TTF_Linked_Version();
        int ftMajor = 0, ftMinor = 0, ftPatch = 0;
        TTF_GetFreeTypeVersion(&ftMajor, &ftMinor, &ftPatch);
        recipe = "text raster 1|" + std::to_string(fontHash) + "|" + std::to_string(ttf->major) + "." +
                 std::to_string(ttf->minor) + "." + std::to_string(ttf->patch) + "|" + std::to_string(ftMajor) + "." +
                 std::to_string(ftMinor) + "." + std::to_string(ftPatch) + "|" + std::to_string(px) + "|" +
                 std::to_string(tw) + "x" + std::to_string(th);
        for (const Stroke& k : strokes) {
          const SDL_Color& c = k.color;
          const Uint32 rgba = Uint32{c.r} << 24 | Uint32{c.g} << 16 | Uint32{c.b} << 8 | c.a;
          recipe += "|" + std::to_string(k.x) + "," + std::to_string(k.y) + "," + std::to_string(k.outline) + "," +
                    (k.piece->bold ? "b" : "n") + "," + std::to_string(rgba) + "," +
                    std::to_string(k.piece->text.size()) + ":" + k.piece->text;
        }
        surf = PictureCache::Find(recipe, tw, th);
      }
      if (!surf && (surf = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_RGBA32))) {
        SDL_FillRect(surf, nullptr, 0);
        for (const Stroke& k : strokes) {
          TTF_Font* face = Font::Get(font, px, k.outline);
          if (!face) continue;
          TTF_SetFontStyle(face, k.piece->bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
          if (SDL_Surface* g = TTF_RenderUTF8_Blended(face, k.piece->text.c_str(), k.color)) {
            blendOnto(surf, g, k.x, k.y);
            SDL_FreeSurface(g);
          }
          TTF_SetFontStyle(face, TTF_STYLE_NORMAL);
        }
        if (keep && !recipe.empty()) PictureCache::Keep(recipe, tw, th, surf);
      }
      if (surf) tex = r.makeTexture(surf);
    }
    if (surf) SDL_FreeSurface(surf);
    texture_ = tex;
    textureKey_ = key;
    texturePx_ = px;
    textureOutline_ = outlinePx;
    textureRect_ = {x0, y0, x1 - x0, y1 - y0};
    textureGeneration_ = rendererGeneration();
  }
  if (tex) {
    const Rect& e = textureRect_;
    Vec3 c[4] = {m.apply({e.x, e.y, 0}), m.apply({e.x, e.y + e.h, 0}), m.apply({e.x + e.w, e.y + e.h, 0}),
                 m.apply({e.x + e.w, e.y, 0})};
    float uv[4] = {0, 0, 1, 1};
    r.drawQuad(tex, uv, c, tint);
  }
  // Inline sprites, one line high, centred on their line.
  const auto& sprites = inlineSprites();
  for (size_t i = 0; i < L.lines.size(); ++i) {
    for (auto& p : L.lines[i].pieces) {
      if (p.sprite < 0) continue;
      if (p.sprite >= static_cast<int>(sprites.size()) || !sprites[p.sprite]) continue;
      float size = p.width;
      float sx0 = lineX[i] + p.x, sy1 = top - lh * i - (lh - size) / 2;
      int spx = std::max(1, static_cast<int>(std::lround(size * s)));
      SDL_Texture* st = r.spriteTexture(*sprites[p.sprite], spx, spx);
      if (!st) continue;
      Vec3 c[4] = {m.apply({sx0, sy1 - size, 0}), m.apply({sx0, sy1, 0}), m.apply({sx0 + size, sy1, 0}),
                   m.apply({sx0 + size, sy1 - size, 0})};
      float uv[4] = {0, 0, 1, 1};
      Color st_tint = tint;
      if (p.hasColor) st_tint = st_tint * Color{p.color.r, p.color.g, p.color.b, 1};
      r.drawQuad(st, uv, c, st_tint);
    }
  }
}

}  // namespace eng
