// The computer opponent's turn: the thinking delay on the game clock, the decision through the
// shared placement rules, the refill of the used hand position and the placement itself.
#include "match/AIController.h"

#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "match/MatchControl.h"
#include "match/MatchRecorder.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"

using namespace eng;

namespace {
// Runs the opponent's turn as a coroutine: a turn request checks for a match and a free tile,
// waits on the game clock, then looks the match up again and places a card. Choosing a tile and
// card is left to a MoveChooser, built anew for each question from the current board and bonus.
// The normal path picks from the hand, refills the used position and ends the turn, while the
// scripted path places a card it was given. Init must come first, as it supplies the deck, the
// match and the opening hand.
constexpr const char* NO_FREE_TILE_LINE = "Should be enging";
}  // namespace

// Both thinking bounds move up by the same amount, so the spread between them stays. A hand
// position is left empty when the deck has no card to give.
void AIController::Init(Deck* enemyDeck, MatchControl* match) {
  minThinking += THINKING_RAISE;
  maxThinking += THINKING_RAISE;
  deck = enemyDeck ? enemyDeck->ref<Deck>() : Ref<Deck>();
  gameManager_ = match;
  gameManagerComponent_.reset();
  watched_ = false;
  // A match that is also a component can be destroyed during a wait, so a reference to it is kept
  // to notice that. For any other match, watched_ stays false and the plain pointer is used as it
  // is.
  if (auto* component = dynamic_cast<Component*>(match)) {
    gameManagerComponent_ = component->ref<Component>();
    watched_ = true;
  }
  for (auto& slot : handCards) {
    Card* card = drawFromDeck();
    slot = card ? card->ref<Card>() : Ref<Card>();
  }
}

MatchControl* AIController::gameManager() const {
  // Without watched_, a match that was never a component would look the same as one that has been
  // destroyed.
  if (watched_ && !gameManagerComponent_.alive()) return nullptr;
  return gameManager_;
}

BoardManager* AIController::board() const {
  MatchControl* match = gameManager();
  return match ? match->matchBoard() : nullptr;
}

MoveChooser AIController::chooser() const { return MoveChooser(board(), PlayerIndex::ENEMY, activeBonus); }

// A snapshot of plain pointers, with null for an empty position. Indexes match handCards, so a
// chosen index can be used on both.
MoveChooser::Hand AIController::hand() const {
  MoveChooser::Hand h{};
  for (int i = 0; i < HAND_SIZE; ++i) h[i] = handCards[i].get();
  return h;
}

Card* AIController::drawFromDeck() {
  Deck* d = deck.get();
  return d && d->availableCards() > 0 ? d->GetRandomCard() : nullptr;
}

void AIController::gameOver() {
  if (MatchControl* match = gameManager()) match->GameOver(false);
}

// With no cards in deck or hand, no coroutine starts and the match is not told anything. A full
// board ends the match at once, without a thinking delay.
void AIController::PlayTurn() {
  if (GetCardsCount() == 0) return;
  if (!gameManager()) {
    Log::Error("AIController: the opponent's turn started without a match");
    return;
  }
  if (getRandomFreeTile()) {
    thinking_ = StartCoroutine(DelayTurn());
    return;
  }
  Log::Info(NO_FREE_TILE_LINE);
  gameOver();
}

// A null card is accepted here; the opponent then passes once the delay is over.
void AIController::PlayTutorialTurn(Card* card) {
  if (!gameManager()) {
    Log::Error("AIController: the scripted turn started without a match");
    return;
  }
  if (getRandomFreeTile()) {
    thinking_ = StartCoroutine(DelayTutorialTurn(card ? card->ref<Card>() : Ref<Card>()));
    return;
  }
  Log::Info(NO_FREE_TILE_LINE);
  gameOver();
}

// Counts the deck and the filled hand positions together: 5 cards in the deck and 2 in hand give
// 7.
int AIController::GetCardsCount() const {
  int count = 0;
  if (Deck* d = deck.get()) count += d->availableCards();
  for (const auto& card : handCards)
    if (card) ++count;
  return count;
}

void AIController::FillHand() {
  // A card already in hand stays: replacing it would drop it out of the match altogether.
  for (auto& slot : handCards) {
    if (slot) continue;
    Card* card = drawFromDeck();
    // An empty deck has nothing for later positions either, so the loop stops.
    if (!card) break;
    slot = card->ref<Card>();
  }
}

int AIController::thinkingSeconds() const { return Random::Range(minThinking, maxThinking); }

// thinking_ keeps its number after the coroutine ends, so being non-zero is not enough and the
// routine itself is asked.
bool AIController::IsThinking() const { return thinking_ != 0 && IsRoutineRunning(thinking_); }

Routine AIController::DelayTurn() { return thinkThenMove(thinkingSeconds()); }

Routine AIController::DelayTutorialTurn(Ref<Card> card) { return thinkThenPlay(std::move(card), thinkingSeconds()); }

// Starts the wait with a given number of seconds instead of a random one; otherwise the turn goes
// on just like a fresh one.
void AIController::ResumeThinking(double seconds, bool scripted, Card* scriptedCard) {
  thinking_ = StartCoroutine(scripted ? thinkThenPlay(scriptedCard ? scriptedCard->ref<Card>() : Ref<Card>(), seconds)
                                      : thinkThenMove(seconds));
}

