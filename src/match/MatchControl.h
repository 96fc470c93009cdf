// What the computer opponent and the computer player ask of the match that runs them: the board,
// the weighted scores, placing a card, ending the match. The match controller implements it and
// hands itself to AIController::Init.
#pragma once
#include "cards/CardEnums.h"

class BoardManager;
class Card;
class Tile;

class MatchControl {
 public:
  virtual ~MatchControl() = default;

  // The board of the match.
  virtual BoardManager* matchBoard() const = 0;
  // The side's current weighted tile count, as the match screen last counted it (the match's
  // playerScore / enemyScore).
  virtual int scoreOf(PlayerIndex side) const = 0;
  // Puts the card on the free, unblocked tile for the side, as the match does for either side.
  virtual void PlaceCard(Tile* tile, Card* card, PlayerIndex player) = 0;
  // Ends the match; leftMatch is true only when the player gives up.
  virtual void GameOver(bool leftMatch) = 0;
  // The opponent has moved.
  virtual void endTurn() = 0;
  // The match has ended: a move still being thought about is dropped.
  virtual bool matchOver() const = 0;
};
