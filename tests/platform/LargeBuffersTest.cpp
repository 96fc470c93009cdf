// SDL's large buffers mapped apart: what is written stays through a move, a freed one is given back,
// and SDL is never handed the functions once it holds memory from the C heap.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "platform/LargeBuffers.h"

using eng::LargeBuffers;

namespace {

// A pattern that tells every 4 KiB page of a buffer apart.
void fillPages(unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; i += 4096) p[i] = static_cast<unsigned char>(i / 4096 * 7 + 1);
  p[n - 1] = 0x5a;
}

bool holdsPages(const unsigned char* p, size_t n, size_t filled) {
  for (size_t i = 0; i < n; i += 4096)
    if (p[i] != static_cast<unsigned char>(i / 4096 * 7 + 1)) return false;
  return n < filled || p[n - 1] == 0x5a;
}

}  // namespace

TEST(LargeBuffers, ALargeBufferKeepsItsBytesWhenMovedAndIsGivenBackWhenFreed) {
  const size_t held = LargeBuffers::HeldApart();
  const size_t n = LargeBuffers::FROM_BYTES + 12345;
  auto* p = static_cast<unsigned char*>(LargeBuffers::Malloc(n));
  ASSERT_NE(p, nullptr);
#if defined(__linux__)
  EXPECT_TRUE(LargeBuffers::Apart(p));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (2u << 20), 0u) << "whole 2 MiB pages need a 2 MiB boundary";
  EXPECT_EQ(LargeBuffers::HeldApart(), held + 1);
#endif
  fillPages(p, n);

  // Grown: a new mapping with every byte of the old one.
  auto* grown = static_cast<unsigned char*>(LargeBuffers::Realloc(p, 2 * n));
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(holdsPages(grown, n, n));
  grown[2 * n - 1] = 1;
  // Shrunk under the threshold: back in the heap, with the bytes it keeps.
  const size_t small = 64 * 1024;
  auto* shrunk = static_cast<unsigned char*>(LargeBuffers::Realloc(grown, small));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_FALSE(LargeBuffers::Apart(shrunk));
  EXPECT_TRUE(holdsPages(shrunk, small, n));
  EXPECT_EQ(LargeBuffers::HeldApart(), held);
  LargeBuffers::Free(shrunk);

  // Zeroed when asked, and a small buffer stays in the heap.
  auto* zeroed = static_cast<unsigned char*>(LargeBuffers::Calloc(n / 4, 4));
  ASSERT_NE(zeroed, nullptr);
  size_t nonZero = 0;
  for (size_t i = 0; i < n / 4 * 4; i += 511) nonZero += zeroed[i] != 0;
  EXPECT_EQ(nonZero, 0u);
  void* tiny = LargeBuffers::Malloc(100);
  EXPECT_FALSE(LargeBuffers::Apart(tiny));
  LargeBuffers::Free(tiny);
  LargeBuffers::Free(zeroed);
  EXPECT_EQ(LargeBuffers::HeldApart(), held);
  EXPECT_EQ(LargeBuffers::Calloc(SIZE_MAX / 2, 4), nullptr);
}

TEST(LargeBuffers, AreNotHandedToSdlOnceItHoldsMemory) {
  // SDL would free what the C heap gave it with these functions.
  void* keep = SDL_malloc(16);
  ASSERT_NE(keep, nullptr);
  EXPECT_FALSE(LargeBuffers::Install());
  SDL_free(keep);
}
