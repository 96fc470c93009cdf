// One placement the computer opponent has weighed: which hand card on which tile, with its
// estimated kills on both sides and the damage and healing it would deal.
#pragma once
#include "platform/Ref.h"

class Tile;

class AITurn {
 public:
  // Cards of the other side this placement would destroy.
  int enemyKills = 0;
  // Cards of the mover's own side it would destroy.
  int friendlyKills = 0;
  // Estimated damage dealt to the other side plus healing given to the own side.
  int possibleImpact = 0;
  // Hand position (0..2) of the card to place.
  int cardIndex = 0;
  // Kept for reports; the decision does not read it.
  int bonusScore = 0;
  eng::Ref<Tile> tile;

  AITurn() = default;
  AITurn(int possibleImpact, int killsPossible, int index, Tile* tile);

  int killDifference() const { return enemyKills - friendlyKills; }

  void AddKill() { ++enemyKills; }
  void AddBonus(int bonus) { bonusScore = bonus; }
  void AddImpact(int impact) { possibleImpact += impact; }
  // Writes the move's kills, impact and hand position to the log.
  void GetReport() const;
};
