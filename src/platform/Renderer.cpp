// Drawing with SDL_Renderer: tree walk with group alpha and clips into a list of quads, the kept
// layer, changed regions and baked tints of the software renderer, textured quads, picture cache.
#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "platform/CanvasGroup.h"
#include "platform/Clipper.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Log.h"
#include "platform/Palette.h"
#include "platform/PixelBlend.h"
#include "platform/PictureCache.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/Sprite.h"

namespace eng {
namespace {
Renderer* g_current = nullptr;
uint64_t g_generation = 0;
}  // namespace

// Texts keep their texture between frames; they must know whether it still belongs to a live renderer.
uint64_t rendererGeneration() { return g_current ? g_generation : 0; }

Renderer* Renderer::current() { return g_current; }

namespace {
// The software renderer's own format: SDL has its fast copies and blends for it.
constexpr Uint32 PIXELS = SDL_PIXELFORMAT_ARGB8888;
constexpr Uint8 CLEAR_R = 16, CLEAR_G = 20, CLEAR_B = 38;
// Baked tints not drawn for this many frames are let go, and so are sizes of a picture not drawn
// for as long while another size of it is (checked every few frames).
constexpr uint64_t TINT_KEEP_FRAMES = 120;
constexpr uint64_t SIZE_KEEP_FRAMES = 120;
constexpr uint64_t SIZE_SWEEP_FRAMES = 30;
// Changed regions are drawn on their own while they cover less than this share of the screen, and
// while there are at most this many; past that, the whole frame is drawn.
constexpr double REGIONS_MOST_SHARE = 0.6;
constexpr size_t REGIONS_MOST = 32;
// How far ahead in the lists a changed quad's counterpart is looked for.
constexpr size_t DIFF_LOOKAHEAD = 48;
// Large pictures and baked copies are not kept on the chance of coming back: a size no longer drawn
// is let go when another size of the picture is drawn, and a baked copy as soon as its tint stops.
constexpr size_t LARGE_BYTES = 1u << 20;
constexpr uint64_t LARGE_TINT_KEEP_FRAMES = 2;
// A turned picture is resampled this many rows at a time.
constexpr int TURN_BAND_ROWS = 64;
// Pictures of at least this many pixels are rasterised aside when a raster of them stands in. Not
// rasters of 4 MiB and more: with the worker on a core of its own, such a raster, its stand-in and
// the rasteriser's own buffer would be held at once (the victory's rays growing: the first match's
// peak 91 -> 99 MiB at 1080x2400); made on the spot, the older size goes first.
constexpr long ASIDE_PIXELS = 16 * 1024;
constexpr size_t ASIDE_MOST_BYTES = LARGE_BYTES * 4;
// A raster stands in for another size of its picture only this much smaller or larger: a blurred
// or grainy picture would show past that.
constexpr float STAND_IN_MOST_UP = 1.6f, STAND_IN_MOST_DOWN = 3.0f;
// Pictures made ahead are left to the worker, which takes the time frames leave: where frames
// leave it none (one core, a frame loop that never waits), a frame drawn in less than this makes
// the smallest of them itself when it would still end within it (at a cautious time a pixel).
constexpr double SPARE_FRAME_SECONDS = 0.0035;
constexpr double RASTER_SECONDS_PER_PIXEL = 80e-9;
// Stretched copies of scaled pictures are kept up to this many bytes in all.
constexpr size_t SCALED_MOST_BYTES = 2u << 20;
// ... for pictures drawn at one size this many frames running.
constexpr int SCALED_AFTER_FRAMES = 10;
// A picture of one grey colour drawn turned this many frames running is resampled from its shade.
constexpr int SHADE_AFTER_FRAMES = 4;

// Pictures, texts and the screen's copies are large buffers that come and go with scenes and
// animations. glibc would move them into its heap after the first few are freed, where a freed
// picture's pages stay held while anything above it lives: pin the threshold instead, so that each
// large buffer has pages of its own, given back as soon as it is freed. Below it stay the buffers
// SDL makes and frees within every scaled copy, and the top of the heap keeps room for them, so
// that each frame does not take fresh pages from the system for them again.
void largeBuffersApart() {
#if defined(__GLIBC__)
  static const bool once = [] {
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    // One heap for every thread: the picture worker's passing buffers are then given back with
    // the rest rather than held in an arena of its own.
    mallopt(M_ARENA_MAX, 1);
    return true;
  }();
  (void)once;
#endif
}

void heapGivesBackFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

bool isSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}
}  // namespace

// A picture rasterised on the worker thread. The main thread fills in the picture and size before
// handing it over; the worker writes the raster (or the fault) and then sets `done`. The flags are
// read and written under the worker's lock only; the raster is the main thread's once `done` is
// seen (a job called off while it is made is freed by the worker instead).
struct Renderer::AsideJob {
  std::string path;   // for the fault's log line
  std::string bytes;  // the picture's file, copied: the sprite may be let go meanwhile
  int askedW = 0, askedH = 0, w = 0, h = 0;
  SDL_Surface* surface = nullptr;
  SDL_Surface* pixelsOwner = nullptr;
  std::string error;
  bool started = false, done = false, cancelled = false;
  bool waits = false;  // counted in the worker's `waiting`
  bool ahead = false;  // made ahead of its first drawing (Renderer::warmPicture)
};

// The worker: one thread making rasters, the one asked for last first. It only reads a picture's
// bytes and writes pixels of its own: textures are made, drawn and freed on the main thread alone.
struct Renderer::Aside {
  std::mutex mutex;
  std::condition_variable wake, finished;
  std::deque<std::shared_ptr<AsideJob>> queue;
  // Rasters made and not yet put in place: the next is begun only once they are, so that no more
  // than one raster's pixels wait beside the one being made.
  int waiting = 0;
  // A raster is being made on the worker (one called off goes on to its end): the main thread
  // making one itself waits for it, so that no two rasters' pixels are made at once.
  bool busy = false;
  bool stop = false;
  std::thread thread;
};

void Resources::ClearCaches() {
  ForgetLookups();
  if (g_current) g_current->clearCaches();
  Sprite::ClearCache();
  SceneLoader::ClearCache();
  Font::ClearCache();
  Palette::ClearCache();
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int w, int h) {
  largeBuffersApart();
  std::unique_ptr<Renderer> r(new Renderer());
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, PIXELS);
  if (!r->surface_) {
    Log::Error(std::string("could not make the drawing surface: ") + SDL_GetError());
    return nullptr;
  }
  r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->renderer_) {
    Log::Error(std::string("could not make the software renderer: ") + SDL_GetError());
    return nullptr;
  }
  r->width_ = w;
  r->height_ = h;
  r->software_ = true;
  ++g_generation;
  g_current = r.get();
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window) {
  largeBuffersApart();
  std::unique_ptr<Renderer> r(new Renderer());
  r->window_ = window;
  r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r->renderer_) {
    Log::Error(std::string("could not make a renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GetRendererOutputSize(r->renderer_, &r->width_, &r->height_);
  r->software_ = isSoftware(r->renderer_);
  ++g_generation;
  g_current = r.get();
  return r;
}

Renderer::~Renderer() {
  clearCaches();
  if (aside_) {
    {
      std::lock_guard<std::mutex> lock(aside_->mutex);
      aside_->stop = true;
    }
    aside_->wake.notify_all();
    aside_->thread.join();
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (g_current == this) g_current = nullptr;
}

void Renderer::clearCaches() {
  drawnInPlace_.clear();
  for (SDL_Texture* t : retired_) destroyTexture(t);
  retired_.clear();
  for (auto& [k, list] : textures_)
    for (auto& t : list) dropCached(t);
  textures_.clear();
  for (auto& [k, t] : standIns_) destroyTexture(t.texture);
  standIns_.clear();
  standInBytes_ = 0;
  textureBytes_ = 0;
  for (auto& [k, t] : tinted_) SDL_DestroyTexture(t.texture);
  tinted_.clear();
  for (auto& [k, t] : scaled_) SDL_DestroyTexture(t.texture);
  scaled_.clear();
  scaledBytes_ = 0;
  scaledAsked_.clear();
  tintAsked_.clear();
  opaqueRegions_.clear();
  freeLayer();
  items_.clear();
  lastItems_.clear();
  ++g_generation;  // texts drop their textures (the renderer frees them with the rest)
  for (auto& [tex, info] : info_) SDL_DestroyTexture(tex);
  info_.clear();
  shadeBytes_ = 0;
}

size_t Renderer::keptBytes() const {
  size_t bytes = textureBytes_ + standInBytes_ + shadeBytes_;
  for (const auto& [key, t] : tinted_) bytes += t.bytes;
  bytes += scaledBytes_;
  return bytes;
}

void Renderer::sceneChanged(const std::vector<std::string>& resources) {
  const std::set<std::string> named(resources.begin(), resources.end());
  for (auto& [key, list] : textures_) {
    const std::string_view circle = "#circle";
    std::string_view picture = key;
    if (picture.ends_with(circle)) picture.remove_suffix(circle.size());
    if (named.count(std::string(picture))) continue;
    std::erase_if(list, [&](CachedTexture& t) {
      if ((!t.texture && !t.job) || static_cast<size_t>(t.w) * t.h * 4 < LARGE_BYTES) return false;
      dropCached(t);
      return true;
    });
  }
}

void Renderer::freeLayer() {
  if (layer_) SDL_DestroyTexture(layer_);
  layer_ = nullptr;
  layerItems_ = 0;
  screenKept_ = false;
  frameOnScreen_ = false;
  if (scratch_) SDL_DestroyTexture(scratch_);
  scratch_ = nullptr;
  scratchW_ = scratchH_ = 0;
}

SDL_Texture* Renderer::makeTexture(SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Surface* own = surface->format->format == PIXELS ? surface : SDL_ConvertSurfaceFormat(surface, PIXELS, 0);
  if (!own) return nullptr;
  // Streaming, so that a tint can be baked from its pixels later.
  SDL_Texture* tex = SDL_CreateTexture(renderer_, PIXELS, SDL_TEXTUREACCESS_STREAMING, own->w, own->h);
  if (tex) {
    SDL_UpdateTexture(tex, nullptr, own->pixels, own->pitch);
    SDL_LockSurface(own);
    describeTexture(tex, static_cast<const Uint8*>(own->pixels), own->w, own->h, own->pitch);
    SDL_UnlockSurface(own);
  }
  if (own != surface) SDL_FreeSurface(own);
  return tex;
}

namespace {
bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Corners bottom-left, top-left, top-right, bottom-right (window pixels, y up): an upright rectangle.
bool upright(const Vec3 c[4]) {
  return near(c[0].x, c[1].x) && near(c[2].x, c[3].x) && near(c[0].y, c[3].y) && near(c[1].y, c[2].y) &&
         c[1].y > c[0].y && c[3].x > c[0].x;
}

// A rectangle turned in the screen plane (not mirrored, not squashed to a line); upright ones too.
bool turnedInPlane(const Vec3 c[4]) {
  Vec2 a{c[3].x - c[0].x, c[3].y - c[0].y}, b{c[1].x - c[0].x, c[1].y - c[0].y};
  const float la = a.length(), lb = b.length();
  return la >= 0.01f && lb >= 0.01f && std::fabs(a.x * b.x + a.y * b.y) < 0.01f * la * lb && a.x * b.y - a.y * b.x > 0;
}

// The texels a quad's uv (u0, v0, u1, v1) names in a texture of tw x th.
SDL_Rect uvRect(const float uv[4], int tw, int th) {
  return {static_cast<int>(std::lround(uv[0] * tw)), static_cast<int>(std::lround(uv[1] * th)),
          std::max(1, static_cast<int>(std::lround((uv[2] - uv[0]) * tw))),
          std::max(1, static_cast<int>(std::lround((uv[3] - uv[1]) * th)))};
}

// Whether every pixel of `r` in 32-bit pixels with alpha in the top byte is fully opaque. A row is
// looked at whole (the pixels ANDed together, which the compiler does many at a time): a
// full-screen backdrop in a fraction of a millisecond instead of a few.
bool allOpaque(const Uint8* pixels, int pitch, const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(pixels + static_cast<size_t>(y) * pitch);
    Uint32 all = 0xffffffffu;
    for (int x = r.x; x < r.x + r.w; ++x) all &= row[x];
    if ((all >> 24) != 0xff) return false;
  }
  return true;
}
}  // namespace

void Renderer::describeTexture(SDL_Texture* tex, const Uint8* pixels, int w, int h, int pitch) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  TextureInfo& info = info_[tex];
  shadeBytes_ -= info.shade.size();
  info = TextureInfo{};
  info.id = nextTextureId_++;
  info.opaque = allOpaque(pixels, pitch, SDL_Rect{0, 0, w, h});
}

SDL_Texture* Renderer::keptRaster(const std::string& pictureBytes, int w, int h, int& outW, int& outH) {
  SDL_Texture* tex = nullptr;
  Uint8* pixels = nullptr;
  int rowBytes = 0;
  bool found = PictureCache::Read(pictureBytes, w, h, [&](int rw, int rh, int& pitch) -> uint8_t* {
    tex = SDL_CreateTexture(renderer_, PIXELS, SDL_TEXTUREACCESS_STREAMING, rw, rh);
    void* p = nullptr;
    if (!tex || SDL_LockTexture(tex, nullptr, &p, &pitch) != 0) return nullptr;
    pixels = static_cast<Uint8*>(p);
    rowBytes = pitch;
    outW = rw;
    outH = rh;
    return pixels;
  });
  if (found) describeTexture(tex, pixels, outW, outH, rowBytes);
  if (pixels) SDL_UnlockTexture(tex);
  if (!found && tex) {
    SDL_DestroyTexture(tex);
    tex = nullptr;
  }
  return tex;
}

void Renderer::destroyTexture(SDL_Texture* tex) {
  if (!tex) return;
  if (auto it = info_.find(tex); it != info_.end()) {
    uint64_t id = it->second.id;
    for (auto t = tinted_.lower_bound({id, 0}); t != tinted_.end() && t->first.first == id;) {
      SDL_DestroyTexture(t->second.texture);
      t = tinted_.erase(t);
    }
    shadeBytes_ -= it->second.shade.size();
    info_.erase(it);
  }
  SDL_DestroyTexture(tex);
}

void Renderer::resize(int w, int h) {
  if (!surface_ || (w == width_ && h == height_)) {
    width_ = w;
    height_ = h;
    return;
  }
  clearCaches();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, PIXELS);
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  width_ = w;
  height_ = h;
}

