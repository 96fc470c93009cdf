// Fuzzes the saved owned-card list (the deck's twelve entries first, then the collection): any text
// in "ownedCards" must read as entries the game knows - a deck place it cannot read stays empty -
// whether read whole (the menu) or deck only (a match), never crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool loaded = [] {
    eng::Log::SetEcho(false);
    return CardLoader::LoadDefinitionsResource(CardLoader::DEFAULT_DEFINITIONS);
  }();
  if (!loaded) std::abort();
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto whole = PlayerData::OwnedEntries(text, true);
  auto deck = PlayerData::OwnedEntries(text, false);
  if (deck.size() > 12 || deck.size() > whole.size()) std::abort();
  for (const std::string& entry : whole) {
    // Every entry is one the profile can make a card of.
    std::string id = entry.substr(0, entry.size() - 1);
    if (entry.size() != 5 || entry.back() < '0' || entry.back() > '3' ||
        (id != Card::EMPTY_ID && !CardLoader::FindDefinition(id)))
      std::abort();
  }
  return 0;
}
