// Draws the object trees with SDL_Renderer: one transformed, tinted quad per picture via
// SDL_RenderGeometry, texture caches for pictures (SVGs rasterised at the drawn size) and texts.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class GameObject;
class Sprite;

class Renderer {
 public:
  // A software renderer on a memory surface (headless runs: no window at all).
  static std::unique_ptr<Renderer> CreateSoftware(int width, int height);
  static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window);
  ~Renderer();

  SDL_Renderer* sdl() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void resize(int width, int height);
  void outputSize(int width, int height);

  void drawFrame(const std::vector<GameObject*>& roots);
  // The last drawn frame as a PNG.
  bool savePNG(const std::string& path);
  // Reads the last drawn frame: RGBA, top row first.
  std::vector<uint8_t> readPixels();

  // Prepares a resource ahead of use (scene loading).
  void warm(const std::string& resourcePath);

  // A texture of the sprite rasterised for about w x h pixels (SVG), or its own pixels (PNG).
  // The texture's actual size is returned in outW/outH.
  SDL_Texture* spriteTexture(const Sprite& sprite, int w, int h, int* outW = nullptr, int* outH = nullptr,
                             bool circle = false);
  // Draws part of a texture (uv: u0, v0, u1, v1, v0 at the top) onto a quad whose corners are in
  // window pixels (bottom-left, top-left, top-right, bottom-right).
  void drawQuad(SDL_Texture* texture, const float uv[4], const Vec3 corners[4], Color tint);
  void fillQuad(const Vec3 corners[4], Color color);
  // Clipping to window rectangles (masks of scroll views); nested clips intersect.
  void pushClip(const Rect& windowRect);
  void popClip();

  // Numbers from the last frame, for benchmarks.
  int quadsDrawn() const { return quads_; }
  void clearCaches();

 private:
  Renderer() = default;
  void drawNode(GameObject* o, float alpha);
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // software target
  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0;
  int quads_ = 0;
  std::vector<Rect> clips_;
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUse = 0;
  };
  std::map<std::string, std::vector<CachedTexture>> textures_;
  uint64_t frame_ = 0;
  size_t textureBytes_ = 0;
  void evict();
};

}  // namespace eng