void Renderer::outputSize(int w, int h) {
  if (w != width_ || h != height_) freeLayer();
  width_ = w;
  height_ = h;
}

void Renderer::drawFrame(const std::vector<GameObject*>& roots) {
  const auto start = std::chrono::steady_clock::now();
  ++frame_;
  for (SDL_Texture* t : retired_) destroyTexture(t);
  retired_.clear();
  drawnInPlace_.clear();
  landRasters(false);
  quads_ = 0;
  clips_.clear();
  items_.clear();
  for (GameObject* r : roots)
    if (r) drawNode(r, 1.0f);
  drawList();
  if (window_)
    SDL_RenderPresent(renderer_);
  else
    SDL_RenderFlush(renderer_);
  std::swap(items_, lastItems_);
  evict();
  makeAheadInSpareTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

bool Renderer::Item::operator==(const Item& o) const {
  return texture == o.texture && textureId == o.textureId && std::equal(uv, uv + 4, o.uv) &&
         std::equal(corners, corners + 4, o.corners) && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a && clipped == o.clipped &&
         (!clipped || SDL_RectEquals(&clip, &o.clip));
}

void Renderer::drawList() {
  clipSet_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, CLEAR_R, CLEAR_G, CLEAR_B, 255);
  const size_t n = items_.size();
  if (!software_) {
    // A GPU draws a whole frame faster than it could be compared.
    SDL_RenderClear(renderer_);
    for (const Item& it : items_) issue(it);
    redrawn_ = static_cast<int>(n);
    return;
  }
  // How much of the list is as it was in the last frame: that much stays in the layer.
  size_t same = 0;
  while (same < n && same < lastItems_.size() && items_[same] == lastItems_[same]) ++same;
  if (layerItems_ > same) layerItems_ = 0;  // something under the top of the layer changed
  bool layerShown = false;  // the screen holds the layer just made
  if (same > layerItems_) {
    if (!layer_) {
      // In the screen's own format: the layer is copied onto it (and made from it) as it is.
      SDL_Surface* onto = screen();
      layer_ = SDL_CreateTexture(renderer_, onto ? onto->format->format : PIXELS, SDL_TEXTUREACCESS_TARGET, width_,
                                 height_);
      if (layer_) SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }
    if (layer_ && layerFromScreen(same)) {
      layerItems_ = same;
    } else if (layer_ && layerOnScreen(same)) {
      layerItems_ = same;
      screenKept_ = false;  // the screen now holds the layer alone: the frame is drawn whole over it
      layerShown = true;
    } else if (layer_ && SDL_SetRenderTarget(renderer_, layer_) == 0) {
      // Drawing the newly still items onto what the layer holds is the same as drawing them all.
      if (layerItems_ == 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        clipSet_ = false;
        SDL_RenderClear(renderer_);
      }
      for (size_t i = layerItems_; i < same; ++i) issue(items_[i]);
      layerItems_ = same;
      SDL_SetRenderTarget(renderer_, nullptr);
      clipSet_ = false;
      SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
      layerItems_ = 0;
    }
  }
  // On its own surface the last frame is still there: only where the list changed is drawn again,
  // from the layer and the quads over it that touch the region, each clipped to it.
  std::vector<SDL_Rect> regions;
  if (surface_ && screenKept_ && changedRegions(same, regions)) {
    redrawn_ = 0;
    redrawnPixels_ = 0;
    for (const SDL_Rect& region : regions) {
      cut_ = region;
      cutSet_ = true;
      clipSet_ = false;
      SDL_RenderSetClipRect(renderer_, &region);
      if (layerItems_ > 0) {
        SDL_RenderCopy(renderer_, layer_, &region, &region);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, CLEAR_R, CLEAR_G, CLEAR_B, 255);
        SDL_RenderFillRect(renderer_, &region);
      }
      for (size_t i = layerItems_; i < n; ++i)
        if (SDL_HasIntersection(&items_[i].bounds, &region)) {
          issuing_ = i;
          issue(items_[i]);
          ++redrawn_;
        }
      redrawnPixels_ += static_cast<long>(region.w) * region.h;
    }
    cutSet_ = false;
    clipSet_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  if (layerShown) {
  } else if (layerItems_ > 0) {
    SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
  } else {
    SDL_RenderClear(renderer_);
  }
  for (size_t i = layerItems_; i < n; ++i) {
    issuing_ = i;
    issue(items_[i]);
  }
  redrawn_ = static_cast<int>(n - layerItems_);
  redrawnPixels_ = static_cast<long>(width_) * height_;
  screenKept_ = surface_ != nullptr;
  frameOnScreen_ = true;
}

namespace {
void unite(SDL_Rect& into, const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  if (into.w <= 0 || into.h <= 0) {
    into = r;
    return;
  }
  SDL_UnionRect(&into, &r, &into);
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Adds a region, merging it with those it overlaps until all are disjoint.
void addRegion(std::vector<SDL_Rect>& regions, SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions.size(); ++i)
      if (SDL_HasIntersection(&regions[i], &r)) {
        SDL_UnionRect(&regions[i], &r, &r);
        regions.erase(regions.begin() + static_cast<long>(i));
        merged = true;
        break;
      }
  }
  regions.push_back(r);
}
}  // namespace

bool Renderer::changedRegions(size_t same, std::vector<SDL_Rect>& regions) {
  const double most = REGIONS_MOST_SHARE * width_ * height_;
  double area = 0;
  constexpr size_t NONE = static_cast<size_t>(-1);
  size_t lastWas = NONE, lastNow = NONE;  // the last changed quad of each list
  std::vector<size_t>& twin = twins_;  // each quad's place in the last frame's list, if it has one
  twin.assign(items_.size(), NONE);
  for (size_t k = 0; k < same; ++k) twin[k] = k;
  struct Change {
    SDL_Rect bounds;
    bool was;  // a quad of the last frame's list (gone or changed)
    size_t at;
  };
  std::vector<Change> changes;
  auto changed = [&](const Item& it, size_t& last, size_t at) {
    if (it.bounds.w > 0 && it.bounds.h > 0) changes.push_back({it.bounds, &last == &lastWas, at});
    last = at;
    area += static_cast<double>(it.bounds.w) * it.bounds.h;
    return area <= 3 * static_cast<double>(width_) * height_;  // past that, not worth pairing further
  };
  // Pair the quads of both lists in order; a quad without its twin (gone, new or changed) marks its
  // pixels. Outside the marks every pixel is covered by the same quads in the same order as before.
  const std::vector<Item>& was = lastItems_;
  const std::vector<Item>& now = items_;
  size_t i = same, j = same;
  while (i < was.size() && j < now.size()) {
    if (was[i] == now[j]) {
      twin[j] = i;
      ++i, ++j;
      continue;
    }
    size_t skipWas = 0, skipNow = 0;
    for (size_t k = 1; k <= DIFF_LOOKAHEAD && !skipWas && !skipNow; ++k) {
      if (i + k < was.size() && was[i + k] == now[j]) skipWas = k;
      else if (j + k < now.size() && now[j + k] == was[i]) skipNow = k;
    }
    if (!skipWas && !skipNow) skipWas = skipNow = 1;
    for (size_t k = 0; k < skipWas; ++k)
      if (!changed(was[i + k], lastWas, i + k)) return false;
    for (size_t k = 0; k < skipNow; ++k)
      if (!changed(now[j + k], lastNow, j + k)) return false;
    i += skipWas;
    j += skipNow;
  }
  for (; i < was.size(); ++i)
    if (!changed(was[i], lastWas, i)) return false;
  for (; j < now.size(); ++j)
    if (!changed(now[j], lastNow, j)) return false;
  if (changes.empty()) return true;
  // Where an opaque quad drawn after a change lies, that change shows nothing (the victory popup's
  // panels over its turning rays): each change's region leaves out the opaque unchanged quads over it.
  std::vector<size_t> over;
  for (size_t k = same; k < now.size(); ++k)
    if (twin[k] != NONE && static_cast<long>(now[k].bounds.w) * now[k].bounds.h >= 16384 && coversOpaquely(now[k]))
      over.push_back(k);
  std::vector<SDL_Rect> pieces, left;
  for (const Change& c : changes) {
    pieces.assign(1, c.bounds);
    for (size_t k : over) {
      if (c.was ? twin[k] <= c.at : k <= c.at) continue;  // drawn under the change
      const SDL_Rect& o = now[k].bounds;
      left.clear();
      for (const SDL_Rect& r : pieces) {
        if (!SDL_HasIntersection(&r, &o)) {
          left.push_back(r);
          continue;
        }
        const int top = std::max(r.y, o.y), bottom = std::min(r.y + r.h, o.y + o.h);
        if (o.y > r.y) left.push_back({r.x, r.y, r.w, o.y - r.y});
        if (o.y + o.h < r.y + r.h) left.push_back({r.x, o.y + o.h, r.w, r.y + r.h - (o.y + o.h)});
        if (o.x > r.x) left.push_back({r.x, top, o.x - r.x, bottom - top});
        if (o.x + o.w < r.x + r.w) left.push_back({o.x + o.w, top, r.x + r.w - (o.x + o.w), bottom - top});
      }
      pieces.swap(left);
    }
    for (const SDL_Rect& r : pieces) addRegion(regions, r);
    if (regions.size() > REGIONS_MOST) return false;
  }
  wholeInRegions(regions, layerItems_, now.size());
  area = 0;
  for (const SDL_Rect& r : regions) area += static_cast<double>(r.w) * r.h;
  return area <= most && regions.size() <= REGIONS_MOST;
}

