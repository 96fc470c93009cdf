// Fuzzes the card-definitions reader: any text must load or be refused with messages, never crash.
#include <cstdint>
#include <string>

#include "cards/CardLoader.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::SetEcho(false);
  CardLoader::Reset();
  CardLoader::LoadDefinitions(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  for (int i = 0; i < CardLoader::GetCardsCount(); ++i) (void)CardLoader::GetCardIndex(i);
  return 0;
}
