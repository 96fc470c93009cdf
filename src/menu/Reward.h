// The reward of one tier of the star track: a card of a rarity, a card pack of a quality, or gold,
// with its preview icon name and description key.
#pragma once
#include <string>

#include "cards/CardEnums.h"
#include "menu/PackQuality.h"
#include "platform/Ref.h"

class Card;
class MenuManager;
class Pack;

class Reward {
 public:
  static constexpr int TIER_COUNT = 31;
  static constexpr const char* CARRIER_NAME = "tempCarrier";

  // The track: each tier's star target and reward.
  enum class Kind { NONE, CARD, PACK, GOLD };
  struct Tier {
    int target;
    Kind kind;
    int value;  // the Rarity, the PackQuality or the gold amount
  };
  static const Tier& TierAt(int tier);
  static bool ValidTier(int tier) { return tier >= 0 && tier < TIER_COUNT; }

  // A tier outside 0..30 gives an empty reward.
  Reward(int tier, MenuManager* menuManager);
  ~Reward();
  Reward(const Reward&) = delete;
  Reward& operator=(const Reward&) = delete;

  std::string iconName() const { return iconName_; }
  std::string descriptionKey() const { return descriptionKey_; }
  Kind kind() const { return kind_; }

  MenuManager* menuManager = nullptr;
  int goldReward = 0;
  eng::Ref<Pack> rewardPack;  // on its own object named "tempCarrier"
  eng::Ref<Card> rewardCard;  // only its rarity is used

 private:
  Kind kind_ = Kind::NONE;
  std::string iconName_;
  std::string descriptionKey_;
};
