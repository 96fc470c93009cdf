// One side's supply of cards in a match: drawn from the front, destroyed cards come back at the
// end. Builds the computer opponent's deck by tier and applies the faction bonus of a one-faction deck.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "cards/CardEnums.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class Card;

class Deck : public eng::Component {
 public:
  // The bonus of a deck whose cards all share one faction; its number is the faction's.
  enum class BonusName { NONE = 0, BUILDER = 1, FRENZY = 2, STEALTH = 3, SORCERY = 4, PLAGUE = 5, DEFENSE = 6 };

  static constexpr int DECK_SIZE = 12;
  static constexpr int cardsNum = 12;
  static constexpr int TIERS = 9;
  // Per tier: the highest enemy star count of the tier, then the starting number of COMMON, RARE,
  // EPIC and LEGENDARY cards.
  static constexpr std::array<std::array<int, 5>, TIERS> enemyDeckLimits{{
      {9, 12, 0, 0, 0},
      {24, 12, 3, 0, 0},
      {49, 9, 9, 1, 0},
      {99, 3, 12, 3, 0},
      {249, 3, 9, 6, 0},
      {499, 0, 6, 9, 1},
      {999, 0, 3, 12, 3},
      {2499, 0, 0, 9, 6},
      {99999, 0, 0, 6, 12},
  }};
  // Per tier: how many cards of each rarity may be taken off the starting numbers to bring the deck
  // down to twelve.
  static constexpr std::array<std::array<int, 4>, TIERS> rarityReductions{{
      {0, 0, 0, 0},
      {3, 3, 0, 0},
      {6, 6, 1, 0},
      {3, 6, 3, 0},
      {3, 6, 3, 0},
      {0, 3, 3, 1},
      {0, 3, 6, 3},
      {0, 0, 3, 3},
      {0, 0, 6, 12},
  }};
  static constexpr int MIXED_FACTIONS = 7;
  static constexpr int SAFETY_LOCK = 999;

  BonusName presetBonus = BonusName::NONE;
  std::vector<eng::Ref<Card>> cards;
  BonusName activeBonus = BonusName::NONE;

  int availableCards() const { return static_cast<int>(cards.size()); }

  // The deck takes the list as it is.
  void FillDeck(std::vector<eng::Ref<Card>> cards);
  void ShuffleDeck();
  static void Shuffle(std::vector<eng::Ref<Card>>& ts);
  // Removes the front card and returns it; none (with a warning) when the deck is empty.
  Card* GetRandomCard();
  void Swap(int indexA, int indexB);
  void GenerateEnemyDeck(bool friendly, int tier);
  void GenerateDeck(bool friendly, int fraction, int numberOfSpells, int buildingPresent,
                    const std::array<int, 4>& cardsCount);
  // Cards of each rarity for a tier, summing to twelve; none when the safety lock stops the count.
  std::optional<std::array<int, 4>> GetCardsCount(int tier);
  void ApplyBonus(bool friendly);

  // The arrows' colours the bonus gives the card (a FRENZY hero, a SORCERY spell); nothing else.
  static void ShowBonusLook(Card* card, BonusName bonus);
  // The bonus a faction's one-faction deck gets.
  static BonusName BonusOf(Factions faction) { return static_cast<BonusName>(static_cast<int>(faction)); }

 private:
  static int clampTier(int tier);
};

std::string ToString(Deck::BonusName bonus);