void Renderer::wholeInRegions(std::vector<SDL_Rect>& regions, size_t from, size_t to) const {
  for (bool grown = true; grown;) {
    grown = false;
    for (size_t r = 0; r < regions.size() && !grown; ++r)
      for (size_t k = from; k < to; ++k) {
        const Item& it = items_[k];
        if (it.cutsExactly || !SDL_HasIntersection(&it.bounds, &regions[r]) || contains(regions[r], it.bounds))
          continue;
        SDL_Rect r2 = regions[r];
        unite(r2, it.bounds);
        regions.erase(regions.begin() + static_cast<long>(r));
        addRegion(regions, r2);
        grown = true;
        break;
      }
  }
}

SDL_Surface* Renderer::screen() const {
  if (surface_) return surface_;
  SDL_Surface* s = window_ && software_ ? SDL_GetWindowSurface(window_) : nullptr;
  return s && s->w == width_ && s->h == height_ ? s : nullptr;
}

bool Renderer::layerOnScreen(size_t same) {
  SDL_Surface* onto = surface_;
  Uint32 format = 0;
  if (!onto || SDL_GetRenderTarget(renderer_) || SDL_QueryTexture(layer_, &format, nullptr, nullptr, nullptr) != 0 ||
      format != onto->format->format)
    return false;
  // Only when much comes to rest at once (a layer made afresh, or a popup's contents settling):
  // the frame is then drawn whole, where a few small quads would have needed only their regions.
  double newlyStill = 0;
  for (size_t k = layerItems_; k < same; ++k) newlyStill += static_cast<double>(items_[k].bounds.w) * items_[k].bounds.h;
  if (newlyStill < static_cast<double>(width_) * height_ / 2) return false;
  // The still quads drawn on the screen itself (with the game's blends) over what the layer holds,
  // then copied into the layer; what quads above them cover is drawn too (the layer shows it once
  // they move).
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipSet_ = false;
  if (layerItems_ > 0) {
    SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
  } else {
    SDL_SetRenderDrawColor(renderer_, CLEAR_R, CLEAR_G, CLEAR_B, 255);
    SDL_RenderClear(renderer_);
  }
  coverUntil_ = same;
  for (size_t i = layerItems_; i < same; ++i) {
    issuing_ = i;
    issue(items_[i]);
  }
  coverUntil_ = SIZE_MAX;
  SDL_RenderFlush(renderer_);
  return SDL_UpdateTexture(layer_, nullptr, onto->pixels, onto->pitch) == 0;
}

bool Renderer::layerFromScreen(size_t same) {
  SDL_Surface* onto = screen();
  Uint32 format = 0;
  if (!frameOnScreen_ || !onto || SDL_QueryTexture(layer_, &format, nullptr, nullptr, nullptr) != 0 ||
      format != onto->format->format)
    return false;
  // Pixels each way: drawing the newly still quads onto the layer (over the cleared screen, when it
  // holds nothing yet), or copying the screen (about a quarter of a blended pixel each) and drawing
  // again where the last frame's later quads lay (outside them, the screen shows just the first
  // `same`).
  const double screenArea = static_cast<double>(width_) * height_;
  double onLayer = layerItems_ == 0 ? screenArea : 0, fromScreen = screenArea / 4, area = 0;
  for (size_t k = layerItems_; k < same; ++k) onLayer += static_cast<double>(items_[k].bounds.w) * items_[k].bounds.h;
  if (onLayer <= fromScreen) return false;
  std::vector<SDL_Rect> regions;
  for (size_t k = same; k < lastItems_.size(); ++k) addRegion(regions, lastItems_[k].bounds);
  wholeInRegions(regions, 0, same);
  for (const SDL_Rect& r : regions) {
    area += static_cast<double>(r.w) * r.h;
    for (size_t k = 0; k < same; ++k) {
      SDL_Rect part;
      if (SDL_IntersectRect(&items_[k].bounds, &r, &part)) fromScreen += static_cast<double>(part.w) * part.h;
    }
  }
  fromScreen += area;
  if (fromScreen >= onLayer || regions.size() > REGIONS_MOST) return false;
  SDL_RenderFlush(renderer_);
  if (SDL_UpdateTexture(layer_, nullptr, onto->pixels, onto->pitch) != 0 ||
      SDL_SetRenderTarget(renderer_, layer_) != 0)
    return false;
  for (const SDL_Rect& region : regions) {
    cut_ = region;
    cutSet_ = true;
    clipSet_ = false;
    SDL_RenderSetClipRect(renderer_, &region);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, CLEAR_R, CLEAR_G, CLEAR_B, 255);
    SDL_RenderFillRect(renderer_, &region);
    for (size_t i = 0; i < same; ++i)
      if (SDL_HasIntersection(&items_[i].bounds, &region)) {
        issuing_ = i;
        issue(items_[i]);
      }
  }
  cutSet_ = false;
  SDL_SetRenderTarget(renderer_, nullptr);
  clipSet_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  return true;
}

void Renderer::drawNode(GameObject* o, float alpha) {
  if (!o->activeSelf() || o->destroyed()) return;
  IClipper* clipper = nullptr;
  for (auto& c : o->components()) {
    if (!c->enabled()) continue;
    if (auto* g = componentAs<CanvasGroup>(c.get())) alpha *= g->alpha;
    if (!clipper) clipper = componentAs<IClipper>(c.get());
  }
  if (alpha <= 0.002f) return;
  for (auto& c : o->components()) {
    if (!c->enabled()) continue;
    if (auto* g = componentAs<Graphic>(c.get())) g->draw(*this, alpha);
  }
  if (o->childCount() == 0) return;
  Rect clip;
  bool clipped = clipper && clipper->clipRect(clip);
  if (clipped) pushClip(clip);
  // Copy: drawing never changes the tree, but a child list may be large; index access is enough.
  for (int i = 0; i < o->childCount(); ++i) drawNode(o->child(i), alpha);
  if (clipped) popClip();
}

void Renderer::pushClip(const Rect& r) {
  Rect c = r;
  if (!clips_.empty()) {
    const Rect& p = clips_.back();
    float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
    float x1 = std::min(c.x + c.w, p.x + p.w), y1 = std::min(c.y + c.h, p.y + p.h);
    c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(c);
}

void Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

bool Renderer::setClip(const Item& it) {
  SDL_Rect clip = it.clip;
  if (cutSet_) {
    if (it.clipped && !SDL_IntersectRect(&it.clip, &cut_, &clip)) return false;
    if (!it.clipped) clip = cut_;
  } else if (!it.clipped) {
    if (clipSet_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipSet_ = false;
    return true;
  }
  if (clip.w <= 0 || clip.h <= 0) return false;  // SDL would take an empty clip for none at all
  if (clipSet_ && SDL_RectEquals(&clipNow_, &clip)) return true;
  SDL_RenderSetClipRect(renderer_, &clip);
  clipNow_ = clip;
  clipSet_ = true;
  return true;
}

void Renderer::drawQuad(SDL_Texture* tex, const float uv[4], const Vec3 corners[4], Color tint) {
  SDL_Color col{static_cast<Uint8>(std::clamp(tint.r, 0.0f, 1.0f) * 255),
                static_cast<Uint8>(std::clamp(tint.g, 0.0f, 1.0f) * 255),
                static_cast<Uint8>(std::clamp(tint.b, 0.0f, 1.0f) * 255),
                static_cast<Uint8>(std::clamp(tint.a, 0.0f, 1.0f) * 255)};
  if (col.a == 0) return;
  // A quad wholly outside the window or the current clip (a scroll view's rows out of sight)
  // would draw nothing: skip it before SDL does the work.
  if (!shows(corners)) return;
  ++quads_;
  Item it;
  it.texture = tex;
  auto info = tex ? info_.find(tex) : info_.end();
  it.textureId = info != info_.end() ? info->second.id : 0;
  std::copy(uv, uv + 4, it.uv);
  std::copy(corners, corners + 4, it.corners);
  it.color = col;
  it.clipped = !clips_.empty();
  if (it.clipped) {
    const Rect& c = clips_.back();
    it.clip = {static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(height_ - (c.y + c.h))),
               static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
  } else {
    it.clip = {};
  }
  setBounds(it);
  items_.push_back(it);
}

void Renderer::setBounds(Item& it) const {
  // The same shapes as issue() draws: upright rectangles snapped to whole pixels, copied as they are
  // or scaled; turned rectangles resampled pixel by pixel; anything else as triangles.
  const float h = static_cast<float>(height_);
  const Vec3 &c0 = it.corners[0], &c1 = it.corners[1], &c3 = it.corners[3];
  SDL_Rect b{};
  if (upright(it.corners)) {
    const int left = static_cast<int>(std::round(c0.x)), right = static_cast<int>(std::round(c3.x));
    const int top = static_cast<int>(std::round(h - c1.y)), bottom = static_cast<int>(std::round(h - c0.y));
    b = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    it.cutsExactly = true;
    if (it.texture) {
      int tw = 1, th = 1;
      SDL_QueryTexture(it.texture, nullptr, nullptr, &tw, &th);
      const SDL_Rect src = uvRect(it.uv, tw, th);
      it.cutsExactly = src.w == b.w && src.h == b.h;
    }
  } else {
    float minX = c0.x, maxX = c0.x, minY = h - c0.y, maxY = h - c0.y;
    for (const Vec3& c : it.corners) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, h - c.y);
      maxY = std::max(maxY, h - c.y);
    }
    const int x0 = static_cast<int>(std::floor(minX)) - 1, y0 = static_cast<int>(std::floor(minY)) - 1;
    b = {x0, y0, static_cast<int>(std::ceil(maxX)) + 1 - x0, static_cast<int>(std::ceil(maxY)) + 1 - y0};
    // Turned rectangles are resampled from each pixel's own place (software); triangles are not.
    it.cutsExactly = software_ && it.texture && turnedInPlane(it.corners);
  }
  SDL_Rect screen{0, 0, width_, height_};
  if (it.clipped) SDL_IntersectRect(&screen, &it.clip, &screen);
  if (!SDL_IntersectRect(&b, &screen, &it.bounds)) it.bounds = {0, 0, 0, 0};
}

