// The star track's tiers and the reward each one describes.
#include "menu/Reward.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "menu/Pack.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace eng;

namespace {

using K = Reward::Kind;
// The enumerators are turned into plain integers because a tier stores one int value whatever its
// kind.
constexpr int C = static_cast<int>(Rarity::COMMON), R = static_cast<int>(Rarity::RARE),
              E = static_cast<int>(Rarity::EPIC), L = static_cast<int>(Rarity::LEGENDARY);
constexpr int S = static_cast<int>(PackQuality::SILVER), G = static_cast<int>(PackQuality::GOLD),
              D = static_cast<int>(PackQuality::DIAMOND);

// The index is the tier, counted from zero, and the kind decides how the last number is read: a
// rarity, a pack quality or an amount of gold. Tier 3 is 1250 gold, and tier 30, the last one
// listed, is a LEGENDARY card.
constexpr std::array<Reward::Tier, Reward::TIER_COUNT> TRACK = {{
    {1, K::CARD, C},      {3, K::PACK, S},    {5, K::CARD, R},     {10, K::GOLD, 1250},  {3, K::PACK, S},
    {20, K::PACK, G},     {3, K::PACK, S},    {5, K::CARD, R},     {10, K::GOLD, 1250},  {20, K::PACK, G},
    {50, K::CARD, E},     {3, K::PACK, S},    {10, K::GOLD, 1250}, {5, K::CARD, R},      {20, K::PACK, G},
    {100, K::GOLD, 15000}, {3, K::PACK, S},   {20, K::PACK, G},    {10, K::GOLD, 1250},  {5, K::CARD, R},
    {50, K::CARD, E},     {3, K::PACK, S},    {20, K::PACK, G},    {100, K::GOLD, 15000}, {5, K::CARD, R},
    {200, K::PACK, D},    {3, K::PACK, S},    {10, K::GOLD, 1250}, {20, K::PACK, G},     {50, K::CARD, R},
    {500, K::CARD, L},
}};

// TierAt returns a reference, so the answer for an invalid tier needs an object that outlives the
// call. Its kind NONE gives a reward with no icon, card or pack.
const Reward::Tier NO_TIER{0, K::NONE, 0};

std::string lower(std::string s) {
  // The character goes through unsigned char because std::tolower is undefined for negative values
  // other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

const Reward::Tier& Reward::TierAt(int tier) { return ValidTier(tier) ? TRACK[tier] : NO_TIER; }

Reward::Reward(int tier, MenuManager* manager) : menuManager(manager) {
  const Tier& t = TierAt(tier);
  kind_ = t.kind;
  switch (t.kind) {
    case K::CARD: {
      const auto rarity = static_cast<Rarity>(t.value);
      iconName_ = ToString(rarity) + "_reward";
      descriptionKey_ = "rnd_" + lower(ToString(rarity)) + "_card";
      // The card only carries the rarity; no id is chosen here. If no card object is available,
      // the icon and description are still set.
      if (Card* card = CardLoader::GetEmptyCard()) {
        card->gameObject()->SetActive(false);
        card->rarity = rarity;
        rewardCard = card->ref<Card>();
      }
      break;
    }
    case K::PACK: {
      const auto quality = static_cast<PackQuality>(t.value);
      // Tier 5 holds a GOLD pack, so it gets the icon "GOLD_reward" and the description
      // "second_pack".
      iconName_ = ToString(quality) + "_reward";
      static const char* keys[] = {"first_pack", "second_pack", "third_pack"};
      descriptionKey_ = keys[std::clamp(t.value, 0, 2)];
      // A component needs an object to live on, so the pack gets an inactive one of its own. Its
      // Init sets name, price and count but draws no cards.
      GameObject* carrier = GameObject::Create(CARRIER_NAME);
      carrier->SetActive(false);
      Pack* pack = carrier->AddComponent<Pack>();
      pack->Init(quality);
      rewardPack = pack->ref<Pack>();
      break;
    }
    case K::GOLD:
      goldReward = t.value;
      iconName_ = "COINS_reward";
      descriptionKey_ = "coins";
      Log::Info("Reward GOLD");
      break;
    case K::NONE:
      break;
  }
}

Reward::~Reward() {
  // The descriptions' own objects; a granted pack lives on an object of its own.
  if (Card* c = rewardCard.get()) GameObject::Destroy(c->gameObject());
  // For GOLD and NONE both references are empty and nothing is destroyed.
  if (Pack* p = rewardPack.get()) GameObject::Destroy(p->gameObject());
}
