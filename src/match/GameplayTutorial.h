// The scripted first match: fixed decks, one playable tile per turn, the card to play pulsing, a
// pointer hand gliding to the target tile and a guide character for the first turns.
#pragma once
#include <array>
#include <vector>

#include "cards/CardEnums.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class GameManager;
class BoardManager;
class MoveCursor;
class Card;
class Tile;

class GameplayTutorial : public eng::Component {
 public:
  static constexpr const char* PLAYER_DECK =
      "06100,01110,06010,06070,01130,06050,06080,01140,01050,06100,01110,06010,06010,06020,06020,06020,06100,06100,"
      "06040,06120,01040,01120";
  static constexpr std::array<const char*, 12> ENEMY_CARDS = {"0609", "0100", "0603", "0609", "0603", "0609",
                                                              "0603", "0100", "0114", "0102", "0103", "0104"};
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr float PULSE_HALF = 1.0f;

  GameManager* gameManager = nullptr;
  BoardManager* board = nullptr;
  eng::Ref<MoveCursor> moveCursor;
  std::array<int, 9> enemyTurns{1, 4, 1, 2, 4, 3, 5, 8, 1};
  std::array<int, 8> playerTurns{0, 5, 3, 6, 7, 4, 6, 3};
  std::array<int, 8> cardToPlay{0, 2, 2, 2, 2, 0, 0, 2};
  eng::Ref<eng::GameObject> clown;
  std::vector<eng::Ref<Card>> enemyCardsToPlay;
  int currTurn = 0;
  eng::Ref<eng::GameObject> highlightImage;
  eng::Ref<eng::GameObject> pulseCard;
  eng::Ref<Card> allowedCard;

  void Init(GameManager* gameManager);
  std::vector<eng::Ref<Card>> GeneratePalyerDeck();
  void GenerateTutorialDeck();
  void BlockTiles(int turn, PlayerIndex playerOnTurn);
  void HighlightCard(int turn);
  // The hand position the player must play in a turn pair; -1 when the script has none (pair 8).
  int GetAllowedCardIndex(int turn) const;
  Card* GetEnemyCard(int turn) const;
  void ActivateClown(int turn);
  void DeactivateClown();
  void PulseCard(eng::GameObject* object);
  void StopPulsingCard();
  void ResetCardHighlight() { StopPulsingCard(); }
  void PulseCross();
  void ResetHighlight();
  void UnblockTiles();

 private:
  eng::Routine HighlightTile(eng::Ref<Tile> tile);
  void pulse(eng::GameObject* object);
};