SDL_Texture* Renderer::tinted(SDL_Texture* tex, const TextureInfo& info, SDL_Color c) {
  const auto key = std::make_pair(info.id, (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | c.a);
  if (auto it = tinted_.find(key); it != tinted_.end()) {
    it->second.lastUse = frame_;
    return it->second.texture;
  }
  // A tint that changes every frame (a fade) is drawn by SDL; one asked for twice running is baked.
  uint64_t& asked = tintAsked_[key];
  bool again = asked + 1 == frame_;
  asked = frame_;
  if (!again) return nullptr;
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  SDL_Texture* out = SDL_CreateTexture(renderer_, PIXELS, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* from = nullptr;
  void* to = nullptr;
  int fromPitch = 0, toPitch = 0;
  if (!out || SDL_LockTexture(tex, nullptr, &from, &fromPitch) != 0) {
    if (out) SDL_DestroyTexture(out);
    return nullptr;
  }
  if (SDL_LockTexture(out, nullptr, &to, &toPitch) != 0) {
    SDL_UnlockTexture(tex);
    SDL_DestroyTexture(out);
    return nullptr;
  }
  // The same sums as SDL's own colour and alpha modulation.
  for (int y = 0; y < h; ++y) {
    const Uint32* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from) + y * fromPitch);
    Uint32* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to) + y * toPitch);
    for (int x = 0; x < w; ++x) {
      Uint32 p = src[x];
      Uint32 a = ((p >> 24) * c.a) / 255, r = (((p >> 16) & 0xff) * c.r) / 255;
      Uint32 g = (((p >> 8) & 0xff) * c.g) / 255, b = ((p & 0xff) * c.b) / 255;
      dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  SDL_UnlockTexture(out);
  SDL_UnlockTexture(tex);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(tex, &mode);
  SDL_SetTextureScaleMode(out, mode);
  tinted_[key] = {out, frame_, static_cast<size_t>(w) * h * 4};
  return out;
}

bool Renderer::stretch(SDL_Texture* tex, const SDL_Rect& src, Uint32* to, int toPitch, int w, int h) {
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != PIXELS || access != SDL_TEXTUREACCESS_STREAMING ||
      SDL_GetTextureScaleMode(tex, &mode) != 0 || mode != SDL_ScaleModeLinear)
    return false;
  void* texels = nullptr;
  int texPitch = 0;
  if (SDL_LockTexture(tex, nullptr, &texels, &texPitch) != 0) return false;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(texels, tw, th, 32, texPitch, PIXELS);
  SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, toPitch, PIXELS);
  SDL_Rect piece = src;
  const bool made = from && onto && SDL_SoftStretchLinear(from, &piece, onto, nullptr) == 0;
  SDL_FreeSurface(onto);
  SDL_FreeSurface(from);
  SDL_UnlockTexture(tex);
  return made;
}

namespace {
// Rows of a picture blended onto the screen as SDL blends it, with its tint when it has one.
void blendRows(Uint32* onto, int pitch, const Uint32* from, int fromPitch, int w, int h, SDL_Color col) {
  if (col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255)
    PixelBlend::over(onto, pitch, from, fromPitch, w, h);
  else
    PixelBlend::overTinted(onto, pitch, from, fromPitch, w, h, col.r, col.g, col.b, col.a);
}

bool untinted(SDL_Color col) { return col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255; }
}  // namespace

bool Renderer::scaledOnScreen(const Item& item, SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color col) {
  // SDL stretches a picture cut by a clip from the clip's edge (the stretch differs): only whole
  // pictures, or those cut by the screen's edge alone (SDL stretches those whole first too).
  const SDL_Rect whole{0, 0, width_, height_};
  SDL_Rect inside;
  const bool withinScreen = SDL_IntersectRect(&dst, &whole, &inside) && SDL_RectEquals(&inside, &dst);
  if (item.clipped || (withinScreen && cutSet_ && !(SDL_IntersectRect(&dst, &cut_, &inside) && SDL_RectEquals(&inside, &dst))))
    return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_GetTextureBlendMode(tex, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
  SDL_Rect area = dst;
  int pitch = 0;
  bool alpha = true;
  Uint32* screenPx = screenPixels(item, area, pitch, &alpha);
  // (A window's screen without an alpha takes SDL's own tinted blend.)
  if (!screenPx || (!alpha && !untinted(col))) return false;
  if (area.w <= 0 || area.h <= 0) return true;
  // The stretched picture is made as SDL makes it, in a buffer of its own for the one copy.
  // (Left unset: the stretch writes every pixel.)
  std::unique_ptr<Uint32[]> stretched(new Uint32[static_cast<size_t>(dst.w) * dst.h]);
  if (!stretch(tex, src, stretched.get(), dst.w * 4, dst.w, dst.h)) return false;
  blendRows(screenPx + static_cast<size_t>(area.y) * (pitch / 4) + area.x, pitch,
            stretched.get() + static_cast<size_t>(area.y - dst.y) * dst.w + (area.x - dst.x), dst.w * 4, area.w, area.h, col);
  return true;
}

SDL_Texture* Renderer::scaledCopy(const Item& item, SDL_Texture* tex, const SDL_Rect& src, int w, int h) {
  // Only small pictures (no memory to speak of), and not under a mask's clip (SDL stretches a clipped
  // picture from the clip's edge, a little differently from the whole).
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  if (!software_ || item.clipped || w <= 0 || h <= 0 || bytes >= LARGE_BYTES) return nullptr;
  const SDL_Color c = item.color;
  const ScaledKey key{item.textureId, (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | c.a,
                      src.x, src.y, src.w, src.h, w, h};
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    if (it->second.from == tex) {
      it->second.lastUse = frame_;
      return it->second.texture;
    }
    SDL_DestroyTexture(it->second.texture);
    scaledBytes_ -= bytes;
    scaled_.erase(it);
  }
  // Made once the picture has held its size a while (not for a screen's first frames, nor for one
  // that grows or shrinks).
  auto& [lastAsked, frames] = scaledAsked_[key];
  frames = lastAsked + 1 == frame_ ? frames + 1 : lastAsked == frame_ ? frames : 1;
  lastAsked = frame_;
  if (frames < SCALED_AFTER_FRAMES || scaledBytes_ + bytes > SCALED_MOST_BYTES) return nullptr;
  SDL_Texture* out = SDL_CreateTexture(renderer_, PIXELS, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!out) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  bool made = SDL_LockTexture(out, nullptr, &pixels, &pitch) == 0;
  if (made) {
    made = stretch(tex, src, static_cast<Uint32*>(pixels), pitch, w, h);
    SDL_UnlockTexture(out);
  }
  if (!made) {
    SDL_DestroyTexture(out);
    return nullptr;
  }
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  scaled_[key] = {out, tex, frame_};
  scaledBytes_ += bytes;
  return out;
}

void Renderer::issue(const Item& item) {
  if (!setClip(item)) return;
  SDL_Texture* tex = item.texture;
  SDL_Color col = item.color;
  float h = static_cast<float>(height_);
  const float* uv = item.uv;
  // Corners: bottom-left, top-left, top-right, bottom-right (window pixels, y up).
  const Vec3 &c0 = item.corners[0], &c1 = item.corners[1], &c2 = item.corners[2], &c3 = item.corners[3];
  const bool isUpright = upright(item.corners);
  Vec2 a{c3.x - c0.x, c3.y - c0.y}, b{c1.x - c0.x, c1.y - c0.y};
  const float la = a.length(), lb = b.length();
  const bool turned = !isUpright && turnedInPlane(item.corners);
  int tw = 1, th = 1;
  bool opaque = false;
  if (tex) {
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    auto info = info_.find(tex);
    bool plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
    // A turned picture takes its tint while it is resampled: a baked copy would only add a copy.
    if (software_ && turned && turnedCopy(item, tex, uvRect(item.uv, tw, th), col)) return;
    if (!plain && software_ && info != info_.end()) {
      if (SDL_Texture* baked = tinted(tex, info->second, col)) {
        tex = baked;
        plain = true;
        col = {255, 255, 255, 255};
      }
    }
    opaque = plain && col.a == 255 && info != info_.end() && info->second.opaque && tex == item.texture;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
  }
  const SDL_Rect src = uvRect(uv, tw, th);
  // Most pictures are upright rectangles: plain copies are fast and exact. (The software
  // renderer's triangle path also fails on very large textured triangles, so big ones never take it.)
  if (isUpright) {
    // Edges snap to whole pixels, so pieces that share an edge (a nine-sliced panel) meet exactly.
    float left = std::round(c0.x), right = std::round(c3.x);
    float top = std::round(h - c1.y), bottom = std::round(h - c0.y);
    if (right <= left || bottom <= top) return;
    SDL_FRect dst{left, top, right - left, bottom - top};
    if (tex) {
      const int w = static_cast<int>(right - left), ht = static_cast<int>(bottom - top);
      // A picture scaled to the size it had in the last frame too is blended from its stretched copy.
      if ((src.w != w || src.h != ht) && !opaque)
        if (SDL_Texture* copy = scaledCopy(item, tex, src, w, ht)) {
          if (blendOnScreen(item, copy, SDL_Rect{0, 0, w, ht}, static_cast<int>(left), static_cast<int>(top), col)) return;
          if (!setClip(item)) return;
          SDL_SetTextureColorMod(copy, col.r, col.g, col.b);
          SDL_SetTextureAlphaMod(copy, col.a);
          SDL_RenderCopyF(renderer_, copy, nullptr, &dst);
          return;
        }
      if (!opaque &&
          (src.w == w && src.h == ht ? blendOnScreen(item, tex, src, static_cast<int>(left), static_cast<int>(top), col)
                                     : scaledOnScreen(item, tex, src, SDL_Rect{static_cast<int>(left), static_cast<int>(top), w, ht}, col)))
        return;
      // A picture without a transparent pixel covers what is under it: a copy is the same as a blend.
      if (opaque) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
      SDL_RenderCopyF(renderer_, tex, &src, &dst);
      if (opaque) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else {
      if (col.a != 255 && fillOnScreen(item, col, SDL_Rect{static_cast<int>(left), static_cast<int>(top),
                                                           static_cast<int>(right - left), static_cast<int>(bottom - top)}))
        return;
      SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
      SDL_RenderFillRectF(renderer_, &dst);
    }
    return;
  }
  if (la < 0.01f || lb < 0.01f) return;
  // A turned rectangle: a copy with an angle.
  if (tex && turned) {
    float cx = (c0.x + c2.x) / 2, cy = (c0.y + c2.y) / 2;
    SDL_FRect dst{cx - la / 2, h - cy - lb / 2, la, lb};
    double angle = -std::atan2(a.y, a.x) * 180.0 / PI;
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, SDL_FLIP_NONE);
    return;
  }
  // Anything else (3D turns, mirrored pictures): triangles, in cells small enough for the software
  // renderer.
  int nx = std::clamp(static_cast<int>(std::ceil(la / 128)), 1, 32);
  int ny = std::clamp(static_cast<int>(std::ceil(lb / 128)), 1, 32);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve((nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; ++j) {
    float fy = static_cast<float>(j) / ny;
    for (int i = 0; i <= nx; ++i) {
      float fx = static_cast<float>(i) / nx;
      // Bilinear between the corners; fy = 0 at the bottom edge.
      float px = (c0.x * (1 - fx) + c3.x * fx) * (1 - fy) + (c1.x * (1 - fx) + c2.x * fx) * fy;
      float py = (c0.y * (1 - fx) + c3.y * fx) * (1 - fy) + (c1.y * (1 - fx) + c2.y * fx) * fy;
      float u = uv[0] + (uv[2] - uv[0]) * fx;
      float vv = uv[3] + (uv[1] - uv[3]) * fy;
      v.push_back({{px, h - py}, col, {u, vv}});
    }
  }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      int k = j * (nx + 1) + i;
      idx.insert(idx.end(), {k, k + nx + 1, k + nx + 2, k, k + nx + 2, k + 1});
    }
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

Uint32* Renderer::screenPixels(const Item& item, SDL_Rect& area, int& pitch, bool* alpha) {
  SDL_Surface* onto = software_ && !SDL_GetRenderTarget(renderer_) ? screen() : nullptr;
  const Uint32 format = onto ? onto->format->format : 0;
  if (!onto || (format != PIXELS && format != SDL_PIXELFORMAT_RGB888) || SDL_MUSTLOCK(onto)) return nullptr;
  if (alpha) *alpha = format == PIXELS;
  // Within the screen, the quad's clip and the region being drawn, as SDL would clip it.
  const SDL_Rect whole{0, 0, onto->w, onto->h};
  if (!SDL_IntersectRect(&area, &whole, &area) || (item.clipped && !SDL_IntersectRect(&area, &item.clip, &area)) ||
      (cutSet_ && !SDL_IntersectRect(&area, &cut_, &area)))
    area.w = area.h = 0;
  SDL_RenderFlush(renderer_);  // what was asked before is on the screen first
  pitch = onto->pitch;
  return static_cast<Uint32*>(onto->pixels);
}

bool Renderer::blendOnScreen(const Item& item, SDL_Texture* tex, const SDL_Rect& src, int x, int y, SDL_Color col) {
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != PIXELS ||
      access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureBlendMode(tex, &mode) != 0 || mode != SDL_BLENDMODE_BLEND ||
      src.x < 0 || src.y < 0 || src.x + src.w > tw || src.y + src.h > th)
    return false;
  SDL_Rect area{x, y, src.w, src.h};
  int pitch = 0;
  bool alpha = true;
  Uint32* screenPx = screenPixels(item, area, pitch, &alpha);
  if (!screenPx || (!alpha && !untinted(col))) return false;
  if (area.w <= 0 || area.h <= 0) return true;
  void* texels = nullptr;
  int texPitch = 0;
  if (SDL_LockTexture(tex, nullptr, &texels, &texPitch) != 0) return false;
  const auto* from = static_cast<const Uint8*>(texels) + static_cast<size_t>(src.y + area.y - y) * texPitch +
                     static_cast<size_t>(src.x + area.x - x) * 4;
  blendRows(screenPx + static_cast<size_t>(area.y) * (pitch / 4) + area.x, pitch, reinterpret_cast<const Uint32*>(from),
            texPitch, area.w, area.h, col);
  SDL_UnlockTexture(tex);
  return true;
}

bool Renderer::fillOnScreen(const Item& item, SDL_Color col, SDL_Rect area) {
  int pitch = 0;
  bool alpha = true;
  Uint32* screenPx = screenPixels(item, area, pitch, &alpha);
  if (!screenPx) return false;
  if (area.w <= 0 || area.h <= 0) return true;
  PixelBlend::fill(screenPx + static_cast<size_t>(area.y) * (pitch / 4) + area.x, pitch, area.w, area.h, col.r, col.g,
                   col.b, col.a, alpha);
  return true;
}

bool Renderer::coversOpaquely(const Item& it) {
  if (it.color.a != 255) return false;
  return upright(it.corners) && (!it.texture || opaqueRegion(it));
}

void Renderer::coveredLater(const SDL_Rect& box, std::vector<SDL_Rect>& out) {
  for (size_t i = issuing_ + 1; i < std::min(items_.size(), coverUntil_) && out.size() < 8; ++i) {
    const Item& it = items_[i];
    SDL_Rect part;
    if (!SDL_IntersectRect(&it.bounds, &box, &part) || !coversOpaquely(it)) continue;
    // Only large pieces are worth the bookkeeping.
    if (static_cast<long>(part.w) * part.h >= 4096) out.push_back(part);
  }
}

bool Renderer::opaqueRegion(const Item& it) {
  auto info = info_.find(it.texture);
  if (info == info_.end()) return false;
  if (info->second.opaque) return true;
  int tw = 0, th = 0;
  SDL_QueryTexture(it.texture, nullptr, nullptr, &tw, &th);
  SDL_Rect src = uvRect(it.uv, tw, th);
  const auto key = std::make_tuple(info->second.id, src.x, src.y, (static_cast<uint64_t>(src.w) << 32) | src.h);
  if (auto known = opaqueRegions_.find(key); known != opaqueRegions_.end()) return known->second;
  if (opaqueRegions_.size() > 4096) opaqueRegions_.clear();
  bool opaque = false;
  void* px = nullptr;
  int pitch = 0;
  SDL_Rect whole{0, 0, tw, th};
  if (SDL_IntersectRect(&src, &whole, &src) && SDL_LockTexture(it.texture, nullptr, &px, &pitch) == 0) {
    // A linear scale also reads the texels just outside the piece.
    SDL_Rect read{std::max(0, src.x - 1), std::max(0, src.y - 1), 0, 0};
    read.w = std::min(tw, src.x + src.w + 1) - read.x;
    read.h = std::min(th, src.y + src.h + 1) - read.y;
    opaque = allOpaque(static_cast<const Uint8*>(px), pitch, read);
    SDL_UnlockTexture(it.texture);
  }
  opaqueRegions_[key] = opaque;
  return opaque;
}

const Renderer::TextureInfo* Renderer::shadeOf(SDL_Texture* tex, const Uint8* pixels, int pitch) {
  auto it = info_.find(tex);
  if (it == info_.end()) return nullptr;
  TextureInfo& info = it->second;
  // Made once it has been drawn turned a few frames running: a texture that stands in for a frame
  // or two while a picture grows into view is not worth the copy.
  if (info.turnedFrame + 1 == frame_)
    ++info.turnedFrames;
  else if (info.turnedFrame != frame_)
    info.turnedFrames = 1;
  info.turnedFrame = frame_;
  if (!info.shade.empty()) return &info;
  if (info.shadeChecked || info.turnedFrames < SHADE_AFTER_FRAMES) return nullptr;
  info.shadeChecked = true;
  int w = 0, h = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
  std::vector<Uint8> shade(static_cast<size_t>(w) * h);
  // Every texel that shows is of the one colour, and every clear one black or of the colour (SVG
  // rasters colour the clear texels beside their shapes).
  Uint32 colour = 0, clearColour = 0;
  bool seen = false;
  for (int y = 0; y < h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(pixels + static_cast<size_t>(y) * pitch);
    Uint8* out = shade.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const Uint32 p = row[x], a = p >> 24, rgb = p & 0xffffff;
      if (a > 0) {
        if (!seen) colour = rgb;
        seen = true;
        if (rgb != colour) return nullptr;
        // The faintest opacity shares its byte with a clear texel of the colour: it reads one level up.
        out[x] = static_cast<Uint8>(a > 1 ? a : 2);
      } else if (rgb != 0) {
        if (clearColour != 0 && rgb != clearColour) return nullptr;
        clearColour = rgb;
        out[x] = 1;
      } else {
        out[x] = 0;
      }
    }
  }
  const Uint32 light = colour & 0xff;
  if (!seen || colour != light * 0x010101u || (clearColour != 0 && clearColour != colour)) return nullptr;
  info.shade = std::move(shade);
  info.shadeLight = static_cast<Uint8>(light);
  shadeBytes_ += info.shade.size();
  return &info;
}

