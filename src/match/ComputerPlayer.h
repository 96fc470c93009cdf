// A computer stand-in for the human side (match simulations): picks the player's placement by the
// opponent's own rules seen from the player's seat, and leaves carrying it out to the caller, who
// acts through the same hand slots and tiles a player uses.
#pragma once
#include <array>
#include <optional>
#include <span>

#include "cards/Deck.h"
#include "match/MoveChooser.h"
#include "platform/Ref.h"

class BoardManager;
class Card;
class CardSlot;
class MatchControl;
class Tile;

struct ComputerMove {
  // The hand slot (0..2) whose card to place.
  int handSlot = 0;
  eng::Ref<Tile> tile;
};

class ComputerPlayer {
 public:
  static constexpr int HAND_SIZE = MoveChooser::HAND_SIZE;

  // The player deck's bonus, if the kill estimate should allow for it.
  Deck::BonusName activeBonus = Deck::BonusName::NONE;
  // Write the decision's trace lines to the log, as the opponent does.
  bool trace = false;

  // The player's move on this board with this hand, or none when no tile is free or no card is in
  // hand.
  std::optional<ComputerMove> ChooseMove(const BoardManager* board, const std::array<Card*, HAND_SIZE>& hand,
                                         int playerScore, int enemyScore) const;
  // The same, reading the board and the scores from the match and the hand from its hand slots.
  std::optional<ComputerMove> ChooseMove(const MatchControl& match, std::span<const eng::Ref<CardSlot>> handSlots) const;
};
