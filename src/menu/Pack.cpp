// Card packs: the three kinds and the draw of an opening.
#include "menu/Pack.h"

#include <set>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace eng;

// A value outside the three enumerators, which a cast can produce, matches no case and comes back
// as its number, so 7 gives "7".
std::string ToString(PackQuality quality) {
  switch (quality) {
    case PackQuality::SILVER: return "SILVER";
    case PackQuality::GOLD: return "GOLD";
    case PackQuality::DIAMOND: return "DIAMOND";
  }
  return std::to_string(static_cast<int>(quality));
}

int Pack::CostOf(PackQuality quality) {
  switch (quality) {
    case PackQuality::SILVER: return SILVER_COST;
    case PackQuality::GOLD: return GOLD_COST;
    default: return DIAMOND_COST;
  }
}

// Positions count from zero and the last band is open-ended. A SILVER pack of 3 is therefore all
// COMMON, a GOLD pack of 6 adds three RARE, and a DIAMOND pack of 9 adds three EPIC.
Rarity Pack::RarityAt(int position) {
  if (position < CARDS_PER_RARITY) return Rarity::COMMON;
  if (position < 2 * CARDS_PER_RARITY) return Rarity::RARE;
  return Rarity::EPIC;
}

void Pack::Init(PackQuality quality) {
  packQuality = quality;
  cardsOpened.clear();
  switch (quality) {
    case PackQuality::SILVER:
      packName_ = "Silver pack";
      cardsCount = 3;
      break;
    case PackQuality::GOLD:
      packName_ = "Gold pack";
      cardsCount = 6;
      break;
    default:
      packName_ = "Diamond pack";
      cardsCount = 9;
      break;
  }
  cost_ = CostOf(quality);
}

const std::vector<Ref<Card>>& Pack::OpenPack(const std::optional<std::string>& firstCardId) {
  // The draws append to cardsOpened, so the list must be empty beforehand, which Init and
  // ResetPack see to. A draw that gets no card object adds nothing, leaving the opening one card
  // short.
  for (int i = 0; i < cardsCount; ++i) getCard(RarityAt(i), i == 0 ? firstCardId : std::nullopt);
  return cardsOpened;
}

void Pack::ResetPack() { cardsOpened.clear(); }

bool Pack::alreadyOpened(const std::string& id) const {
  for (const auto& c : cardsOpened)
    if (c && c->id == id) return true;
  return false;
}

Card* Pack::getCard(Rarity rarity, const std::optional<std::string>& presetId) {
  Card* card = CardLoader::GetEmptyCard();
  if (!card) return nullptr;
  card->gameObject()->SetActive(false);
  const int count = CardLoader::GetCardsCount();
  std::string id = presetId ? *presetId : CardLoader::GetCardIndex(Random::Range(0, count));
  if (alreadyOpened(id)) {
    // Redraw until the card differs from every card of this opening. A catalogue too small to
    // fill the pack with distinct cards gets a repeat instead of an endless redraw.
    std::set<std::string> unused;
    // This set is built only after a clash and proves that the redraw loop can end: one undrawn id
    // is enough. With a catalogue of 3 and a GOLD pack, the fourth draw finds it empty and keeps
    // its repeated id.
    for (int i = 0; i < count; ++i) unused.insert(CardLoader::GetCardIndex(i));
    for (const auto& c : cardsOpened)
      if (c) unused.erase(c->id);
    if (unused.empty()) {
      Log::Warning("the card catalogue holds fewer cards than a " + packName_ + "; " + id + " repeats");
    } else {
      while (alreadyOpened(id)) id = CardLoader::GetCardIndex(Random::Range(0, count));
    }
  }
  // The rarity comes from the position in the pack, not from the id, so it is passed in once the
  // id is settled.
  card->Init(id, true, rarity);
  card->gameObject()->SetParent(gameObject(), false);
  cardsOpened.push_back(card->ref<Card>());
  return card;
}

namespace {
const bool registered = [] {
  ComponentType<Pack>("Pack").field("packQuality", &Pack::packQuality);
  return true;
}();
}  // namespace
