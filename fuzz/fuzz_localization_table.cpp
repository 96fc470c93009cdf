// Fuzzes the localization table reader (quotes, line feeds, markers, short rows, duplicates).
#include <cstdint>
#include <exception>
#include <string>

#include "platform/Log.h"
#include "shell/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::SetEcho(false);
  LocalizationManager::Reset();
  try {
    LocalizationManager::ReadTable(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const std::exception&) {
    // A bad table is refused with a message; that is the expected outcome.
  }
  return 0;
}
