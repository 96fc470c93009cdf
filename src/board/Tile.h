// One of the board's nine tiles: its place on the grid, the card on it and the side that placed
// it, and the modifier it may carry (health bonus, score multiplier, block).
#pragma once
#include "board/TileModifier.h"
#include "cards/CardEnums.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"

class Card;
class CardSlot;

class Tile : public eng::Component {
 public:
  static constexpr int NO_OWNER = -1;
  // The tile's looks: empty, held by the player, held by the opponent.
  static constexpr const char* EMPTY_SPRITE = "Graphics/Board/tile";
  static constexpr const char* PLAYER_SPRITE = "Graphics/Board/tile_player";
  static constexpr const char* ENEMY_SPRITE = "Graphics/Board/tile_enemy";

  int posX = 0;
  int posY = 0;
  eng::Ref<TileModifier> tileBonus;
  eng::Ref<Card> card;
  // The side that placed the card: NO_OWNER, PLAYER (0) or ENEMY (1). None exactly when card is none.
  int owner = NO_OWNER;
  eng::Ref<CardSlot> cardSlot;
  eng::Ref<eng::Button> button;

  void Init(int x, int y);
  // The tile takes the card: it becomes the card's place on screen and the tile shows its side.
  void PlaceCard(Card* card, int ownerID);
  // The tile is free again.
  void ResetOwner();
  // Switch an existing modifier to BLOCKED / NONE (the first match blocks all tiles but one).
  void BlockTile();
  void UnblockTile();
  bool IsBlocked() const;
  // How much the opponent wants the tile: 0 without a modifier or with NONE, 4 x the amount for a
  // score multiplier, the amount for a health bonus (and a block, whose amount is 0).
  int GetBonusValue() const;

  // Hit points the tile's health bonus gave the card now on it, taken back when it leaves.
  int givenHealthBonus = 0;

 private:
  void showSide(int side);
  eng::Ref<eng::Image> image_;
};