bool Renderer::turnedCopy(const Item& item, SDL_Texture* tex, const SDL_Rect& src, SDL_Color col) {
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != PIXELS ||
      access != SDL_TEXTUREACCESS_STREAMING || src.w <= 0 || src.h <= 0)
    return false;
  // The corners on the screen (y down): top-left, top-right and bottom-left span the picture.
  const float h = static_cast<float>(height_);
  const float tlx = item.corners[1].x, tly = h - item.corners[1].y;
  const float ex = item.corners[2].x - tlx, ey = h - item.corners[2].y - tly;  // along the top edge
  const float fx = item.corners[0].x - tlx, fy = h - item.corners[0].y - tly;  // down the left edge
  const float lenE = ex * ex + ey * ey, lenF = fx * fx + fy * fy;
  if (lenE < 1e-4f || lenF < 1e-4f) return true;
  float minX = tlx, maxX = tlx, minY = tly, maxY = tly;
  for (const Vec3& c : item.corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, h - c.y);
    maxY = std::max(maxY, h - c.y);
  }
  SDL_Rect area{0, 0, width_, height_};
  if (item.clipped) SDL_IntersectRect(&area, &item.clip, &area);
  if (cutSet_ && !SDL_IntersectRect(&area, &cut_, &area)) return true;
  const int x0 = std::max(area.x, static_cast<int>(std::floor(minX)));
  const int y0 = std::max(area.y, static_cast<int>(std::floor(minY)));
  const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(maxX)));
  const int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(maxY)));
  const int bw = x1 - x0, bh = y1 - y0;
  if (bw <= 0 || bh <= 0) return true;
  // Drawing on the screen surface itself, the picture is blended straight onto it (no scratch copy
  // to fill and blend again), and what opaque pictures and fills drawn later will cover is left
  // alone (a victory popup's panel over its turning rays). Elsewhere (the kept layer) the scratch
  // holds one band of rows at a time, so that a picture as large as the screen does not need a
  // screen-sized copy of its own.
  const bool direct = surface_ && !SDL_GetRenderTarget(renderer_) && surface_->format->format == PIXELS;
  std::vector<SDL_Rect> covered;
  if (direct) coveredLater(SDL_Rect{x0, y0, bw, bh}, covered);
  const int bandRows = direct ? bh : std::min(bh, TURN_BAND_ROWS);
  if (!direct && (!scratch_ || bw > scratchW_ || bandRows > scratchH_)) {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratchW_ = std::max(bw, scratchW_);
    scratchH_ = std::max(bandRows, scratchH_);
    scratch_ = SDL_CreateTexture(renderer_, PIXELS, SDL_TEXTUREACCESS_STREAMING, scratchW_, scratchH_);
    if (!scratch_) {
      scratchW_ = scratchH_ = 0;
      return false;
    }
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
  }
  void* from = nullptr;
  int fromPitch = 0;
  if (SDL_LockTexture(tex, nullptr, &from, &fromPitch) != 0) return false;
  // A screen pixel's centre p maps to the picture at s = (p - tl).e / |e|^2 across and
  // t = (p - tl).f / |f|^2 down; both change by a constant step along a row.
  const float ds = ex / lenE, dt = fx / lenF;  // per pixel to the right
  const float dsy = ey / lenE, dty = fy / lenF;  // per pixel down
  const float sw = static_cast<float>(src.w), sh = static_cast<float>(src.h);
  const float widthPx = std::sqrt(lenE), heightPx = std::sqrt(lenF);
  // Where a row meets the picture: s and t within half a pixel of [0, 1] (beyond, nothing shows).
  const float sLo = -0.5f / widthPx, sHi = 1 + 0.5f / widthPx, tLo = -0.5f / heightPx, tHi = 1 + 0.5f / heightPx;
  auto within = [bw](float v0, float dv, float lo, float hi, int& first, int& last) {
    if (std::fabs(dv) < 1e-9f) {
      if (v0 <= lo || v0 >= hi) last = first;
      return;
    }
    float a = (lo - v0) / dv, b = (hi - v0) / dv;
    if (a > b) std::swap(a, b);
    // A pixel of margin either side: the exact test below decides.
    first = std::max(first, static_cast<int>(std::floor(std::max(a, -1.0f))) - 1);
    last = std::min(last, static_cast<int>(std::ceil(std::min(b, static_cast<float>(bw) + 1))) + 1);
  };
  // Where the pixel lies wholly inside the picture, away from its soft edges: s and t at least half
  // a pixel inside [0, 1], with a pixel of margin (the exact test decides there).
  const float sIn = 0.5f / widthPx, tIn = 0.5f / heightPx;
  auto inside = [](float v0, float dv, float lo, float hi, int& first, int& last) {
    if (std::fabs(dv) < 1e-9f) {
      if (v0 <= lo || v0 >= hi) last = first;
      return;
    }
    float a = (lo - v0) / dv, b = (hi - v0) / dv;
    if (a > b) std::swap(a, b);
    first = std::max(first, static_cast<int>(std::ceil(std::max(a, -1.0f))) + 1);
    last = std::min(last, static_cast<int>(std::floor(std::min(b, static_cast<float>(last) + 1))) - 1);
  };
  // Texel places in fixed point (32 bits of fraction), a constant step along a row.
  constexpr double ONE = 4294967296.0;
  const int64_t duFixed = std::llround(static_cast<double>(ds) * sw * ONE);
  const int64_t dvFixed = std::llround(static_cast<double>(dt) * sh * ONE);
  const int64_t uMost = static_cast<int64_t>(src.w - 1) << 32, vMost = static_cast<int64_t>(src.h - 1) << 32;
  const auto* texels = static_cast<const Uint8*>(from);
  // A shade texel's opacity (high lane) and light (low lane), 16 bits each.
  const TextureInfo* shaded = shadeOf(tex, texels, fromPitch);
  const Uint8* shade = shaded ? shaded->shade.data() : nullptr;
  Uint32 shadeTexel[256];
  if (shaded)
    for (Uint32 code = 0; code < 256; ++code)
      shadeTexel[code] = ((code > 1 ? code : 0) << 16) | (code > 0 ? shaded->shadeLight : 0u);
  // The tint is multiplied in as SDL multiplies a texture's colour and alpha when it blends it.
  const bool tinted = col.r != 255 || col.g != 255 || col.b != 255 || col.a != 255;
  const Uint32 mod[4] = {col.b, col.g, col.r, col.a};  // by the channels' order in a pixel
  Uint8 tint[4][256];
  if (tinted)
    for (int c = 0; c < 4; ++c)
      for (Uint32 v = 0; v < 256; ++v) tint[c][v] = static_cast<Uint8>((v * mod[c]) / 255);
  if (!direct) {
    SDL_SetTextureColorMod(scratch_, 255, 255, 255);
    SDL_SetTextureAlphaMod(scratch_, 255);
  } else {
    SDL_RenderFlush(renderer_);  // what was asked before is on the surface first
  }
  // On the screen, a row is resampled first, then blended.
  std::vector<Uint32> resampled(direct ? static_cast<size_t>(bw) : 0);
  for (int band = 0; band < bh; band += bandRows) {
    const int rows = std::min(bandRows, bh - band);
    SDL_Rect part{0, 0, bw, rows};
    void* to = nullptr;
    int toPitch = 0;
    if (direct) {
      to = static_cast<Uint8*>(surface_->pixels) + static_cast<size_t>(y0 + band) * surface_->pitch + x0 * 4;
      toPitch = surface_->pitch;
    } else if (SDL_LockTexture(scratch_, &part, &to, &toPitch) != 0) {
      // Locking the scratch first draws whatever earlier band still waits in it.
      SDL_UnlockTexture(tex);
      return band > 0;
    }
    // Row by row: along a row the screen is read and written in order, and the texels read for one
    // row are read again for the next (tiles of 32 x 32 pixels were slower).
    constexpr int MOST = 2 * 9;
    for (int y = 0; y < rows; ++y) {
      Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to) + static_cast<size_t>(y) * toPitch);
      Uint32* put = direct ? resampled.data() : out;
      const float px = x0 + 0.5f - tlx, py = y0 + band + y + 0.5f - tly;
      const float s0 = px * ds + py * dsy, t0 = px * dt + py * dty;
      int first = 0, last = bw;
      within(s0, ds, sLo, sHi, first, last);
      within(t0, dt, tLo, tHi, first, last);
      first = std::clamp(first, 0, bw);
      last = std::clamp(last, first, bw);
      if (!direct) {
        std::fill(out, out + first, 0u);
        std::fill(out + last, out + bw, 0u);
      }
      // The row's pieces left uncovered (box coordinates), left to right.
      int piece[MOST];
      int count = 0;
      piece[count++] = first;
      piece[count++] = last;
      for (const SDL_Rect& c : covered) {
        if (y0 + band + y < c.y || y0 + band + y >= c.y + c.h) continue;
        const int cx0 = c.x - x0, cx1 = c.x + c.w - x0;
        int next[MOST];
        int kept = 0;
        for (int k = 0; k < count; k += 2) {
          const int a = piece[k], b = piece[k + 1];
          if (cx1 <= a || cx0 >= b || kept + 4 > MOST) {
            next[kept++] = a, next[kept++] = b;
            continue;
          }
          if (cx0 > a) next[kept++] = a, next[kept++] = cx0;
          if (cx1 < b) next[kept++] = cx1, next[kept++] = b;
        }
        std::copy(next, next + kept, piece);
        count = kept;
      }
      // Where along the row every pixel is wholly inside the picture (no soft edge to weigh).
      int inFirst = first, inLast = last;
      inside(s0, ds, sIn, 1 - sIn, inFirst, inLast);
      inside(t0, dt, tIn, 1 - tIn, inFirst, inLast);
      const double u0 = static_cast<double>(s0) * sw - 0.5, v0 = static_cast<double>(t0) * sh - 0.5;
      // Pixels [xa, xb): `edge` weighs how much of each the picture covers, `fromShade` reads the
      // shade.
      auto pixels = [&](int xa, int xb, auto edge, auto fromShade) {
        if (xa >= xb) return;
        int64_t uf = std::llround(u0 * ONE) + duFixed * xa, vf = std::llround(v0 * ONE) + dvFixed * xa;
        for (int x = xa; x < xb; ++x, uf += duFixed, vf += dvFixed) {
          Uint32 cover = 256;
          if constexpr (edge) {
            const float s = s0 + x * ds, t = t0 + x * dt;
            // How much of the pixel the picture covers: its edges are one screen pixel soft, as SDL's.
            const float across = std::min(s, 1 - s) * widthPx + 0.5f, down = std::min(t, 1 - t) * heightPx + 0.5f;
            if (across <= 0 || down <= 0) {
              put[x] = 0;
              continue;
            }
            cover = static_cast<Uint32>(std::min(across, 1.0f) * std::min(down, 1.0f) * 256);
          }
          // Texel centres sit at half steps; at the edges the outermost texels carry on.
          const int64_t uc = std::clamp<int64_t>(uf, 0, uMost), vc = std::clamp<int64_t>(vf, 0, vMost);
          const int iu = static_cast<int>(uc >> 32), iv = static_cast<int>(vc >> 32);
          const int nu = std::min(iu + 1, src.w - 1), nv = std::min(iv + 1, src.h - 1);
          const Uint32 wu = static_cast<Uint32>(uc >> 24) & 0xff, wv = static_cast<Uint32>(vc >> 24) & 0xff;
          Uint32 result = 0;
          if constexpr (fromShade) {
            // Opacity and light side by side: the same sums as for each channel of a coloured texel
            // below.
            const Uint8* rowA = shade + static_cast<size_t>(src.y + iv) * tw + src.x;
            const Uint8* rowB = shade + static_cast<size_t>(src.y + nv) * tw + src.x;
            const Uint32 g00 = shadeTexel[rowA[iu]], g10 = shadeTexel[rowA[nu]], g01 = shadeTexel[rowB[iu]],
                         g11 = shadeTexel[rowB[nu]];
            if (((g00 | g10 | g01 | g11) >> 16) == 0) {
              put[x] = 0;
              continue;
            }
            const Uint32 top = g00 * (256 - wu) + g10 * wu, bottom = g01 * (256 - wu) + g11 * wu;
            const uint64_t sum = ((top & 0xffffu) | (uint64_t{top >> 16} << 32)) * (256 - wv) +
                                 ((bottom & 0xffffu) | (uint64_t{bottom >> 16} << 32)) * wv +
                                 ((uint64_t{1} << 47) | (1u << 15));
            const Uint32 light = static_cast<Uint32>(sum >> 16) & 0xff, alpha = static_cast<Uint32>(sum >> 48) & 0xff;
            result = (alpha << 24) | (light * 0x010101u);
          } else {
            const Uint32* rowA = reinterpret_cast<const Uint32*>(texels + static_cast<size_t>(src.y + iv) * fromPitch) + src.x;
            const Uint32* rowB = reinterpret_cast<const Uint32*>(texels + static_cast<size_t>(src.y + nv) * fromPitch) + src.x;
            const Uint32 p00 = rowA[iu], p10 = rowA[nu], p01 = rowB[iu], p11 = rowB[nu];
            if (((p00 | p10 | p01 | p11) >> 24) == 0) {
              put[x] = 0;
              continue;
            }
            // Two channels at a time (blue and red, green and alpha), each in a lane of its own.
            auto lerp = [wu, wv](Uint32 a, Uint32 b, Uint32 c, Uint32 d) {
              const Uint32 top = a * (256 - wu) + b * wu, bottom = c * (256 - wu) + d * wu;
              const uint64_t sum = ((top & 0xffffu) | (uint64_t{top >> 16} << 32)) * (256 - wv) +
                                   ((bottom & 0xffffu) | (uint64_t{bottom >> 16} << 32)) * wv +
                                   ((uint64_t{1} << 47) | (1u << 15));
              return ((static_cast<Uint32>(sum >> 16) & 0xff) | (static_cast<Uint32>(sum >> 32) & 0xff0000));
            };
            constexpr Uint32 LANES = 0x00ff00ffu;
            result = lerp(p00 & LANES, p10 & LANES, p01 & LANES, p11 & LANES) |
                     (lerp((p00 >> 8) & LANES, (p10 >> 8) & LANES, (p01 >> 8) & LANES, (p11 >> 8) & LANES) << 8);
          }
          if (cover < 256) result = (result & 0xffffffu) | ((((result >> 24) * cover) >> 8) << 24);
          if (tinted)
            result = Uint32(tint[0][result & 0xff]) | (Uint32(tint[1][(result >> 8) & 0xff]) << 8) |
                     (Uint32(tint[2][(result >> 16) & 0xff]) << 16) | (Uint32(tint[3][result >> 24]) << 24);
          put[x] = result;
        }
      };
      auto span = [&](int xa, int xb, auto fromShade) {
        const int a = std::clamp(inFirst, xa, xb), b = std::clamp(inLast, a, xb);
        pixels(xa, a, std::true_type{}, fromShade);
        pixels(a, b, std::false_type{}, fromShade);
        pixels(b, xb, std::true_type{}, fromShade);
      };
      for (int k = 0; k < count; k += 2)
        if (shade)
          span(piece[k], piece[k + 1], std::true_type{});
        else
          span(piece[k], piece[k + 1], std::false_type{});
      // On the screen, each piece is blended over it as SDL blends a picture.
      if (direct)
        for (int k = 0; k < count; k += 2)
          PixelBlend::over(out + piece[k], 0, put + piece[k], 0, piece[k + 1] - piece[k], 1);
    }
    if (direct) continue;
    SDL_UnlockTexture(scratch_);
    SDL_Rect dst{x0, y0 + band, bw, rows};
    SDL_RenderCopy(renderer_, scratch_, &part, &dst);
  }
  SDL_UnlockTexture(tex);
  return true;
}

