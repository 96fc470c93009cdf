// The star reward track: the tier table (targets, where each tier starts, the reward each gives)
// and the description of each kind of reward.
#include <gtest/gtest.h>

#include "cards/Card.h"
#include "menu/Pack.h"
#include "menu/Reward.h"
#include "menu/StoreTestSupport.h"

using namespace eng;
using namespace storetest;

namespace {

// Checks the star track at two levels: the tier table read directly through Reward::TierAt, and
// the Reward objects built from a tier number. SetUp loads PackScene for each test after the base
// fixture is ready. A failed load is fatal there, so gtest skips the test body.
class RewardTableTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_TRUE(load("PackScene"));
  }
};

TEST_F(RewardTableTest, tiers_add_up_to_the_track_and_start_where_the_lower_ones_end) {
  int sum = 0;
  for (int t = 0; t < Reward::TIER_COUNT; ++t) sum += Reward::TierAt(t).target;
  // 767 stars lie below tier 30 and its own target is 500, which gives 767 + 500 = 1267. A changed
  // target needs this total and the later rows below updated together.
  EXPECT_EQ(sum, 1267);
  // Stars before a tier on the first pass.
  struct Case {
    int tier, before, target;
  } cases[] = {{0, 0, 1}, {1, 1, 3}, {5, 22, 20}, {7, 45, 5}, {15, 168, 100}, {25, 484, 200}, {30, 767, 500}};
  for (const Case& c : cases) {
    int before = 0;
    // Adds up the targets below the tier, so tier 0 starts at 0 and tier 1 at 0 + 1 = 1.
    for (int t = 0; t < c.tier; ++t) before += Reward::TierAt(t).target;
    EXPECT_EQ(before, c.before) << "tier " << c.tier;
    EXPECT_EQ(Reward::TierAt(c.tier).target, c.target) << "tier " << c.tier;
  }
}

TEST_F(RewardTableTest, each_kind_of_reward_names_its_icon_and_description) {
  struct Case {
    int tier;
    Reward::Kind kind;
    const char* icon;
    const char* key;
  } cases[] = {
      {0, Reward::Kind::CARD, "COMMON_reward", "rnd_common_card"},
      {1, Reward::Kind::PACK, "SILVER_reward", "first_pack"},
      {2, Reward::Kind::CARD, "RARE_reward", "rnd_rare_card"},
      {3, Reward::Kind::GOLD, "COINS_reward", "coins"},
      {5, Reward::Kind::PACK, "GOLD_reward", "second_pack"},
      {10, Reward::Kind::CARD, "EPIC_reward", "rnd_epic_card"},
      {25, Reward::Kind::PACK, "DIAMOND_reward", "third_pack"},
      {30, Reward::Kind::CARD, "LEGENDARY_reward", "rnd_legendary_card"},
  };
  for (const Case& c : cases) {
    // The second argument is null, so the kind, icon and description key must follow from the tier
    // number alone.
    Reward r(c.tier, nullptr);
    EXPECT_EQ(r.kind(), c.kind) << c.tier;
    EXPECT_EQ(r.iconName(), c.icon) << c.tier;
    EXPECT_EQ(r.descriptionKey(), c.key) << c.tier;
  }
  // A gold tier fills only the amount; the card and pack stay empty.
  Reward gold(15, nullptr);
  EXPECT_EQ(gold.goldReward, 15000);
  EXPECT_FALSE(gold.rewardCard);
  EXPECT_FALSE(gold.rewardPack);
  Reward pack(25, nullptr);
  ASSERT_TRUE(pack.rewardPack);
  EXPECT_EQ(pack.rewardPack->gameObject()->name, "tempCarrier");
  EXPECT_EQ(pack.rewardPack->GetPackQuality(), PackQuality::DIAMOND);
  Reward card(30, nullptr);
  ASSERT_TRUE(card.rewardCard);
  EXPECT_EQ(card.rewardCard->rarity, Rarity::LEGENDARY);
  // Outside the track: an empty reward.
  Reward none(31, nullptr);
  EXPECT_EQ(none.kind(), Reward::Kind::NONE);
  EXPECT_EQ(none.goldReward, 0);
  EXPECT_FALSE(none.rewardCard);
  EXPECT_FALSE(none.rewardPack);
}

}  // namespace
