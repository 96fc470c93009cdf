// Fuzzes the save backup reader (--import): any file must be checked and refused with its reason,
// or found whole, before anything of the save is touched - never crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/SaveBackup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    eng::Log::SetEcho(false);
    eng::PrefsStore::SetInt("gold", 500);
    return true;
  }();
  (void)quiet;
  SaveBackup::Result result = SaveBackup::Check(std::string(reinterpret_cast<const char*>(data), size));
  if (!result.ok() && result.message.empty()) std::abort();  // a refusal says why
  if (eng::PrefsStore::GetInt("gold") != 500) std::abort();   // a check alone changes nothing
  return 0;
}
