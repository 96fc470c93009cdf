// Fuzzes the arena layout strings ("00", "+n", "xn", "BB" tokens).
#include <cstdint>
#include <string>

#include "board/ArenaManager.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::SetEcho(false);
  (void)ArenaManager::ParseArena(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
