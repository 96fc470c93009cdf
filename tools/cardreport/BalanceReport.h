// Balance figures of a card set: totals per faction and level, and a budget per card that weighs
// hit points, damage and heals by how useful they are on the three-by-three board.
#pragma once

#include <ostream>

#include "CardSheet.h"

class BalanceReport {
 public:
  // On the 3x3 board a straight neighbour (N, E, S, W) exists from 6 of the 9 tiles and a
  // diagonal one from 4, so a diagonal value is worth two thirds of a straight one.
  static constexpr double STRAIGHT_WEIGHT = 1.0;
  static constexpr double DIAGONAL_WEIGHT = 4.0 / 6.0;
  // A heal only helps a damaged card of one's own side: half the worth of a point of damage.
  static constexpr double HEAL_WEIGHT = 0.5;

  static double directionWeight(int direction);
  // hp (not for spells, which never hold a tile) + weighted damage + weighted heals.
  static double budget(const CardEntry& card, int level);
  // What the faction's deck bonus is estimated to add to the card in a single-faction deck.
  static double bonusWorth(const CardEntry& card, int level);

  static const char* factionName(int faction);
  static const char* bonusName(int faction);
  static const char* levelName(int level);

  explicit BalanceReport(const CardSheet& sheet) : sheet_(sheet) {}
  void print(std::ostream& out) const;

 private:
  void printFactionTotals(std::ostream& out) const;
  void printBudgetsByNumber(std::ostream& out) const;
  void printFactionCards(std::ostream& out, int faction) const;

  const CardSheet& sheet_;
};
