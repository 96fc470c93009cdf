// The star reward track on the main screen: the tier the stars are filling, its preview or claim
// panel, the reward description popup, the claim (card, pack or gold) and the card-reward popup.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Tweener.h"

class Card;
class MenuManager;
class Pack;
class PlayerData;
class Reward;

class RewardManager : public eng::Component {
 public:
  static constexpr const char* LAST_TIER_KEY = "lastTierClaimed";
  // All targets together; one later pass (without tier 0) is one star shorter.
  static constexpr int TRACK_STARS = 1267;
  static constexpr int LATER_PASS_STARS = 1266;
  static constexpr float SHINE_TURN_SECONDS = 5.0f;
  static constexpr float CLAIM_PULSE_SCALE = 1.2f;
  static constexpr float CLAIM_PULSE_HALF = 1.0f;
  // The card-reward popup.
  static constexpr float POPUP_FADE = 0.8f;
  static constexpr float POPUP_ALPHA = 0.7f;
  static constexpr float SLOT_START_SCALE = 0.3f;
  static constexpr float SLOT_GROW = 0.76f;
  static constexpr float SLOT_HOLD = 1.5f;
  static constexpr float SLOT_SHRINK = 0.8f;
  static constexpr float SLOT_END_SCALE = 0.31f;

  int TESTING_STARTING_TIER = -1;
  std::string descriptionKey;
  PlayerData* playerData = nullptr;
  eng::Ref<MenuManager> menuManager;
  eng::Ref<eng::GameObject> claimPanel;
  eng::Ref<eng::GameObject> rewardPanel;
  eng::Ref<eng::GameObject> claimShine;
  eng::Ref<eng::Image> rewardImage;
  std::vector<eng::SpriteRef> rewardImages;
  eng::Ref<eng::GameObject> descriptionPopup;
  eng::Ref<eng::Text> rewardDescription;
  eng::Ref<eng::GameObject> cardRewardPopup;
  eng::Ref<eng::Image> background;
  std::unique_ptr<Reward> next_reward;
  int nextTier = 0;
  std::array<int, 31> tiers{};

  RewardManager();
  ~RewardManager() override;

  void Init(MenuManager* menuManager, PlayerData* player);
  int currStars() const;
  int targetStars() const;
  void SetClaimAvailable(bool available);
  void ClaimReward();
  void ShowDecsription();
  void HideDescription();
  void getCurrentReward();
  void playCardRewardAnimation(Card* card);

  // The text the description popup shows for the next reward.
  std::string DescriptionText() const;
  bool claimAvailable() const { return claimAvailable_; }

  void OnDestroy() override;

 private:
  void grant(const Reward& reward, int goldOverride);
  void grantCard(int rarity);
  void grantPack(int quality);
  void updatePreview();

  bool claimAvailable_ = false;
  bool swipesHeld_ = false;  // the menu's swipes, held while the card popup is up
  eng::TweenHandle shineTween_;
  eng::TweenHandle pulseTween_;
};
