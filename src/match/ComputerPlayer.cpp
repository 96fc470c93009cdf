// The player's side played by the opponent's rules: own side PLAYER, other side ENEMY.
#include "match/ComputerPlayer.h"

#include "board/Tile.h"
#include "cards/CardSlot.h"
#include "match/MatchControl.h"

// Picks a move for the PLAYER side by handing the board, hand and scores to MoveChooser, then
// letting Settle turn the chosen move into a final placement. Any outcome other than PLACE becomes
// an empty result. The second overload only gathers the same inputs from a running match.
std::optional<ComputerMove> ComputerPlayer::ChooseMove(const BoardManager* board,
                                                       const std::array<Card*, HAND_SIZE>& hand, int playerScore,
                                                       int enemyScore) const {
  MoveChooser rules(board, PlayerIndex::PLAYER, activeBonus, trace);
  AITurn move = rules.ChooseMove(hand, playerScore, enemyScore);
  MoveChooser::Placement placement = rules.Settle(move, hand);
  if (placement.outcome != MoveChooser::Placement::Outcome::PLACE) return std::nullopt;
  return ComputerMove{placement.handIndex, placement.tile->ref<Tile>()};
}

std::optional<ComputerMove> ComputerPlayer::ChooseMove(const MatchControl& match,
                                                       std::span<const eng::Ref<CardSlot>> handSlots) const {
  std::array<Card*, HAND_SIZE> hand{};
  // Positions are kept, so a slot without a card leaves a null at its index and the returned hand
  // index still names the right slot.
  for (size_t i = 0; i < handSlots.size() && i < hand.size(); ++i)
    if (CardSlot* slot = handSlots[i].get()) hand[i] = slot->heldCard();
  return ChooseMove(match.matchBoard(), hand, match.scoreOf(PlayerIndex::PLAYER), match.scoreOf(PlayerIndex::ENEMY));
}
