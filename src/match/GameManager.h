// The controller of one match: sets the board, decks, hands and opponent up, drives the turns with
// the countdown, the plague heal and the card draws, and settles the match at its end.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "board/BoardHost.h"
#include "match/MatchControl.h"
#include "cards/CardEnums.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Tweener.h"

class Ads;
class AIController;
class BoardManager;
class Card;
class CardSlot;
class Deck;
class GameUIManager;
class GameplayTutorial;
class PlayerData;
class Tile;

class GameManager : public eng::Component, public BoardHost, public MatchControl {
 public:
  static constexpr int FIXED_STEPS_PER_SECOND = 50;
  // The saved match counter stays within 1..this.
  static constexpr int MAX_MATCHES = 999'999'999;
  static constexpr int TUTORIAL_ROUND_TIME = 999999;
  static constexpr float TURN_PAUSE = 2.0f;  // after a placement, before the other side's turn
  static constexpr float DRAG_SCALE = 1.4f;
  static constexpr int TARGET_FRAME_RATE = 60;

  eng::Ref<eng::GameObject> placeHolderCard;
  std::vector<eng::Ref<CardSlot>> handSlots;
  eng::Ref<CardSlot> hoveringSlot;
  eng::Ref<BoardManager> board;
  eng::Ref<Deck> playerDeck, enemyDeck;
  eng::Ref<Ads> ads;
  eng::Ref<CardSlot> selectedSlot;
  eng::Ref<CardSlot> previewCard;
  eng::Ref<eng::GameObject> bottomBar;
  int playerScore = 0;
  int enemyScore = 0;
  eng::Ref<GameUIManager> uiManager;
  eng::Ref<AIController> enemy;
  PlayerIndex playerOnTurn = PlayerIndex::PLAYER;
  std::unique_ptr<PlayerData> playerData;
  int ROUND_TIME = 29;
  int timeRemaining = 0;
  bool GameOn = false;
  bool timeIsRunnig = false;
  bool tutorialActive = false;
  int turn = 0;
  eng::Ref<GameplayTutorial> tutorialManager;
  bool blockTutorial = false;
  bool turnAvailable = true;
  eng::Ref<Tile> curr_tile;

  // Runs (the simulator) that must never start the scripted first match.
  static inline bool forceBlockTutorial = false;
  // Called once a match is settled (the simulator counts results here).
  static inline std::function<void(GameManager&, bool playerWon, bool leftMatch)> onSettled;

  GameManager();
  ~GameManager() override;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  bool IsIdle() override;
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;

  // Bound to the hand slots', tiles' and sound buttons' pointer events.
  void SelectHoveringSlot(int slot);
  void DeselectHover();
  void StartTileHoover(int tileIdx);
  void ExitTileHoover();
  void ToggleSound();
  void ToggleMusic();

  void ClickTile(Tile* tile);
  void PlaceCard(Tile* tile, Card* card, PlayerIndex player) override;
  void StartEnemyTurn();
  void StartPlayerTurn();
  void GameOver(bool leftMatch) override;
  void InitGameOver(bool leftMatch);
  int getRewardStars() const;
  void endTurn() override {}
  void AllowTurn(bool allowed) { turnAvailable = allowed; }
  void ResetTimer();
  int GetCardsInHandsCount() const;
  void ResetDeck(PlayerIndex player);
  static int GetEnemyTier(int enemyStars);

  void fillHand();
  void drawPreviewCard();
  void warmForHand(Card& card);
  bool hasEmptyHandSlot() const;
  void drawCardToHand();
  void activatePlague(PlayerIndex player);

  // MatchControl.
  BoardManager* matchBoard() const override { return board.get(); }
  int scoreOf(PlayerIndex side) const override { return side == PlayerIndex::PLAYER ? playerScore : enemyScore; }

  // BoardHost.
  Deck* deckOf(PlayerIndex side) override;
  bool tutorialBlocked() const override { return blockTutorial || forceBlockTutorial; }
  void enemyEmote(bool opponentDestroyed) override;

  // The end of a frame: the match is saved when a placement resolved or a turn began in it, and a
  // restored match goes on from here.
  void LateUpdate() override;
  // Colours the timer fill for the side on turn.
  void colourTimer(PlayerIndex side);
  // A replay drives the screen: no turn, countdown or settlement of this match's own.
  void HoldForReplay();
  // The cards the start-up dealt (hands, preview, decks, the opponent's hand) go, for a restored
  // or replayed match to put its own in their places.
  void DiscardDealtCards();

  bool settled() const { return settled_; }
  // GameOver has run: from then on nothing of the match acts.
  bool matchOver() const override { return gameOverCalled_; }
  int enemyStars() const { return enemyStars_; }

 private:
  friend class MatchSnapshot;
  void StartGame();
  // The other side's turn starts TURN_PAUSE after a placement by `placedBy`.
  eng::TweenHandle scheduleTurnStart(PlayerIndex placedBy);
  void resumeTurnPause(PlayerIndex placedBy, double position);
  eng::TweenHandle turnPause_;
  PlayerIndex turnPauseBy_ = PlayerIndex::PLAYER;
  bool snapshotDue_ = false;
  bool turnStartSaved_ = false;
  bool resumeDue_ = false;
  void selectSlot(CardSlot* slot);
  bool gameOverCalled_ = false;
  bool settled_ = false;
  int enemyStars_ = 0;
};
