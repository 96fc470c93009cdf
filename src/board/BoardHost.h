// What the board asks of the match that runs it: the two decks that take back cards leaving the
// board, the first-match switch, and the opponent's reaction to destroyed cards. The match
// controller implements it and hands itself to BoardManager::Init.
#pragma once
#include "cards/CardEnums.h"

class Deck;

class BoardHost {
 public:
  virtual ~BoardHost() = default;

  // The deck of a side; a card taken off the board goes back to its end.
  virtual Deck* deckOf(PlayerIndex side) = 0;
  // True when the scripted first match must never start (the match's blockTutorial setting).
  virtual bool tutorialBlocked() const = 0;
  // A placement destroyed at least one card: the opponent's portrait shows an emote, CARD_KILLED
  // when the opponent's card did it (opponentDestroyed), CARD_LOST when the player's card did.
  virtual void enemyEmote(bool opponentDestroyed) = 0;
};
