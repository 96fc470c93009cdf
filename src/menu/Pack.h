// A card pack: its kind, name, price and card count, and the draw of one opening (distinct cards,
// rarities fixed by position, the first card optionally preset).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cards/CardEnums.h"
#include "menu/PackQuality.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Card;

class Pack : public eng::Component {
 public:
  static constexpr int SILVER_COST = 250;
  static constexpr int GOLD_COST = 2500;
  static constexpr int DIAMOND_COST = 25000;
  // Cards of one rarity a pack holds before the next rarity starts.
  static constexpr int CARDS_PER_RARITY = 3;

  PackQuality packQuality = PackQuality::SILVER;
  int cardsCount = 0;
  // The cards of the opening in progress; empty while the pack is not being opened.
  std::vector<eng::Ref<Card>> cardsOpened;

  const std::string& packName() const { return packName_; }
  int cost() const { return cost_; }

  // Any quality other than SILVER and GOLD gives the DIAMOND pack.
  void Init(PackQuality quality);
  PackQuality GetPackQuality() const { return packQuality; }
  // Draws the pack's cards into cardsOpened: COMMON for positions 0-2, RARE for 3-5, EPIC after;
  // the first card takes `firstCardId` when one is given.
  const std::vector<eng::Ref<Card>>& OpenPack(const std::optional<std::string>& firstCardId);
  void ResetPack();
  // True while an opening's cards are held (its price button does nothing then).
  bool IsOpening() const { return !cardsOpened.empty(); }

  static int CostOf(PackQuality quality);
  static Rarity RarityAt(int position);

 private:
  Card* getCard(Rarity rarity, const std::optional<std::string>& presetId);
  bool alreadyOpened(const std::string& id) const;

  std::string packName_;
  int cost_ = 0;
};
