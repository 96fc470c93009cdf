// SDL's large buffers (the screen, full-screen pictures and layers: 10 MB each at 1080x2400) on
// pages of their own that the system may back with 2 MiB pages. A start touches tens of MB of fresh
// pixels; on 4 KiB pages that is thousands of page faults, each of which costs more than filling its
// page. Smaller buffers stay with the C heap as before.
#pragma once
#include <cstddef>

namespace eng {

class LargeBuffers {
 public:
  // Buffers of at least this many bytes are mapped apart.
  static constexpr size_t FROM_BYTES = 4u << 20;
  // Hands SDL's allocations to these functions. Only before SDL has allocated anything (SDL would
  // otherwise free with them what the C heap gave it): false, and nothing changed, after that.
  static bool Install();

  // SDL's memory functions (usable directly too; a pointer from one goes back to `Free`).
  static void* Malloc(size_t size);
  static void* Calloc(size_t count, size_t size);
  static void* Realloc(void* p, size_t size);
  static void Free(void* p);
  // Whether a pointer is one of the buffers mapped apart, and how many are held now.
  static bool Apart(const void* p);
  static size_t HeldApart();
};

}  // namespace eng
