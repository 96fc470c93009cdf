#include "LargeBuffers.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace eng {

namespace {

#if defined(__linux__)
constexpr size_t LARGE_PAGE = 2u << 20;
constexpr size_t SMALL_PAGE = 4096;

struct Block {
  char* start;
  size_t bytes;  // mapped, whole small pages
};

struct Held {
  std::mutex mutex;
  std::vector<Block> blocks;
  std::atomic<size_t> count{0};
};

Held& held() {
  static Held* h = new Held();  // never destroyed: SDL may free a buffer during exit
  return *h;
}

// Mapped at a 2 MiB boundary, so that every whole 2 MiB of it can be one large page; the rest of
// its last 2 MiB is small pages, so that it holds no more memory than it asks for. Already zero.
void* mapApart(size_t size) {
  const size_t bytes = (size + SMALL_PAGE - 1) / SMALL_PAGE * SMALL_PAGE;
  void* got = mmap(nullptr, bytes + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (got == MAP_FAILED) return nullptr;
  char* raw = static_cast<char*>(got);
  char* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(raw) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1));
  if (start > raw) munmap(raw, static_cast<size_t>(start - raw));
  char* end = start + bytes;
  char* rawEnd = raw + bytes + LARGE_PAGE;
  if (rawEnd > end) munmap(end, static_cast<size_t>(rawEnd - end));
#if defined(MADV_HUGEPAGE)
  madvise(start, bytes, MADV_HUGEPAGE);  // a wish: without large pages it works as before
#endif
  Held& h = held();
  std::lock_guard<std::mutex> lock(h.mutex);
  h.blocks.push_back({start, bytes});
  h.count.store(h.blocks.size(), std::memory_order_relaxed);
  return start;
}

// The mapped size of a buffer mapped apart; 0 for any other pointer. `take` forgets it.
size_t apartBytes(const void* p, bool take) {
  Held& h = held();
  if (!p || h.count.load(std::memory_order_relaxed) == 0) return 0;
  std::lock_guard<std::mutex> lock(h.mutex);
  for (size_t i = 0; i < h.blocks.size(); ++i)
    if (h.blocks[i].start == p) {
      size_t bytes = h.blocks[i].bytes;
      if (take) {
        h.blocks[i] = h.blocks.back();
        h.blocks.pop_back();
        h.count.store(h.blocks.size(), std::memory_order_relaxed);
      }
      return bytes;
    }
  return 0;
}
#endif

}  // namespace

bool LargeBuffers::Install() {
#if defined(__linux__)
  if (SDL_GetNumAllocations() > 0) return false;
  return SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free) == 0;
#else
  return false;
#endif
}

void* LargeBuffers::Malloc(size_t size) {
#if defined(__linux__)
  if (size >= FROM_BYTES) return mapApart(size);
#endif
  return std::malloc(size);
}

void* LargeBuffers::Calloc(size_t count, size_t size) {
#if defined(__linux__)
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (count * size >= FROM_BYTES) return mapApart(count * size);
#endif
  return std::calloc(count, size);
}

void* LargeBuffers::Realloc(void* p, size_t size) {
#if defined(__linux__)
  if (!p) return Malloc(size);
  const size_t had = apartBytes(p, false);
  if (had == 0) return std::realloc(p, size);  // from the heap it stays there
  if (size <= had && size >= FROM_BYTES) return p;
  void* moved = Malloc(size);
  if (!moved) return nullptr;  // the old buffer stays, as realloc leaves it
  std::memcpy(moved, p, size < had ? size : had);
  Free(p);
  return moved;
#else
  return std::realloc(p, size);
#endif
}

void LargeBuffers::Free(void* p) {
#if defined(__linux__)
  if (size_t bytes = apartBytes(p, true)) {
    munmap(p, bytes);
    return;
  }
#endif
  std::free(p);
}

bool LargeBuffers::Apart(const void* p) {
#if defined(__linux__)
  return apartBytes(p, false) != 0;
#else
  (void)p;
  return false;
#endif
}

size_t LargeBuffers::HeldApart() {
#if defined(__linux__)
  return held().count.load(std::memory_order_relaxed);
#else
  return 0;
#endif
}

}  // namespace eng