Routine AIController::thinkThenMove(double seconds) {
  // The game time at which the move falls due, or -1 when none is pending. Starting at 40 with 3
  // seconds to wait gives 43.
  moveDue_ = Time::time() + seconds;
  scriptedMove_ = false;
  co_await Seconds(seconds);
  moveDue_ = -1;
  // A match that ended while the opponent thought (the player gave up) gets no move.
  if (MatchControl* match = gameManager(); !match || match->matchOver()) co_return;
  CalculateMove();
}

// The card reference is taken by value so that it lives in the coroutine through the wait, after
// the caller has returned. Unlike thinkThenMove, this path neither refills the hand nor calls
// endTurn itself.
Routine AIController::thinkThenPlay(Ref<Card> card, double seconds) {
  moveDue_ = Time::time() + seconds;
  scriptedMove_ = true;
  co_await Seconds(seconds);
  moveDue_ = -1;
  MatchControl* match = gameManager();
  if (!match || match->matchOver()) co_return;
  Tile* tile = getRandomFreeTile();
  if (!tile) {
    Log::Info(NO_FREE_TILE_LINE);
    co_return;
  }
  Card* c = card.get();
  if (!c) {
    Log::Warning("AIController: the scripted card is gone; the opponent passes");
    co_return;
  }
  // The index -1 stands for a card that was not chosen from a hand position.
  MatchRecorder::MoveChosen(PlayerIndex::ENEMY, hand(), -1);
  match->PlaceCard(tile, c, PlayerIndex::ENEMY);
}

void AIController::CalculateMove() {
  MatchControl* match = gameManager();
  if (!match) return;
  if (!getRandomFreeTile()) {
    Log::Info(NO_FREE_TILE_LINE);
    return;
  }
  playBestMove();
  // The match is looked up again because placing a card may have ended its life. The turn also
  // ends when the opponent had no card to place.
  if (MatchControl* still = gameManager()) still->endTurn();
}

// Only answers what the move would be; nothing is placed or drawn. Without a match both scores
// count as 0.
AITurn AIController::ChooseMove() const {
  MatchControl* match = gameManager();
  int own = match ? match->scoreOf(PlayerIndex::ENEMY) : 0;
  int other = match ? match->scoreOf(PlayerIndex::PLAYER) : 0;
  return chooser().ChooseMove(hand(), own, other);
}

void AIController::playBestMove() {
  MatchControl* match = gameManager();
  if (!match) return;
  MoveChooser rules = chooser();
  MoveChooser::Hand cards = hand();
  AITurn move = rules.ChooseMove(cards, match->scoreOf(PlayerIndex::ENEMY), match->scoreOf(PlayerIndex::PLAYER));
  // Settle turns the choice into a definite tile and card, or says why there is none.
  MoveChooser::Placement placement = rules.Settle(move, cards);
  switch (placement.outcome) {
    case MoveChooser::Placement::Outcome::NO_FREE_TILE:
      Log::Info(NO_FREE_TILE_LINE);
      match->GameOver(false);
      return;
    case MoveChooser::Placement::Outcome::NO_CARD:
      Log::Warning("AIController: no card in hand to place; the opponent passes");
      return;
    case MoveChooser::Placement::Outcome::PLACE: break;
  }
  int h = placement.handIndex;
  // Recorded before the refill, with the snapshot taken before choosing, so the record holds the
  // hand the decision was made from.
  MatchRecorder::MoveChosen(PlayerIndex::ENEMY, cards, h);
  Log::Info("PALCE CARD " + std::to_string(h));
  Card* next = drawFromDeck();
  // The refill comes before the placement, so the hand is already complete when PlaceCard runs.
  // The placed card comes from placement, not from this position; with an empty deck the position
  // stays empty.
  handCards[h] = next ? next->ref<Card>() : Ref<Card>();
  match->PlaceCard(placement.tile, placement.card, PlayerIndex::ENEMY);
}

// This and the queries below build a new chooser per call, so their answers follow the board and
// activeBonus of that moment.
Tile* AIController::getRandomFreeTile() const { return chooser().getRandomFreeTile(); }
bool AIController::IsLastTile() const { return chooser().IsLastTile(); }
int AIController::checkPotentionalImpact(const Tile* tile, const Card* card) const {
  return chooser().checkPotentionalImpact(tile, card);
}
std::pair<int, int> AIController::checkPotentionalKills(const Tile* tile, const Card* card) const {
  return chooser().checkPotentionalKills(tile, card);
}
std::vector<Tile*> AIController::GetBestScoreBonusTile(bool includeHealth) const {
  return chooser().GetBestScoreBonusTile(includeHealth);
}
int AIController::getWeakestCardIdx() const { return MoveChooser::getWeakestCardIdx(hand()); }

namespace {
// The lambda runs during static initialization for its effect, the registration; the bool only
// gives it something to initialize.
const bool registered = [] {
  ComponentType<AIController>("AIController")
      .field("minThinking", &AIController::minThinking)
      .field("maxThinking", &AIController::maxThinking)
      .method("PlayTurn", &AIController::PlayTurn)
      .method("FillHand", &AIController::FillHand);
  return true;
}();
}  // namespace
