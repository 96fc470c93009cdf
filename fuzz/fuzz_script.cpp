// Fuzzes the script reader: any text must load as steps or be refused naming the bad line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/ScriptDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::SetEcho(false);
  eng::ScriptDriver driver;
  bool loaded = driver.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  if (!loaded && driver.failure().rfind("fuzz line ", 0) != 0) std::abort();  // a refusal names its line
  return 0;
}
