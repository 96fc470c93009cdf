// Board tiles: taking and releasing a card, blocking, and how attractive a tile is.
#include "board/Tile.h"

#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Sprite.h"

using namespace eng;

// Binds the tile to its grid place and empties it. A slot is added when the object has none, so
// cardSlot is set once this returns. The picture is left as it is: only PlaceCard and ResetOwner
// call showSide.
void Tile::Init(int x, int y) {
  posX = x;
  posY = y;
  CardSlot* slot = gameObject()->GetComponent<CardSlot>();
  if (!slot) slot = gameObject()->AddComponent<CardSlot>();
  cardSlot = slot->ref<CardSlot>();
  owner = NO_OWNER;
  card.reset();
  givenHealthBonus = 0;
  if (Button* b = gameObject()->GetComponent<Button>()) button = b->ref<Button>();
  if (Image* i = gameObject()->GetComponent<Image>()) image_ = i->ref<Image>();
}

void Tile::PlaceCard(Card* placed, int ownerID) {
  owner = ownerID;
  card = placed ? placed->ref<Card>() : Ref<Card>();
  givenHealthBonus = 0;
  if (placed) {
    if (CardSlot* slot = cardSlot.get()) slot->InsertCard(placed);
    // Switched on only after the slot has taken it, because Card::OnEnable lays out and fits the
    // card to the parent it has at that moment.
    if (!placed->gameObject()->activeSelf()) placed->gameObject()->SetActive(true);
  }
  showSide(ownerID);
}

// Clears givenHealthBonus as well, so a caller that takes those points back from the card has to
// read the value first.
void Tile::ResetOwner() {
  owner = NO_OWNER;
  card.reset();
  givenHealthBonus = 0;
  // The slot lets go of the card too, so that nothing on the tile still points at a card that
  // is back in its deck.
  if (CardSlot* slot = cardSlot.get()) slot->InsertCard(nullptr);
  showSide(NO_OWNER);
}

void Tile::BlockTile() {
  if (TileModifier* m = tileBonus.get()) {
    m->type = TileModifier::Type::BLOCKED;
    return;
  }
  Log::Warning("Tile " + std::to_string(posX) + "," + std::to_string(posY) + " has no modifier to block");
}

// The tile goes to NONE, not back to what it carried before the block: a SCORE tile blocked and
// then unblocked counts as NONE, with its amount still stored.
void Tile::UnblockTile() {
  if (TileModifier* m = tileBonus.get()) {
    m->type = TileModifier::Type::NONE;
    return;
  }
  Log::Warning("Tile " + std::to_string(posX) + "," + std::to_string(posY) + " has no modifier to unblock");
}

bool Tile::IsBlocked() const {
  TileModifier* m = tileBonus.get();
  return m && m->type == TileModifier::Type::BLOCKED;
}

// A score multiplier of 3 counts 12, a health bonus of 3 counts 3.
int Tile::GetBonusValue() const {
  TileModifier* m = tileBonus.get();
  if (!m) return 0;
  switch (m->type) {
    case TileModifier::Type::NONE: return 0;
    case TileModifier::Type::SCORE: return m->ammount * 4;
    case TileModifier::Type::HEALTH:
    case TileModifier::Type::BLOCKED: return m->ammount;
  }
  return 0;
}

// A side other than PLAYER or ENEMY gives the empty look; a picture that fails to load leaves the
// old one in place.
void Tile::showSide(int side) {
  Image* image = image_.get();
  if (!image) return;
  const char* path = side == static_cast<int>(PlayerIndex::PLAYER)  ? PLAYER_SPRITE
                     : side == static_cast<int>(PlayerIndex::ENEMY) ? ENEMY_SPRITE
                                                                    : EMPTY_SPRITE;
  if (SpriteRef s = Sprite::Load(path)) image->setSprite(s);
}

namespace {
const bool registered = [] {
  ComponentType<Tile>("Tile")
      .method("BlockTile", &Tile::BlockTile)
      .method("UnblockTile", &Tile::UnblockTile)
      .method("ResetOwner", &Tile::ResetOwner);
  return true;
}();
}  // namespace
