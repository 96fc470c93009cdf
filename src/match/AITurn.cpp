// The opponent's candidate move record and its log report.
#include "match/AITurn.h"

#include "board/Tile.h"
#include "platform/Log.h"

// Stores a weighed placement with its own-side kills and bonus left at zero, leaves the tile
// reference empty when given no tile, and logs the numbers.
AITurn::AITurn(int possibleImpact, int killsPossible, int index, Tile* t)
    : enemyKills(killsPossible), possibleImpact(possibleImpact), cardIndex(index) {
  if (t) tile = t->ref<Tile>();
}

void AITurn::GetReport() const {
  eng::Log::Info("Turn report:\n possiblce kills: " + std::to_string(enemyKills) +
                 ", possible impact: " + std::to_string(possibleImpact) + ", handIdx: " + std::to_string(cardIndex));
}