bool Renderer::shows(const Vec3 corners[4]) const {
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  // The window, and within it the clip (a scroll view's page beside the window clips to itself).
  float x0 = 0, y0 = 0, x1 = static_cast<float>(width_), y1 = static_cast<float>(height_);
  if (!clips_.empty()) {
    const Rect& c = clips_.back();
    x0 = std::max(x0, c.x);
    y0 = std::max(y0, c.y);
    x1 = std::min(x1, c.x + c.w);
    y1 = std::min(y1, c.y + c.h);
  }
  return maxX > x0 && minX < x1 && maxY > y0 && minY < y1;
}

bool Renderer::shows(const Mat4& m, const Rect& r) const {
  Vec3 c[4] = {m.apply({r.x, r.y, 0}), m.apply({r.x, r.y + r.h, 0}), m.apply({r.x + r.w, r.y + r.h, 0}),
               m.apply({r.x + r.w, r.y, 0})};
  return shows(c);
}

void Renderer::fillQuad(const Vec3 corners[4], Color color) {
  static const float uv[4] = {0, 0, 1, 1};
  drawQuad(nullptr, uv, corners, color);
}

namespace {
// A raster in the renderer's own format seen over the pixels of one with red and blue the other way
// round (SVGs), swapped where they lie rather than converted into a second copy. The view does not
// own the pixels: `owner` (set here) does, and is freed after it. Other rasters come back as they are.
SDL_Surface* inOwnFormat(SDL_Surface* s, SDL_Surface*& owner) {
  owner = nullptr;
  if (!s || s->format->format != SDL_PIXELFORMAT_ABGR8888) return s;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, PIXELS);
  if (!view) return s;
  for (int y = 0; y < s->h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = row[x];  // red in the lowest byte
      row[x] = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
    }
  }
  owner = s;
  return view;
}

