// The store screen's three card offers: slot 0 free, slots 1 and 2 for their gold value, each taken
// once per 8-hour shop period. The first claim after a refill starts the period, schedules the
// "free card ready" notification and starts the countdown; the end of the period refills the slots.
#pragma once
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "cards/CardEnums.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Text.h"

class Card;
class CardSlot;
class MenuManager;
class PlayerData;

class ShopReward : public eng::Component {
 public:
  static constexpr int SHOP_RESET_SECONDS = 28800;
  static constexpr int SLOTS = 3;
  static constexpr float CLAIMED_ALPHA = 0.3f;
  static constexpr const char* NEW_CARDS_KEY = "newCards";
  static constexpr const char* LAST_CLAIM_KEY = "lastClaim";
  static constexpr const char* SLOT_KEY_PREFIX = "Card";
  static constexpr const char* NONE = "none";
  // The reminder sent when a period starts.
  static constexpr const char* CHANNEL_ID = "reward_id";
  static constexpr const char* NOTIFICATION_ICON = "Graphics/UI/chest";
  static constexpr int PACK_COSTS[SLOTS] = {250, 2500, 25000};

  int tier = -1;
  std::vector<eng::Ref<CardSlot>> slots;
  std::vector<eng::Ref<eng::Text>> pricesText;
  std::vector<eng::Ref<eng::Button>> btns;
  eng::Ref<eng::Text> timeText;
  std::time_t shopReset = 0;
  std::array<int, SLOTS> listeners{};  // the claim action on each slot button (0: none)
  eng::Ref<MenuManager> menuManager;
  PlayerData* playerData = nullptr;
  eng::Ref<eng::GameObject> claimAlert;
  // Shown on a slot whose card was taken in this period (child of the slot's panel).
  std::vector<eng::Ref<eng::GameObject>> claimedMarks;
  std::array<int, 6> tiersTresholds{9, 24, 49, 99, 249, 499};
  static const std::array<std::array<Rarity, SLOTS>, 7> rewardRarities;

  void Awake() override;
  void OnDestroy() override;

  void Init(PlayerData* playerData, MenuManager* menuManager);
  void UpdatePricesAvailability();
  void ActivatePackTutorial();
  int getTier(int stars) const;

  // The countdown's text for seconds left: HH:MM:SS.
  static std::string FormatTimeLeft(long long seconds);
  // A saved slot entry: id and rarity, or none when it is "none" or does not name a known card.
  struct Entry {
    std::string id;
    Rarity rarity = Rarity::COMMON;
  };
  static bool ParseEntry(const std::string& text, Entry& out);
  static std::string SlotKey(int slot) { return SLOT_KEY_PREFIX + std::to_string(slot); }
  bool countdownRunning() const;
  int price(int slot) const { return prices_[slot]; }

 private:
  void claim(int slot, int price);
  void scheduleNotification(std::time_t at);
  void startCountdown();
  void stopCountdown();
  eng::Routine countdown();
  void showTimeLeft();
  void showAlerts(bool shown);
  void setClaimLabel(int slot);
  void clearLabelKey(int slot);
  Card* fadedCopy(const std::string& id, Rarity rarity);
  void keepPeriodWithinReach();

  std::array<bool, SLOTS> claims_{};
  std::array<int, SLOTS> prices_{};
  int countdown_ = 0;
  int languageListener_ = 0;
  std::string prefix_;
};
