// The player's profile: name, gold, stars, owned cards with the active deck first, the shop period's
// end and the skill difference. Built from the saved keys when a scene starts; every change made
// through its operations is saved at once.
#pragma once
#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ref.h"

class Card;

class PlayerData {
 public:
  static constexpr char SEPARATOR = ',';
  static constexpr const char* STRING_FORMAT = "dd.MM.yyyy HH:mm:ss";
  static constexpr const char* DEFAULT_OWNED_CARDS =
      "06100,01110,06010,06070,01130,06050,06080,01140,01050,06100,01110,06010,06010,06020,06020,06020,06100,06100,"
      "06040,06120,01040,01120";
  static constexpr int STARTING_GOLD = 500;
  // Saved values never pass these (nor wrap around); playing gets nowhere near them. A saved value
  // outside 0..max is one the game did not write: it is brought into range when loaded.
  static constexpr int MAX_GOLD = 999'999'999;
  static constexpr int MAX_STARS = 999'999'999;
  static constexpr int MAX_SKILL_DIFFERENCE = 999'999;

  // value + change, kept within -max..max.
  static int Add(int value, long long change, int max);

  // Loads the profile; with initOwnedCards false only the active deck's cards are made (a match).
  explicit PlayerData(bool initOwnedCards);

  std::string name;
  int gold = 0;
  int stars = 0;
  std::vector<eng::Ref<Card>> ownedCards;
  std::vector<eng::Ref<Card>> activeDeckCards;
  std::time_t newRewardTime = 0;
  int skillDifference = 0;

  void AddGold(int ammount);
  void AddStars(int stars);
  void AddOwnedCard(Card* card);
  void ChangeName(const std::string& name);
  void ChangeSkillDifference(bool playerWon);
  std::time_t setShopResetTime(double time);
  bool ShopResetTimePassed() const;
  std::time_t GetResetTime() const;
  std::array<bool, 3> GetClaimedShopSlots() const;
  void SetClaimedShopsSlots(const std::array<bool, 3>& claims);
  void PrintOwnedCards() const;
  static std::string getStringFormat() { return STRING_FORMAT; }

  // The saved date-time form ("dd.MM.yyyy HH:mm:ss", local time) and its reading.
  static std::string FormatTime(std::time_t t);
  static std::optional<std::time_t> ParseTime(const std::string& text);
  // One owned-card entry: the id followed by the rarity digit.
  static std::string Entry(const Card& card);
  static constexpr const char* EMPTY_DECK_ENTRY = "00000";
  // The entries of an owned-card list that a profile loads, in order: reading stops at the first
  // empty entry, an entry that names no known card or rarity is left out with a warning, and in
  // the deck part such an entry becomes an empty deck place ("00000") so that no collection card
  // moves into the deck. With initInventoryCards false only the deck entries are read.
  static std::vector<std::string> OwnedEntries(const std::string& cardsString, bool initInventoryCards = true);

 private:
  void initOwnedCard(const std::string& cardsString, bool initInventoryCards);
};
