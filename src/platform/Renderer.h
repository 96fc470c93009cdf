// Draws the object trees with SDL_Renderer: one transformed, tinted quad per picture, texture
// caches for pictures (SVGs rasterised at the drawn size) and texts. On the software renderer a
// frame is first listed, then drawn: the part of the list that did not change since the last frame
// (the backdrop, the board, whatever sits still under what moves) is kept drawn in a layer, tints
// that stay put are baked into their textures, and opaque pictures are copied without blending.
// On its own drawing surface only the screen's regions where the list changed are drawn again
// (from the layer and the quads over it), the rest of the last frame stays - all without changing
// a pixel of the picture.
#pragma once
#include <SDL_rect.h>
#include <SDL_pixels.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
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
  // The texture's actual size is returned in outW/outH. With `standIn` the caller asks again every
  // frame, so while a large picture is rasterised aside the nearest raster of it already made may
  // come back instead (scaled by the caller to the size it draws).
  SDL_Texture* spriteTexture(const Sprite& sprite, int w, int h, int* outW = nullptr, int* outH = nullptr,
                             bool circle = false, bool standIn = false);
  // Large pictures asked for at a new size are rasterised on a worker thread while the nearest
  // raster of them already made stands in (off: every raster is made when it is asked for). Which
  // rasters are made and kept is the same either way; only when each arrives differs.
  void rasteriseAside(bool on);
  // With pictures rasterised aside, makes a raster of the sprite for about w x h pixels ahead of
  // its first drawing (a picture that will grow into view); nothing otherwise.
  void warmPicture(const Sprite& sprite, int w, int h);
  // Waits for the pictures being rasterised aside and puts them in place (before a screenshot).
  void finishRasters();
  // Waits until the worker has made all it would make given time enough between two frames,
  // without putting anything in place: the next frame's start does that (tests of what a frame
  // shows while pictures arrive, free of the worker's timing).
  void awaitRastersMade();
  // Pictures asked for and still being rasterised aside.
  size_t rastersPending() const { return pending_; }
  // Draws part of a texture (uv: u0, v0, u1, v1, v0 at the top) onto a quad whose corners are in
  // window pixels (bottom-left, top-left, top-right, bottom-right).
  void drawQuad(SDL_Texture* texture, const float uv[4], const Vec3 corners[4], Color tint);
  void fillQuad(const Vec3 corners[4], Color color);
  // Whether a quad (corners in window pixels), or a rectangle in an object's space, would show any
  // pixel in the window and the current clip: what would not is neither drawn nor rasterised.
  bool shows(const Vec3 corners[4]) const;
  bool shows(const Mat4& toWindow, const Rect& rect) const;
  // Textures of pictures and texts are made and freed here (the renderer knows their pixels).
  SDL_Texture* makeTexture(SDL_Surface* surface);
  void destroyTexture(SDL_Texture* texture);
  // The renderer drawing now; null when there is none.
  static Renderer* current();
  // Clipping to window rectangles (masks of scroll views); nested clips intersect.
  void pushClip(const Rect& windowRect);
  void popClip();

  // Numbers from the last frame, for benchmarks.
  int quadsDrawn() const { return quads_; }
  // Quads of the last frame drawn anew (the rest came from the kept layer).
  int quadsRedrawn() const { return redrawn_; }
  // Pixels of the last frame drawn anew (a frame drawn whole: the whole screen).
  long pixelsRedrawn() const { return redrawnPixels_; }
  void clearCaches();
  // The next frame is drawn whole (something else drew on the screen).
  void invalidate() { screenKept_ = frameOnScreen_ = false; }
  // Bytes held in pictures' textures and their baked copies.
  size_t keptBytes() const;
  // Another scene is shown from the next frame: the large pictures it does not name among its
  // resources (the last scene's) are let go now, before its first frame makes its own.
  void sceneChanged(const std::vector<std::string>& resources);
  // Past this many bytes of pictures' textures, those not drawn lately are let go (drawn again
  // from their picture when they are next needed).
  void setTextureBudget(size_t bytes) { textureBudget_ = bytes; }

 private:
  Renderer() = default;
  // One quad of the frame's list, with everything that decides its pixels.
  struct Item {
    SDL_Texture* texture;  // null: a plain colour
    uint64_t textureId;    // which pixels the texture holds (a freed texture's address comes back)
    float uv[4];
    Vec3 corners[4];
    SDL_Color color;
    bool clipped;
    SDL_Rect clip;
    // Derived: the screen pixels the quad can touch (y down, within its clip and the screen), and
    // whether a part of it cut out by a clip shows the same pixels as the whole (SDL's scaled
    // copies and triangles start their sampling afresh at a clip's edge).
    SDL_Rect bounds;
    bool cutsExactly;
    bool operator==(const Item& o) const;
  };
  struct TextureInfo {
    uint64_t id;
    bool opaque;  // every pixel fully opaque
    // A picture of one grey colour (the victory's rays: white of every opacity) drawn turned a few
    // frames running keeps a byte a texel to be resampled from: a quarter of the memory its pixels take to
    // read for every pixel drawn. 0: clear and black; 1: clear, of the colour; else the opacity.
    uint64_t turnedFrame = 0;
    int turnedFrames = 0;  // frames running
    bool shadeChecked = false;
    Uint8 shadeLight = 0;  // the colour's red, green and blue
    std::vector<Uint8> shade;
  };
  void drawNode(GameObject* o, float alpha);
  // Blend and scale modes and what the renderer knows of a new texture's pixels.
  void describeTexture(SDL_Texture* texture, const Uint8* pixels, int w, int h, int pitch);
  // A texture holding a raster kept on disk for the picture and size; null when none is.
  SDL_Texture* keptRaster(const std::string& pictureBytes, int w, int h, int& outW, int& outH);
  void issue(const Item& item);
  // False when the quad is clipped away entirely.
  bool setClip(const Item& item);
  SDL_Texture* tinted(SDL_Texture* texture, const TextureInfo& info, SDL_Color color);
  // A copy of the piece of a texture stretched to w x h, made when a picture has been drawn scaled
  // to the same size for some frames running (SDL stretches it into a copy of its own every time);
  // null until then.
  SDL_Texture* scaledCopy(const Item& item, SDL_Texture* texture, const SDL_Rect& src, int w, int h);
  // A picture turned in the screen plane, drawn by resampling it once into a scratch texture and
  // blending that upright (SDL's software turn makes and smooths two whole copies every time).
  bool turnedCopy(const Item& item, SDL_Texture* texture, const SDL_Rect& src, SDL_Color color);
  // The screen's pixels where a quad may draw (`area` cut to the screen, the quad's clip and the
  // region being drawn, empty when nothing is left; SDL's drawing so far flushed onto it), when the
  // frame is drawn straight onto the software renderer's screen (its own, or a window's without an
  // alpha: `alpha` says which); null otherwise.
  Uint32* screenPixels(const Item& item, SDL_Rect& area, int& pitch, bool* alpha = nullptr);
  // An upright unscaled picture (with its tint) or a plain colour blended onto the screen with SDL's
  // sums, several pixels at a time; false when SDL must draw it.
  bool blendOnScreen(const Item& item, SDL_Texture* texture, const SDL_Rect& src, int x, int y, SDL_Color color);
  bool fillOnScreen(const Item& item, SDL_Color color, SDL_Rect area);
  // An upright scaled picture stretched as SDL stretches it and blended onto the screen so; false
  // when SDL must draw it (a clip would change SDL's stretch).
  bool scaledOnScreen(const Item& item, SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color color);
  // SDL's own (linear) stretch of a piece of a texture into w x h pixels.
  bool stretch(SDL_Texture* texture, const SDL_Rect& src, Uint32* to, int toPitch, int w, int h);
  // The shade of a picture of one grey colour being drawn turned (locked: its pixels), null while it
  // has none.
  const TextureInfo* shadeOf(SDL_Texture* texture, const Uint8* pixels, int pitch);
  // Parts of the box that opaque upright quads after the one being drawn will cover.
  void coveredLater(const SDL_Rect& box, std::vector<SDL_Rect>& out);
  // Whether a quad hides whatever is under it: upright, at full alpha, every texel opaque.
  bool coversOpaquely(const Item& item);
  // Whether every texel a quad reads is opaque (cached by texture and piece).
  bool opaqueRegion(const Item& item);
  void drawList();
  // The regions where the last frame and this one can differ, disjoint; false when drawing the
  // whole frame is as cheap.
  bool changedRegions(size_t firstChange, std::vector<SDL_Rect>& regions);
  // A quad of the list's [from, to) that would not look the same cut at a region's edge is drawn
  // whole: the region grows over it (and may then meet others).
  void wholeInRegions(std::vector<SDL_Rect>& regions, size_t from, size_t to) const;
  void setBounds(Item& item) const;
  void freeLayer();
  // Makes the kept layer of the list's first `same` quads from the screen; false when it cannot.
  bool layerFromScreen(size_t same);
  // Grows the kept layer to the first `same` quads by drawing the newly still ones on the software
  // renderer's own screen over it (the game's blends) and copying the screen into it, when they
  // cover half the screen or more; the frame is then drawn whole over it.
  bool layerOnScreen(size_t same);
  // Opaque quads up to here are taken to cover a turned picture drawn on the screen.
  size_t coverUntil_ = SIZE_MAX;
  // The surface the software renderer draws the frame on (its own, or the window's); null on a GPU.
  SDL_Surface* screen() const;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // software target
  SDL_Window* window_ = nullptr;
  bool software_ = false;
  int width_ = 0, height_ = 0;
  int quads_ = 0, redrawn_ = 0;
  long redrawnPixels_ = 0;
  // The surface holds the last frame as `lastItems_` lists it.
  bool screenKept_ = false;
  // The screen (the surface or the window's) holds the last frame, though it may be shown from a
  // copy: a layer made afresh is copied from it and drawn again only where later quads lay.
  bool frameOnScreen_ = false;
  // While a changed region is drawn: every quad is clipped to it.
  bool cutSet_ = false;
  SDL_Rect cut_{};
  std::vector<Rect> clips_;
  std::vector<Item> items_, lastItems_;
  // The kept layer: the first `layerItems_` items of the list drawn over the cleared screen.
  SDL_Texture* layer_ = nullptr;
  size_t layerItems_ = 0;
  // Where turned pictures are resampled; grown to the largest one drawn.
  SDL_Texture* scratch_ = nullptr;
  int scratchW_ = 0, scratchH_ = 0;
  // The quad of the list being drawn.
  size_t issuing_ = 0;
  std::vector<size_t> twins_;
  std::map<std::tuple<uint64_t, int, int, uint64_t>, bool> opaqueRegions_;
  // The clip state of the SDL renderer while the list is drawn.
  bool clipSet_ = false;
  SDL_Rect clipNow_{};
  std::unordered_map<SDL_Texture*, TextureInfo> info_;
  size_t shadeBytes_ = 0;
  uint64_t nextTextureId_ = 1;
  // Baked tints: a copy of a texture with a colour and alpha multiplied in, made when the same
  // tint is asked for in two frames running (never for turned pictures: they take their tint as
  // they are resampled).
  struct Tinted {
    SDL_Texture* texture;
    uint64_t lastUse;
    size_t bytes;
  };
  std::map<std::pair<uint64_t, uint32_t>, Tinted> tinted_;
  std::map<std::pair<uint64_t, uint32_t>, uint64_t> tintAsked_;
  // Stretched copies by picture, tint, piece and size; `from` is the texture stretched (the picture's
  // own or its baked tint).
  struct Scaled {
    SDL_Texture* texture;
    SDL_Texture* from;
    uint64_t lastUse;
  };
  using ScaledKey = std::tuple<uint64_t, uint32_t, int, int, int, int, int, int>;
  std::map<ScaledKey, Scaled> scaled_;
  std::map<ScaledKey, std::pair<uint64_t, int>> scaledAsked_;  // last frame asked, frames running
  size_t scaledBytes_ = 0;
  // A raster made on the worker thread; see Renderer.cpp.
  struct AsideJob;
  struct Aside;
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t lastUse = 0;
    // Set while the raster is being made aside (the texture is null until it arrives).
    std::shared_ptr<AsideJob> job;
    // Made ahead and not drawn yet: not let go for the sizes drawn before it.
    bool warm = false;
    // Made ahead at the size the picture rests at: it stands in for the larger sizes the picture
    // passes through on its way (an overshoot), which are then never rasterised.
    bool ahead = false;
  };
  std::map<std::string, std::vector<CachedTexture>> textures_;
  // A raster let go while another size of its picture is being made aside: drawn in its place
  // until that one arrives (outside the cache, so the cache is the same whether aside or not).
  std::map<std::string, CachedTexture> standIns_;
  size_t standInBytes_ = 0;
  std::unique_ptr<Aside> aside_;
  size_t pending_ = 0;
  // Puts the rasters made aside in place (start of a frame).
  void landRasters(bool wait);
  // A frame drawn quickly makes the smallest raster waiting to be made ahead itself, when it fits in
  // the time left (see SPARE_FRAME_SECONDS).
  void makeAheadInSpareTime(double spentSeconds);
  void landRaster(const std::string& key, CachedTexture& t, bool freeStandIn);
  void waitFor(AsideJob& job);
  void landed(AsideJob& job);
  // The raster's size for a picture asked for at about w x h pixels (its aspect kept).
  static void rasterSize(const Sprite& sprite, int w, int h, int& rw, int& rh);
  // Hands a raster of the picture at rw x rh to the worker; its entry goes at the end of `list`.
  void startAside(const Sprite& sprite, std::vector<CachedTexture>& list, int w, int h, int rw, int rh);
  // Whether a raster may be drawn in place of one w pixels wide of the same picture.
  static bool standsInFor(const CachedTexture& t, int w);
  // Moves a raster let go out of the cache into the picture's stand-in when it is the nearest to
  // the size w on its way; false when it is not kept.
  bool keepAsStandIn(const std::string& key, CachedTexture& t, int w);
  // Frees a texture of the cache, or at the next frame when this frame's list already holds it.
  void letGo(SDL_Texture* texture);
  std::vector<SDL_Texture*> drawnInPlace_, retired_;
  // The nearest raster already made of a picture being rasterised aside; waits when there is none.
  SDL_Texture* standInFor(const std::string& key, CachedTexture& pending, int* outW, int* outH);
  // Lets a cached size go (a raster being made aside is called off).
  void dropCached(CachedTexture& t);
  uint64_t frame_ = 0;
  size_t textureBytes_ = 0;
  size_t textureBudget_ = size_t{64} << 20;  // what a phone can spare for pictures
  void evict();
};

}  // namespace eng
