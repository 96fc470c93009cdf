// The computer opponent: holds a hand of three cards from the enemy deck, thinks for a moment when
// its turn starts, weighs every legal placement and places its choice through the match.
#pragma once
#include <array>
#include <utility>
#include <vector>

#include "cards/Deck.h"
#include "match/AITurn.h"
#include "match/MoveChooser.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class BoardManager;
class Card;
class MatchControl;
class Tile;

class AIController : public eng::Component {
 public:
  static constexpr int HAND_SIZE = MoveChooser::HAND_SIZE;
  // Init adds this to both thinking bounds.
  static constexpr int THINKING_RAISE = 2;

  eng::Ref<Deck> deck;
  std::array<eng::Ref<Card>, HAND_SIZE> handCards;
  // Bounds of the thinking delay in whole seconds (the upper one excluded); scene settings.
  int minThinking = 1;
  int maxThinking = 2;
  // The deck bonus the kill estimate allows for.
  Deck::BonusName activeBonus = Deck::BonusName::NONE;

  // Called once at match start: raises the thinking bounds and deals the hand from the deck.
  // `gameManager` is the match controller; when it is a component its lifetime is watched.
  void Init(Deck* deck, MatchControl* gameManager);
  MatchControl* gameManager() const;

  // The opponent's turn starts: after the thinking delay it moves, or the match ends when no
  // tile is free.
  void PlayTurn();
  // The scripted move of the first match: `card` (not from the hand) goes to the free tile after
  // the same delay.
  void PlayTutorialTurn(Card* card);
  // Cards left in the deck plus cards in hand.
  int GetCardsCount() const;
  // Refills the empty hand positions from the deck (after the deck was swapped).
  void FillHand();
  void SetActiveBonus(Deck::BonusName bonus) { activeBonus = bonus; }

  eng::Routine DelayTurn();
  eng::Routine DelayTutorialTurn(eng::Ref<Card> card);
  // Decides and places now, then ends the turn.
  void CalculateMove();
  void playBestMove();
  // The move playBestMove would make now, before the fallback for a move without tile or card;
  // places nothing.
  AITurn ChooseMove() const;
  // True while the opponent is waiting out its thinking delay.
  bool IsThinking() const;

  Tile* getRandomFreeTile() const;
  bool IsLastTile() const;
  int checkPotentionalImpact(const Tile* tile, const Card* card) const;
  std::pair<int, int> checkPotentionalKills(const Tile* tile, const Card* card) const;
  std::vector<Tile*> GetBestScoreBonusTile(bool includeHealth) const;
  int getWeakestCardIdx() const;

  // A whole number of seconds from minThinking up to, not including, maxThinking (minThinking when
  // they are equal).
  int thinkingSeconds() const;

  // The game time the move now being thought about is due (-1 while not thinking), and whether it
  // is the first match's scripted move; a restored match takes the thinking up for what was left.
  double moveDue() const { return IsThinking() ? moveDue_ : -1; }
  bool scriptedMove() const { return scriptedMove_; }
  void ResumeThinking(double seconds, bool scripted, Card* scriptedCard);

 private:
  BoardManager* board() const;
  MoveChooser chooser() const;
  MoveChooser::Hand hand() const;
  Card* drawFromDeck();
  void gameOver();

  eng::Routine thinkThenMove(double seconds);
  eng::Routine thinkThenPlay(eng::Ref<Card> card, double seconds);
  double moveDue_ = -1;
  bool scriptedMove_ = false;
  eng::Ref<eng::Component> gameManagerComponent_;
  MatchControl* gameManager_ = nullptr;
  bool watched_ = false;
  int thinking_ = 0;
};
