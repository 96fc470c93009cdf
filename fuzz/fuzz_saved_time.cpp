// Fuzzes the saved date-time text ("dd.MM.yyyy HH:mm:ss", the shop's reset time and last claim):
// any text must parse to a time that writes back the same way, or be refused.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "menu/ShopReward.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::SetEcho(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto t = PlayerData::ParseTime(text);
  if (!t) return 0;
  // What the shop shows for a period ending then.
  (void)ShopReward::FormatTimeLeft(static_cast<long long>(*t) - 1'700'000'000LL);
  auto again = PlayerData::ParseTime(PlayerData::FormatTime(*t));
  if (!again || *again != *t) std::abort();  // a time the game reads must survive being written
  return 0;
}