void applyCircleMask(SDL_Surface* s) {
  SDL_LockSurface(s);
  float cx = s->w / 2.0f, cy = s->h / 2.0f, rad = std::min(cx, cy);
  for (int y = 0; y < s->h; ++y) {
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(rad - d + 0.5f, 0.0f, 1.0f);  // one pixel of soft edge
      Uint8 r, g, b, al;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &al);
      row[x] = SDL_MapRGBA(s->format, r, g, b, static_cast<Uint8>(al * a));
    }
  }
  SDL_UnlockSurface(s);
}
}  // namespace

namespace {
// Makes a job's raster (on the worker, or on the main thread when it cannot wait).
void rasteriseJob(const std::string& bytes, int w, int h, SDL_Surface*& surface, SDL_Surface*& owner,
                  std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  surface = inOwnFormat(IMG_LoadSizedSVG_RW(rw, w, h), owner);
  SDL_RWclose(rw);
  if (!surface) error = IMG_GetError();
}

void freeRaster(SDL_Surface*& surface, SDL_Surface*& owner) {
  if (surface) SDL_FreeSurface(surface);
  if (owner) SDL_FreeSurface(owner);
  surface = owner = nullptr;
}
}  // namespace

void Renderer::rasteriseAside(bool on) {
  if (!on) {
    finishRasters();
    if (aside_) {
      {
        std::lock_guard<std::mutex> lock(aside_->mutex);
        aside_->stop = true;
      }
      aside_->wake.notify_all();
      aside_->thread.join();
      aside_.reset();
    }
    return;
  }
  if (aside_) return;
  aside_ = std::make_unique<Aside>();
  Aside* a = aside_.get();
  aside_->thread = std::thread([a] {
#if defined(__linux__)
    // The worker takes the time the frames leave: on a core of its own it runs beside them, on a
    // shared one it waits while a frame is being made.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
    std::unique_lock<std::mutex> lock(a->mutex);
    for (;;) {
      a->wake.wait(lock, [a] { return a->stop || (!a->queue.empty() && a->waiting == 0); });
      if (a->stop) return;
      // The newest first: the sizes asked for before it may already be past.
      std::shared_ptr<AsideJob> job = a->queue.back();
      a->queue.pop_back();
      job->started = true;
      a->busy = true;
      lock.unlock();
      SDL_Surface *surface = nullptr, *owner = nullptr;
      std::string error;
      rasteriseJob(job->bytes, job->w, job->h, surface, owner, error);
      lock.lock();
      if (job->cancelled) {
        freeRaster(surface, owner);
      } else {
        job->surface = surface;
        job->pixelsOwner = owner;
        job->error = std::move(error);
        ++a->waiting;
        job->waits = true;
      }
      job->done = true;
      a->busy = false;
      a->finished.notify_all();
    }
  });
}

void Renderer::finishRasters() { landRasters(true); }

void Renderer::awaitRastersMade() {
  if (!aside_) return;
  std::unique_lock<std::mutex> lock(aside_->mutex);
  aside_->finished.wait(lock, [this] { return !aside_->busy && (aside_->queue.empty() || aside_->waiting > 0); });
}

void Renderer::waitFor(AsideJob& job) {
  std::unique_lock<std::mutex> lock(aside_->mutex);
  aside_->finished.wait(lock, [&] { return !aside_->busy || job.started; });
  if (!job.started) {
    // Not begun yet: made here rather than waited for.
    std::erase_if(aside_->queue, [&](const std::shared_ptr<AsideJob>& j) { return j.get() == &job; });
    job.started = true;
    lock.unlock();
    rasteriseJob(job.bytes, job.w, job.h, job.surface, job.pixelsOwner, job.error);
    lock.lock();
    job.done = true;
  }
  aside_->finished.wait(lock, [&] { return job.done; });
}

void Renderer::landRasters(bool wait) {
  if (pending_ == 0 || !aside_) return;
  for (auto& [key, list] : textures_)
    for (auto& t : list) {
      if (!t.job) continue;
      if (wait) {
        waitFor(*t.job);
      } else {
        std::lock_guard<std::mutex> lock(aside_->mutex);
        if (!t.job->done) continue;
      }
      landRaster(key, t, true);
    }
  // A stand-in goes once no size of its picture is on its way.
  for (auto it = standIns_.begin(); it != standIns_.end();) {
    const auto& list = textures_[it->first];
    if (std::any_of(list.begin(), list.end(), [](const CachedTexture& t) { return t.job != nullptr; })) {
      ++it;
      continue;
    }
    letGo(it->second.texture);
    standInBytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
    it = standIns_.erase(it);
  }
}

void Renderer::letGo(SDL_Texture* texture) {
  if (std::find(drawnInPlace_.begin(), drawnInPlace_.end(), texture) != drawnInPlace_.end())
    retired_.push_back(texture);  // already in this frame's list
  else
    destroyTexture(texture);
}

void Renderer::landed(AsideJob& job) {
  // Called with the worker's lock held.
  if (!job.waits) return;
  job.waits = false;
  --aside_->waiting;
  aside_->wake.notify_one();
}

void Renderer::landRaster(const std::string& key, CachedTexture& t, bool freeStandIn) {
  std::shared_ptr<AsideJob> job = std::move(t.job);
  {
    std::lock_guard<std::mutex> lock(aside_->mutex);
    landed(*job);
  }
  --pending_;
  textureBytes_ -= static_cast<size_t>(t.w) * t.h * 4;
  // The stand-in goes before the new texture is made, so that the two are never held together with
  // the raster's own pixels: when no other size is on its way, when the new raster is the larger or
  // a large one (a small size asked for earlier arriving late keeps it for the one still to come).
  const auto& others = textures_[key];
  const bool lastOnItsWay =
      std::none_of(others.begin(), others.end(), [](const CachedTexture& o) { return o.job != nullptr; });
  if (auto it = standIns_.find(key);
      freeStandIn && it != standIns_.end() &&
      (lastOnItsWay || job->surface == nullptr || job->w >= it->second.w ||
       static_cast<size_t>(job->w) * job->h * 4 >= LARGE_BYTES)) {
    letGo(it->second.texture);
    standInBytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
    standIns_.erase(it);
  }
  if (!job->surface) {
    Log::Error("picture " + job->path + " could not be read: " + job->error);
    t.texture = nullptr;
    t.w = job->askedW;
    t.h = job->askedH;
    return;
  }
  PictureCache::Keep(job->bytes, job->w, job->h, job->surface);
  t.texture = makeTexture(job->surface);
  t.w = job->surface->w;
  t.h = job->surface->h;
  textureBytes_ += static_cast<size_t>(t.w) * t.h * 4;
  freeRaster(job->surface, job->pixelsOwner);
}

void Renderer::dropCached(CachedTexture& t) {
  if (t.job) {
    {
      std::lock_guard<std::mutex> lock(aside_->mutex);
      if (!t.job->started) std::erase(aside_->queue, t.job);
      t.job->cancelled = true;
      if (t.job->done) freeRaster(t.job->surface, t.job->pixelsOwner);
      landed(*t.job);
    }
    t.job.reset();
    --pending_;
  } else if (t.texture) {
    letGo(t.texture);
  } else {
    return;
  }
  textureBytes_ -= static_cast<size_t>(t.w) * t.h * 4;
  t.texture = nullptr;
}

bool Renderer::standsInFor(const CachedTexture& t, int w) {
  return t.texture && !t.job && static_cast<float>(t.w) * STAND_IN_MOST_UP >= static_cast<float>(w) &&
         static_cast<float>(t.w) <= static_cast<float>(w) * STAND_IN_MOST_DOWN;
}

void Renderer::rasterSize(const Sprite& sprite, int w, int h, int& rw, int& rh) {
  // Fit inside w x h keeping the picture's aspect, as the drawing code expects.
  Vec2 n = sprite.nativeSize();
  float scale = std::min(w / std::max(n.x, 1.0f), h / std::max(n.y, 1.0f));
  rw = std::min(4096, std::max(1, static_cast<int>(std::ceil(n.x * scale))));
  rh = std::min(4096, std::max(1, static_cast<int>(std::ceil(n.y * scale))));
}

void Renderer::startAside(const Sprite& sprite, std::vector<CachedTexture>& list, int w, int h, int rw, int rh) {
  auto job = std::make_shared<AsideJob>();
  job->path = sprite.path();
  job->bytes = sprite.bytes();
  job->askedW = w;
  job->askedH = h;
  job->w = rw;
  job->h = rh;
  list.push_back({nullptr, rw, rh, frame_, job});
  textureBytes_ += static_cast<size_t>(rw) * rh * 4;
  ++pending_;
  {
    std::lock_guard<std::mutex> lock(aside_->mutex);
    aside_->queue.push_back(job);
  }
  aside_->wake.notify_one();
}

void Renderer::warmPicture(const Sprite& sprite, int w, int h) {
  if (!aside_ || !sprite.isVector()) return;
  w = std::max(w, 1);
  h = std::max(h, 1);
  auto& list = textures_[sprite.path()];
  for (const auto& t : list) {
    const float f = std::max(static_cast<float>(t.w) / w, static_cast<float>(t.h) / h);
    if (f >= 0.87f && f <= 1.35f) return;
  }
  int rw = 0, rh = 0;
  rasterSize(sprite, w, h, rw, rh);
  startAside(sprite, list, w, h, rw, rh);
  list.back().warm = list.back().ahead = true;
  std::lock_guard<std::mutex> lock(aside_->mutex);
  list.back().job->ahead = true;
}

