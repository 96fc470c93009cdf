// Fuzzes the shop's saved slot texts: a slot's card entry ("Card0".."Card2", an owned-card entry or
// "none") and the claimed flags ("shopClaims"). Anything must read as a card, as none, or as flags.
#include <cstdint>
#include <memory>
#include <string>

#include "cards/CardLoader.h"
#include "menu/ShopReward.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/PlayerData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A profile without cards (so no engine is needed) and the real catalogue, for the whole run.
  static PlayerData* profile = [] {
    eng::Log::SetEcho(false);
    CardLoader::LoadDefinitionsResource(CardLoader::DEFAULT_DEFINITIONS);
    eng::PrefsStore::SetString("ownedCards", "none");
    return new PlayerData(false);
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  ShopReward::Entry entry;
  if (ShopReward::ParseEntry(text, entry)) (void)CardLoader::FindDefinition(entry.id);
  eng::PrefsStore::SetString("shopClaims", text);
  (void)profile->GetClaimedShopSlots();
  return 0;
}
