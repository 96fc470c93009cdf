// Drawing pictures: simple, aspect-kept, nine-sliced and filled.
#include "platform/Image.h"

#include <SDL.h>

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Renderer.h"

namespace eng {

void Image::SetNativeSize() {
  if (sprite) transform().setSize(sprite->nativeSize());
}

void Image::warmAhead(Renderer& r, float grow) {
  if (!sprite || type == Type::Sliced) return;
  Rect rc = transform().rect();
  GameObject* parent = gameObject()->parent();
  Vec3 ps = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
  Rect p = pictureRect(rc);
  r.warmPicture(*sprite, static_cast<int>(std::ceil(p.w * std::fabs(ps.x) * grow)),
                static_cast<int>(std::ceil(p.h * std::fabs(ps.y) * grow)));
}

Rect Image::pictureRect(const Rect& rc) const {
  if (!preserveAspect || !sprite) return rc;
  Vec2 n = sprite->nativeSize();
  float aspect = n.x / std::max(n.y, 0.001f);
  float w = rc.w, h = rc.h;
  if (w / h > aspect)
    w = h * aspect;
  else
    h = w / aspect;
  return {rc.x + (rc.w - w) / 2, rc.y + (rc.h - h) / 2, w, h};
}

void Image::draw(Renderer& r, float groupAlpha) {
  Transform& t = transform();
  Rect rc = t.rect();
  if (rc.w <= 0 || rc.h <= 0) return;
  Color tint = color * stateTint;
  tint.a *= groupAlpha;
  if (tint.a <= 0.002f) return;
  Mat4 m = t.worldMatrix();
  Vec3 ls = t.lossyScale();
  float sx = std::fabs(ls.x), sy = std::fabs(ls.y);
  // Wholly out of sight (another screen of the menu, a row scrolled away): neither drawn nor
  // rasterised until it comes into view. The margin covers sliced parts reaching past the edge.
  float mx = sx > 0 ? 2 / sx : 0, my = sy > 0 ? 2 / sy : 0;
  if (!r.shows(m, {rc.x - mx, rc.y - my, rc.w + 2 * mx, rc.h + 2 * my})) return;

  auto quad = [&](SDL_Texture* tex, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    Vec3 c[4] = {m.apply({x0, y0, 0}), m.apply({x0, y1, 0}), m.apply({x1, y1, 0}), m.apply({x1, y0, 0})};
    float uv[4] = {u0, v0, u1, v1};
    if (tex)
      r.drawQuad(tex, uv, c, tint);
    else
      r.fillQuad(c, tint);
  };

  if (!sprite) {
    quad(nullptr, rc.x, rc.y, rc.x + rc.w, rc.y + rc.h, 0, 0, 1, 1);
    return;
  }

  if (type == Type::Sliced) {
    Vec2 n = sprite->nativeSize();
    // Rasterise so that one sprite unit is as many pixels as it covers on screen at the corners.
    float k = sliceScale * std::max(sx, sy);
    int tw = 0, th = 0;
    SDL_Texture* tex = r.spriteTexture(*sprite, static_cast<int>(std::ceil(n.x * k)),
                                       static_cast<int>(std::ceil(n.y * k)), &tw, &th, false, true);
    if (!tex) return;
    const float* border = sliceBorder.size() == 4 ? sliceBorder.data() : sprite->border().data();
    float bl = border[0], bb = border[1], br = border[2], bt = border[3];
    // Destination insets in local units, shrunk when the rectangle is smaller than the corners.
    float dl = bl * sliceScale, db = bb * sliceScale, dr = br * sliceScale, dt = bt * sliceScale;
    float fx = (dl + dr) > rc.w ? rc.w / (dl + dr) : 1.0f;
    float fy = (db + dt) > rc.h ? rc.h / (db + dt) : 1.0f;
    dl *= fx;
    dr *= fx;
    db *= fy;
    dt *= fy;
    float xs[4] = {rc.x, rc.x + dl, rc.x + rc.w - dr, rc.x + rc.w};
    float ys[4] = {rc.y, rc.y + db, rc.y + rc.h - dt, rc.y + rc.h};
    float us[4] = {0, bl / n.x, 1 - br / n.x, 1};
    // v runs from the top of the texture.
    float vs[4] = {1, 1 - bb / n.y, bt / n.y, 0};
    // Upright parts snap to whole pixels and meet exactly. Turned ones are each drawn turned on
    // their own, with soft edges, and the backdrop would show through where they meet: each part
    // then reaches 1.5 pixels under its inner neighbours, its picture continued to match.
    Vec3 o = m.apply({0, 0, 0}), ax = m.apply({1, 0, 0});
    bool turned = std::fabs(ax.y - o.y) > 0.001f * (std::fabs(ax.x - o.x) + std::fabs(ax.y - o.y));
    float ox = turned && sx > 0 ? 1.5f / sx : 0, oy = turned && sy > 0 ? 1.5f / sy : 0;
    for (int yi = 0; yi < 3; ++yi)
      for (int xi = 0; xi < 3; ++xi) {
        float w = xs[xi + 1] - xs[xi], h = ys[yi + 1] - ys[yi];
        if (w <= 0.01f || h <= 0.01f) continue;
        float ku = (us[xi + 1] - us[xi]) / w, kv = (vs[yi] - vs[yi + 1]) / h;
        float left = xi > 0 ? ox : 0, right = xi < 2 ? ox : 0, below = yi > 0 ? oy : 0, above = yi < 2 ? oy : 0;
        quad(tex, xs[xi] - left, ys[yi] - below, xs[xi + 1] + right, ys[yi + 1] + above, us[xi] - left * ku,
             vs[yi + 1] - above * kv, us[xi + 1] + right * ku, vs[yi] + below * kv);
      }
    return;
  }

  const Rect p = pictureRect(rc);
  float x0 = p.x, y0 = p.y, x1 = p.x + p.w, y1 = p.y + p.h;
  int pw = static_cast<int>(std::ceil((x1 - x0) * sx)), ph = static_cast<int>(std::ceil((y1 - y0) * sy));
  SDL_Texture* tex = r.spriteTexture(*sprite, pw, ph, nullptr, nullptr, circleMask, true);
  if (!tex) return;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (type == Type::Filled) {
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 0) {
        x1 = x0 + (x1 - x0) * f;
        u1 = f;
      } else {
        x0 = x1 - (x1 - x0) * f;
        u0 = 1 - f;
      }
    } else {
      if (fillOrigin == 0) {
        y1 = y0 + (y1 - y0) * f;
        v0 = 1 - f;
      } else {
        y0 = y1 - (y1 - y0) * f;
        v1 = f;
      }
    }
  }
  quad(tex, x0, y0, x1, y1, u0, v0, u1, v1);
}

}  // namespace eng