void Renderer::makeAheadInSpareTime(double spentSeconds) {
  if (!aside_ || pending_ == 0) return;
  const double spare = SPARE_FRAME_SECONDS - spentSeconds;
  if (spare <= 0) return;
  std::shared_ptr<AsideJob> job;
  {
    // Made beside the worker's own, if it is making one: it is small (within the time left).
    std::lock_guard<std::mutex> lock(aside_->mutex);
    for (const auto& j : aside_->queue)
      if (j->ahead && (!job || static_cast<long>(j->w) * j->h < static_cast<long>(job->w) * job->h)) job = j;
    if (!job || static_cast<double>(job->w) * job->h * RASTER_SECONDS_PER_PIXEL > spare) return;
    std::erase(aside_->queue, job);
    job->started = true;
  }
  rasteriseJob(job->bytes, job->w, job->h, job->surface, job->pixelsOwner, job->error);
  std::lock_guard<std::mutex> lock(aside_->mutex);
  job->done = true;  // put in place at the next frame's start, as the worker's are
}

bool Renderer::keepAsStandIn(const std::string& key, CachedTexture& t, int w) {
  if (!standsInFor(t, w)) return false;
  auto distance = [w](const CachedTexture& c) { return std::fabs(std::log(static_cast<float>(c.w) / static_cast<float>(w))); };
  auto held = standIns_.find(key);
  if (held != standIns_.end()) {
    if (standsInFor(held->second, w) && distance(held->second) <= distance(t)) return false;
    letGo(held->second.texture);
    standInBytes_ -= static_cast<size_t>(held->second.w) * held->second.h * 4;
  }
  // Out of the cache (whose figures stay as they would be without it) into the stand-ins.
  textureBytes_ -= static_cast<size_t>(t.w) * t.h * 4;
  standInBytes_ += static_cast<size_t>(t.w) * t.h * 4;
  standIns_[key] = t;
  return true;
}

SDL_Texture* Renderer::standInFor(const std::string& key, CachedTexture& pending, int* outW, int* outH) {
  const CachedTexture* best = nullptr;
  float bestDistance = 0;
  auto consider = [&](const CachedTexture& t) {
    if (!standsInFor(t, pending.w)) return;
    const float d = std::fabs(std::log(static_cast<float>(t.w) / static_cast<float>(pending.w)));
    if (!best || d < bestDistance) {
      best = &t;
      bestDistance = d;
    }
  };
  for (const auto& t : textures_[key]) consider(t);
  if (auto it = standIns_.find(key); it != standIns_.end()) consider(it->second);
  if (!best) {
    // Nothing of the picture to show meanwhile: it is waited for, as when it is made here.
    waitFor(*pending.job);
    landRaster(key, pending, false);
    if (outW) *outW = pending.w;
    if (outH) *outH = pending.h;
    return pending.texture;
  }
  drawnInPlace_.push_back(best->texture);
  if (outW) *outW = best->w;
  if (outH) *outH = best->h;
  return best->texture;
}

SDL_Texture* Renderer::spriteTexture(const Sprite& sprite, int w, int h, int* outW, int* outH, bool circle,
                                     bool standIn) {
  std::string key = sprite.path() + (circle ? "#circle" : "");
  landRasters(false);
  auto& list = textures_[key];
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (sprite.isVector()) {
    // Reuse a texture rasterised at a similar size (animations scale things a little all the time).
    for (auto& t : list) {
      float fx = static_cast<float>(t.w) / w, fy = static_cast<float>(t.h) / h;
      float f = std::max(fx, fy);
      if (f >= 0.87f && f <= 1.35f) {
        t.lastUse = frame_;
        t.warm = false;
        if (t.job) return standInFor(key, t, outW, outH);
        if (outW) *outW = t.w;
        if (outH) *outH = t.h;
        return t.texture;
      }
    }
  } else if (!list.empty()) {
    list[0].lastUse = frame_;
    if (outW) *outW = list[0].w;
    if (outH) *outH = list[0].h;
    return list[0].texture;
  }
  const std::string& bytes = sprite.bytes();
  int rw_ = 0, rh_ = 0;
  rasterSize(sprite, w, h, rw_, rh_);
  // A raster this large would be made in the frame (see ASIDE_MOST_BYTES): a picture made ahead
  // at its resting size is drawn from that raster, scaled, at the sizes it passes through instead
  // (the victory's rays overshooting as they open), so none of them is made or held beside it.
  if (aside_ && standIn && sprite.isVector() && !circle && static_cast<size_t>(rw_) * rh_ * 4 >= ASIDE_MOST_BYTES)
    for (auto& t : list)
      if (t.ahead && standsInFor(t, rw_)) {
        t.lastUse = frame_;
        if (outW) *outW = t.w;
        if (outH) *outH = t.h;
        return t.texture;
      }
  bool aside = aside_ && standIn && sprite.isVector() && !circle && static_cast<long>(rw_) * rh_ >= ASIDE_PIXELS &&
              static_cast<size_t>(rw_) * rh_ * 4 < ASIDE_MOST_BYTES &&
              ((standIns_.count(key) && standsInFor(standIns_[key], rw_)) ||
               std::any_of(list.begin(), list.end(), [&](const CachedTexture& t) { return standsInFor(t, rw_); }));
  // A large picture drawn at a new size no longer needs the sizes not drawn this frame (a picture
  // growing into view is rasterised at several sizes on its way): let them go before the new one.
  // Made aside, the one drawn last stands in until the new one arrives.
  std::erase_if(list, [&](CachedTexture& t) {
    if ((!t.texture && !t.job) || t.warm || t.lastUse == frame_ || static_cast<size_t>(t.w) * t.h * 4 < LARGE_BYTES)
      return false;
    if (!aside || !keepAsStandIn(key, t, rw_)) dropCached(t);
    return true;
  });
  if (sprite.isVector() && !circle) {
    // A raster kept on disk from an earlier start goes straight into its texture.
    int tw = 0, th = 0;
    if (SDL_Texture* tex = keptRaster(bytes, rw_, rh_, tw, th)) {
      list.push_back({tex, tw, th, frame_, nullptr});
      textureBytes_ += static_cast<size_t>(tw) * th * 4;
      if (outW) *outW = tw;
      if (outH) *outH = th;
      return tex;
    }
  }
  // A large raster and its texture are made side by side: first the heap gives back the pages of
  // what it holds free, so that the two do not come on top of them.
  if (static_cast<size_t>(rw_) * rh_ * 4 >= LARGE_BYTES * 4) heapGivesBackFreePages();
  if (aside) {
    startAside(sprite, list, w, h, rw_, rh_);
    return standInFor(key, list.back(), outW, outH);
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surf = nullptr;
  SDL_Surface* pixelsOwner = nullptr;
  if (sprite.isVector()) {
    // Pictures drawn once are kept on disk for the next start.
    surf = circle ? PictureCache::Find(bytes, rw_, rh_) : nullptr;
    if (!surf) {
      surf = inOwnFormat(IMG_LoadSizedSVG_RW(rw, rw_, rh_), pixelsOwner);
      PictureCache::Keep(bytes, rw_, rh_, surf);
    }
  } else {
    surf = inOwnFormat(IMG_Load_RW(rw, 0), pixelsOwner);
  }
  SDL_RWclose(rw);
  if (!surf) {
    Log::Error("picture " + sprite.path() + " could not be read: " + IMG_GetError());
    list.push_back({nullptr, w, h, frame_, nullptr});
    return nullptr;
  }
  if (circle && surf->format->format != PIXELS) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, PIXELS, 0);
    SDL_FreeSurface(surf);
    surf = conv;
  }
  if (circle && surf) applyCircleMask(surf);
  SDL_Texture* tex = surf ? makeTexture(surf) : nullptr;
  int tw = surf ? surf->w : w, th = surf ? surf->h : h;
  if (surf) SDL_FreeSurface(surf);
  if (pixelsOwner) SDL_FreeSurface(pixelsOwner);
  list.push_back({tex, tw, th, frame_, nullptr});
  textureBytes_ += static_cast<size_t>(tw) * th * 4;
  if (outW) *outW = tw;
  if (outH) *outH = th;
  return tex;
}

void Renderer::evict() {
  for (auto it = tinted_.begin(); it != tinted_.end();) {
    const uint64_t keep = it->second.bytes >= LARGE_BYTES ? LARGE_TINT_KEEP_FRAMES : TINT_KEEP_FRAMES;
    if (it->second.lastUse + keep < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = tinted_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(tintAsked_, [this](const auto& a) { return a.second + 1 < frame_; });
  // A stretched copy goes as soon as its picture is not drawn at that size (it is small: see
  // scaledCopy).
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->second.lastUse + LARGE_TINT_KEEP_FRAMES < frame_) {
      SDL_DestroyTexture(it->second.texture);
      scaledBytes_ -= static_cast<size_t>(std::get<6>(it->first)) * std::get<7>(it->first) * 4;
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(scaledAsked_, [this](const auto& a) { return a.second.first + 1 < frame_; });
  // A picture kept at several sizes lets go of a size it has not been drawn at for a while.
  if (frame_ % SIZE_SWEEP_FRAMES == 0)
    for (auto& [k, list] : textures_) {
      if (list.size() < 2) continue;
      uint64_t latest = 0;
      for (auto& t : list) latest = std::max(latest, t.lastUse);
      int wanted = 0;  // the newest size on its way
      for (auto& t : list)
        if (t.job) wanted = t.w;
      std::erase_if(list, [&](CachedTexture& t) {
        if (t.warm || t.lastUse == latest || t.lastUse + SIZE_KEEP_FRAMES >= frame_) return false;
        if (wanted == 0 || !keepAsStandIn(k, t, wanted)) dropCached(t);
        return true;
      });
    }
  if (textureBytes_ <= textureBudget_) return;
  // Drop textures not drawn for a while, oldest first.
  std::vector<std::pair<uint64_t, std::pair<std::string, size_t>>> all;
  for (auto& [k, list] : textures_)
    for (size_t i = 0; i < list.size(); ++i) all.push_back({list[i].lastUse, {k, i}});
  std::sort(all.begin(), all.end());
  for (auto& [use, where] : all) {
    if (textureBytes_ <= textureBudget_ * 3 / 4 || use + 2 >= frame_) break;
    auto& t = textures_[where.first][where.second];
    if (t.texture || t.job) {
      dropCached(t);
      t.w = t.h = -1000000;  // never matches a request again
    }
  }
  for (auto& [k, list] : textures_)
    std::erase_if(list, [](const CachedTexture& t) { return !t.texture && t.w == -1000000; });
}

void Renderer::warm(const std::string& path) {
  if (path.rfind("Graphics/", 0) == 0) {
    if (SpriteRef s = Sprite::Load(path)) (void)s->bytes();
  } else if (path.rfind("Prefabs/", 0) == 0) {
    SceneLoader::LoadFile(path);
  }
}

std::vector<uint8_t> Renderer::readPixels() {
  std::vector<uint8_t> px(static_cast<size_t>(width_) * height_ * 4);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width_ * 4);
  return px;
}

bool Renderer::savePNG(const std::string& path) {
  auto px = readPixels();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width_, height_, 32, width_ * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) Log::Error("screenshot " + path + " could not be written: " + IMG_GetError());
  return rc == 0;
}

}  // namespace eng
