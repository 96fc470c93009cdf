// The three-by-three board of a match: sets the tiles up from the chosen arena, places cards and
// resolves what they do to their neighbours, takes destroyed cards off the board and back to their
// decks, and names the winner of a full board.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "board/TileModifier.h"
#include "cards/CardEnums.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Tweener.h"

class BoardHost;
class Card;
class Tile;

class BoardManager : public eng::Component {
 public:
  static constexpr int TILES_NUM = 9;
  static constexpr int SIDE = 3;
  static constexpr int DIRECTIONS = 8;
  // Column and row offsets of the neighbour in each direction index NW, N, NE, E, SE, S, SW, W.
  static constexpr std::array<int, DIRECTIONS> COLUMN_OFFSETS{-1, 0, 1, 1, 1, 0, -1, -1};
  static constexpr std::array<int, DIRECTIONS> ROW_OFFSETS{-1, -1, -1, 0, 1, 1, 1, 0};

  static constexpr const char* TILE_BONUS_PREFAB = "Prefabs/TileBonus";
  static constexpr const char* LOCK_PREFAB = "Prefabs/Lock";
  static constexpr const char* LOCK_SPRITE = "Graphics/place_x/TILE_BLOCKED_";
  static constexpr int LOCK_PICTURES = 3;
  static constexpr const char* GROUND_SPRITE = "Graphics/Board/board_bg_";

  // Placement timeline, in seconds.
  static constexpr float LANDING_SCALE = 1.2f;
  static constexpr float LANDING_DURATION = 0.5f;
  static constexpr float DESTROY_SOUND_DELAY = 1.0f;
  static constexpr int EMOTE_ROLL = 50;          // r drawn from 0..49
  static constexpr int EMOTE_CHANCES = 40;       // an emote when r < 40
  static constexpr float EMOTE_MAX_DELAY = 2.0f;
  // Destruction animations.
  static constexpr float SPELL_PARK_DELAY = 0.2f;
  static constexpr float ENEMY_FLIGHT_HEIGHT = 0.9f;   // share of the screen height
  static constexpr float PLAYER_FLIGHT_HEIGHT = 0.3f;
  static constexpr float SPELL_GROW_SCALE = 1.2f;
  static constexpr float SPELL_GROW_DURATION = 0.4f;
  static constexpr float SPELL_TILT = 15.0f;
  static constexpr float SPELL_TILT_DURATION = 0.25f;
  static constexpr float SPELL_SWING = -30.0f;
  static constexpr float SPELL_SWING_DURATION = 0.5f;
  static constexpr float CARD_TILT = -14.0f;
  static constexpr float CARD_TILT_DURATION = 0.1f;
  static constexpr float CARD_HOLD_DURATION = 1.0f;
  static constexpr float FLIGHT_DURATION = 1.0f;
  static constexpr int FLIGHT_SPIN_MIN = 360;   // degrees about each axis, 360..899
  static constexpr int FLIGHT_SPIN_MAX = 900;
  static constexpr float TILE_BONUS_LIFT_DELAY = 0.1f;

  // Scene settings.
  // The arena to lay out; a negative value means the arena chosen in the menu.
  int arena = -1;
  // Where cards taken off the board are parked (drawn above the board, so their flight shows).
  eng::Ref<eng::GameObject> cardsPile;
  // Shows the arena's ground; optional.
  eng::Ref<eng::Image> ground;

  std::vector<eng::Ref<Tile>> tiles;
  // Enemy cards other than spells taken off the board in this match (the result pays per card).
  int destroyedCards = 0;
  // Never filled by the board; the match swaps them in as a side's card list when that side's
  // deck runs dry.
  std::vector<eng::Ref<Card>> playerPile;
  std::vector<eng::Ref<Card>> enemyPile;

  // A card has been taken off the board, from this tile (raised once per card, in the order they go).
  eng::Event<Tile*> onCardTakenOff;
  // A placement on this tile has fully resolved: neighbours, destructions and the tile's health
  // bonus are done (a spell within PlaceCard, a hero or building when its landing ends).
  eng::Event<Tile*> onPlacementResolved;

  // Sets the board up for the match run by `gameManager` (a component implementing BoardHost).
  void Init(BoardHost* gameManager);
  BoardHost* host() const;

  int getIndex(int x, int y) const { return x + SIDE * y; }
  // None outside the board.
  Tile* GetTile(int x, int y) const;
  // The neighbour in each direction index; none where it would lie off the board.
  std::array<Tile*, DIRECTIONS> GetNearbyTiles(int x, int y) const;
  // Tiles without a card, blocked ones included.
  int GetEmptyTilesCount() const;
  // A tile without a card that is not blocked exists.
  bool HasEmptyTile() const;
  void BlockTile(Tile* tile);

  // Puts the card on the free tile (x, y) for `owner` and resolves it: a spell at once, a hero or
  // building after its landing. Returns at once.
  void PlaceCard(int x, int y, Card* card, int owner);
  void affectSurroundingTiles(int x, int y, Card* placedCard, bool plague);
  // Takes the tile's card off the board and back to the end of its owner's deck.
  void destroyCard(Tile* tile);
  // The side holding more weight on the tiles that are not blocked (score tiles weigh their
  // amount); a tie goes to ENEMY.
  PlayerIndex GetWinner() const;
  // The weight of every tile holding a card, blocked or not, per side (indexed by PlayerIndex):
  // the match score on screen and the margin the reward stars are paid for.
  std::array<int, 2> WeightedScores() const;

  void AddTileBonus(Tile* tile, TileModifier::Type bonus, int ammount);
  void ApplyTileBonus(Tile* tile);

  // Keeps the grid's cells a third of the board when the board's rectangle changes size.
  void Update() override;
  bool IsIdle() override;

  // What the board still has running, for a saved match: the card landing (its tile and how far
  // it is), the opponent's emotes asked for after a kill and the destruction sounds still due.
  struct PendingEmote {
    bool opponentDestroyed = false;
    double duration = 0, position = 0;
  };
  struct Pending {
    int landingTile = -1;
    double landingPosition = 0;
    std::vector<PendingEmote> emotes;
    std::vector<double> destroySounds;
  };
  Pending pending() const;
  // The same, taken up again in a restored match.
  void ResumeLanding(Tile* tile, Card* card, double position);
  void ResumeEmote(bool opponentDestroyed, double duration, double position);
  void ResumeDestroySound(double position);

 private:
  std::array<int, 2> weightsHeld(bool countBlocked) const;
  void fitGrid();
  void chooseArena();
  void showGround();
  void landed(Tile* tile, Card* card, int x, int y);
  void flyOff(Card* card, Tile* tile, bool spell, float targetHeight);
  eng::TweenHandle land(Tile* tile, Card* card);
  eng::TweenHandle emoteLater(bool opponentDestroyed, float delay);
  eng::TweenHandle destroySoundLater();
  eng::Ref<Tile> landingTile_;
  eng::TweenHandle landing_;
  struct EmoteCall {
    eng::TweenHandle call;
    bool opponentDestroyed;
    float delay;
  };
  std::vector<EmoteCall> emoteCalls_;
  std::vector<eng::TweenHandle> destroySounds_;
  eng::Ref<eng::Component> gameManager_;
  BoardHost* host_ = nullptr;
  eng::Vec2 gridFor_{-1, -1};
};
