// The computer's placement rules for either side of the board: the one-ply estimate of kills and
// impact for every hand card on every free tile, and the cascade of situation rules that picks one
// move. The opponent (AIController) and the computer player (ComputerPlayer) both decide with it.
#pragma once
#include <array>
#include <utility>
#include <vector>

#include "cards/CardEnums.h"
#include "cards/Deck.h"
#include "match/AITurn.h"

class BoardManager;
class Card;
class Tile;

class MoveChooser {
 public:
  static constexpr int HAND_SIZE = 3;
  // A score tile is worth 4 x its multiplier; anything below is at best a health tile.
  static constexpr int SCORE_BONUS_VALUE = 4;
  using Hand = std::array<Card*, HAND_SIZE>;

  // `side` is the side that moves; `trace` writes the decision's trace lines to the log.
  MoveChooser(const BoardManager* board, PlayerIndex side, Deck::BonusName activeBonus, bool trace = true);

  // A uniformly random tile that holds no card and is not blocked, or none.
  Tile* getRandomFreeTile() const;
  // Exactly one free tile is left and the mover is not behind in tiles.
  bool IsLastTile() const;
  // Damage the card would deal to the other side plus healing it would give its own side.
  int checkPotentionalImpact(const Tile* tile, const Card* card) const;
  // Cards of the other side and of the own side the card would destroy on the tile.
  std::pair<int, int> checkPotentionalKills(const Tile* tile, const Card* card) const;
  // The free tiles sharing the best bonus value, in board order; none when the best is 0, or below
  // a score tile's worth without `includeHealth`.
  std::vector<Tile*> GetBestScoreBonusTile(bool includeHealth) const;
  // Hand position of the card with the most negative damage sum (first among equals), else 0.
  static int getWeakestCardIdx(const Hand& hand);

  // Every legal placement, hand position first, then board order. Spells are left out when
  // IsLastTile holds.
  std::vector<AITurn> Candidates(const Hand& hand, bool* killPossible = nullptr) const;
  // The move the rules pick; it may lack a tile or point at an empty hand position, which Settle
  // mends.
  AITurn ChooseMove(const Hand& hand, int ownScore, int otherScore) const;

  struct Placement {
    enum class Outcome { PLACE, NO_FREE_TILE, NO_CARD };
    Outcome outcome = Outcome::NO_FREE_TILE;
    int handIndex = 0;
    Tile* tile = nullptr;
    Card* card = nullptr;
  };
  // Logs the move's report and turns it into a placement; a move without tile or card falls back
  // to a random free tile and the weakest hand card.
  Placement Settle(const AITurn& move, const Hand& hand) const;

 private:
  PlayerIndex other() const;
  void trace(const std::string& line) const;
  const BoardManager* board_;
  PlayerIndex side_;
  Deck::BonusName activeBonus_;
  bool trace_;
};
