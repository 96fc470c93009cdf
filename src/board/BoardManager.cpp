// The board of a match: set-up from the arena, placement with its landing, the neighbour rules,
// destruction with the cards' flight back to their decks, tile bonuses and the winner.
#include "board/BoardManager.h"

#include "audio/SoundBoard.h"
#include "board/ArenaManager.h"
#include "board/BoardHost.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/Deck.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/GridLayoutGroup.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/Sprite.h"
#include "platform/Text.h"
#include "platform/Tweener.h"

using namespace eng;

namespace {

// A tile keeps its owner as a plain int while a card keeps a PlayerIndex, so tile owners are
// compared with these.
constexpr int PLAYER_SIDE = static_cast<int>(PlayerIndex::PLAYER);
constexpr int ENEMY_SIDE = static_cast<int>(PlayerIndex::ENEMY);

// Moves an object under a new parent keeping its rectangle on screen (position, size, scale),
// also when it was stretched over its old parent.
void reparentKeepingRect(GameObject* object, GameObject* newParent) {
  // The size on screen is measured before the move, because the scale it depends on changes with
  // the parent. A width of 100 at scale 2 covers 200; if the scale reads 0.5 afterwards, the width
  // becomes 400.
  Transform& t = object->transform();
  Vec3 scale = t.lossyScale();
  Vec2 size = t.size();
  Vec2 worldSize{size.x * scale.x, size.y * scale.y};
  Vec3 position = t.position();
  object->SetParent(newParent, true);
  // Anchors are brought to one point first: with stretched anchors the size would follow the new
  // parent. The position is set last, after the changes that could shift it, and a zero scale
  // keeps the old size instead of dividing by it.
  t.anchorMin = t.anchorMax = {0.5f, 0.5f};
  Vec3 s = t.lossyScale();
  t.setSize({s.x != 0 ? worldSize.x / s.x : size.x, s.y != 0 ? worldSize.y / s.y : size.y});
  t.setPosition(position);
}

// The third ancestor of a tile (or the farthest one there is): the layer whose first child is drawn
// beneath the whole board with its cards.
GameObject* markerLayer(GameObject* tile) {
  // A tile without a parent comes back as itself, which AddTileBonus takes as having no layer to
  // move the marker to.
  GameObject* layer = tile;
  for (int i = 0; i < 3 && layer->parent(); ++i) layer = layer->parent();
  return layer;
}

int randomSpin() { return Random::Range(BoardManager::FLIGHT_SPIN_MIN, BoardManager::FLIGHT_SPIN_MAX); }

}  // namespace

// host_ is a raw pointer and cannot tell when the match controller is gone. gameManager_ refers to
// the same object as a component and can, so the pointer is handed out only while that reference
// is alive; callers must expect null.
BoardHost* BoardManager::host() const { return gameManager_.alive() ? host_ : nullptr; }

void BoardManager::Init(BoardHost* gameManager) {
  // Every place exists from the start, so a tile object missing from the scene leaves an empty
  // reference that GetTile returns as null.
  tiles.assign(TILES_NUM, Ref<Tile>());
  destroyedCards = 0;
  host_ = gameManager;
  gameManager_.reset();
  // BoardHost is not a component itself, so the cast looks for the component side of the same
  // object. When there is none, gameManager_ stays empty and host() gives null throughout.
  if (auto* component = dynamic_cast<Component*>(gameManager)) gameManager_ = component->ref<Component>();
  else if (gameManager) Log::Error("BoardManager: the match controller must be a component");
  if (!SceneLoader::LoadFile(TILE_BONUS_PREFAB)) Log::Error(std::string("BoardManager: no ") + TILE_BONUS_PREFAB);

  // A negative width means no grid has been fitted. If the board has no GridLayoutGroup it stays
  // that way, so Update never refits and IsIdle reports true.
  gridFor_ = {-1, -1};
  fitGrid();

  // The arena must be settled first, since both the layout and the ground picture are taken from
  // it.
  chooseArena();
  Arena layout = ArenaManager::GetArena(arena);
  showGround();

  for (int y = 0; y < SIDE; ++y)
    for (int x = 0; x < SIDE; ++x) {
      // The board's children, the tiles list and the layout share this index, so the tile objects
      // must stand in the scene in layout order.
      int index = getIndex(x, y);
      GameObject* child = gameObject()->child(index);
      if (!child) {
        Log::Error("BoardManager: the board has no tile object number " + std::to_string(index));
        continue;
      }
      Tile* tile = child->AddComponent<Tile>();
      tile->Init(x, y);
      tiles[index] = tile->ref<Tile>();
      switch (layout.specialities[index]) {
        case TileModifier::Type::NONE: break;
        case TileModifier::Type::BLOCKED: BlockTile(tile); break;
        case TileModifier::Type::HEALTH:
        case TileModifier::Type::SCORE: AddTileBonus(tile, layout.specialities[index], layout.ammounts[index]); break;
      }
    }
}

void BoardManager::Update() {
  // A changed board size, such as after a window resize, calls for new cell sizes. The exact
  // comparison works because gridFor_ is a copy of the size last fitted.
  if (gridFor_.x >= 0 && transform().size() != gridFor_) fitGrid();
}

// Speaks only of the grid fitting the board. Landings, delayed emotes and cards in flight do not
// make the board busy here.
bool BoardManager::IsIdle() { return gridFor_.x < 0 || transform().size() == gridFor_; }

void BoardManager::fitGrid() {
  auto* grid = gameObject()->GetComponent<GridLayoutGroup>();
  if (!grid) return;
  Vec2 size = transform().size();
  grid->cellSize = {size.x / SIDE, size.y / SIDE};
  grid->spacing = {0, 0};
  grid->SetLayoutDirty();
  gridFor_ = size;
}

void BoardManager::chooseArena() {
  // An arena already set, by the scene or by the match, is kept.
  if (arena >= 0) return;
  // The default passed is the negative value itself, so with nothing saved the arena stays
  // negative, which both the layout and the ground treat as plain.
  arena = ArenaManager::SelectedArena(arena);
  BoardHost* h = host();
  bool blockTutorial = h && h->tutorialBlocked();
  // Until the first match is completed it is played on the plain board whatever arena is saved,
  // unless the host blocks the tutorial.
  if (PrefsStore::GetInt("tutorialCompleted", 0) == 0 && !blockTutorial) arena = 0;
}

void BoardManager::showGround() {
  Image* image = ground.get();
  if (!image) return;
  // Grounds are numbered from 1; an arena outside 0..9 is laid out (and shown) as the plain one.
  int shown = arena >= 0 && arena < ArenaManager::ARENAS_NUM ? arena : 0;
  // Arena 0 shows ground 1 and arena 9 ground 10. If the picture does not load, the image keeps
  // the one it has.
  if (SpriteRef s = Sprite::Load(GROUND_SPRITE + std::to_string(shown + 1))) image->setSprite(s);
}

Tile* BoardManager::GetTile(int x, int y) const {
  // Each coordinate is checked on its own: x = 3 in row 0 would otherwise turn into an index in
  // the next row. The size check further down covers a call before Init, when the list is empty.
  if (x < 0 || x >= SIDE || y < 0 || y >= SIDE) return nullptr;
  int index = getIndex(x, y);
  return index < static_cast<int>(tiles.size()) ? tiles[index].get() : nullptr;
}

std::array<Tile*, BoardManager::DIRECTIONS> BoardManager::GetNearbyTiles(int x, int y) const {
  std::array<Tile*, DIRECTIONS> out{};
  // The direction order is the one Card::damages uses, so entry d here is hit by damages[d].
  // Directions that leave the board hold null.
  for (int d = 0; d < DIRECTIONS; ++d) out[d] = GetTile(x + COLUMN_OFFSETS[d], y + ROW_OFFSETS[d]);
  return out;
}

// Blocked tiles without a card are counted too, unlike in HasEmptyTile, so a count above zero does
// not mean that a card can still be placed.
int BoardManager::GetEmptyTilesCount() const {
  int n = 0;
  for (auto& t : tiles)
    if (Tile* tile = t.get(); tile && !tile->card) ++n;
  return n;
}

bool BoardManager::HasEmptyTile() const {
  for (auto& t : tiles)
    if (Tile* tile = t.get(); tile && !tile->card && !tile->IsBlocked()) return true;
  return false;
}

void BoardManager::BlockTile(Tile* tile) {
  if (!tile) return;
  GameObject* object = tile->gameObject();
  // The modifier goes on the tile object before the lock is made, so a missing lock prefab costs
  // only the picture.
  TileModifier* modifier = object->AddComponent<TileModifier>();
  tile->tileBonus = modifier->ref<TileModifier>();
  modifier->Init(0, TileModifier::Type::BLOCKED);
  // The tile no longer answers the pointer (no hover highlight while dragging a card over it).
  for (EventTrigger* trigger : object->GetComponents<EventTrigger>()) GameObject::Destroy(trigger);
  int n = Random::Range(0, LOCK_PICTURES);
  SpriteRef picture = Sprite::Load(LOCK_SPRITE + std::to_string(n));
  GameObject* lock = SceneLoader::InstantiatePrefab(LOCK_PREFAB, object);
  if (!lock) {
    Log::Error(std::string("BoardManager: no ") + LOCK_PREFAB);
    return;
  }
  lock->transform().localEulerAngles = {0, 0, 0};
  if (Image* image = lock->GetComponentInChildren<Image>(true)) image->setSprite(picture);
}

void BoardManager::PlaceCard(int x, int y, Card* card, int owner) {
  Tile* tile = GetTile(x, y);
  if (!tile || !card) {
    Log::Error("BoardManager: no tile at " + std::to_string(x) + "," + std::to_string(y) + " or no card to place");
    return;
  }
  // A card drawn again while its flight off the board was still running lands upright.
  GameObject* object = card->gameObject();
  if (Tweener::IsTweening(object)) {
    Tweener::Kill(object);
    // The stopped flight may have left the card partly shrunk. A spell gets no landing to set its
    // scale again.
    object->transform().localScale = {1, 1, 1};
  }
  object->transform().localEulerAngles = {0, 0, 0};
  tile->PlaceCard(card, owner);
  // A spell acts at once and leaves the board before its placement is reported. Other cards act,
  // and are reported, only when their landing ends.
  if (card->cardType == CardType::SPELL) {
    affectSurroundingTiles(x, y, card, false);
    destroyCard(tile);
    onPlacementResolved.Invoke(tile);
    return;
  }
  land(tile, card);
}

TweenHandle BoardManager::land(Tile* tile, Card* card) {
  GameObject* object = card->gameObject();
  object->transform().localScale = {LANDING_SCALE, LANDING_SCALE, LANDING_SCALE};
  // The landing ends later, when the board, tile or card may be gone. References are checked then,
  // and the callback does nothing if one of them has been destroyed.
  Ref<BoardManager> self = ref<BoardManager>();
  Ref<Tile> tileRef = tile->ref<Tile>();
  Ref<Card> cardRef = card->ref<Card>();
  int x = tile->posX, y = tile->posY;
  // Kept for pending(), which can name only the latest landing.
  landingTile_ = tileRef;
  landing_ = Tweener::Scale(object, 1.0f, LANDING_DURATION).SetEase(Ease::InCirc).OnComplete([self, tileRef, cardRef, x, y] {
    BoardManager* board = self.get();
    Tile* t = tileRef.get();
    Card* c = cardRef.get();
    if (board && t && c) board->landed(t, c, x, y);
  });
  return landing_;
}

TweenHandle BoardManager::emoteLater(bool opponentDestroyed, float delay) {
  Ref<BoardManager> board = ref<BoardManager>();
  // The host is looked up when the call fires, not when it is made, so a match controller
  // destroyed in between is not called.
  TweenHandle h = Tweener::DelayedCall(
      delay,
      [board, opponentDestroyed] {
        if (BoardManager* b = board.get())
          if (BoardHost* host = b->host()) host->enemyEmote(opponentDestroyed);
      },
      gameObject());
  // Finished calls are dropped whenever a new one is added, which keeps the list from growing
  // through the match.
  std::erase_if(emoteCalls_, [](const EmoteCall& e) { return !e.call.IsActive(); });
  // The delay was drawn at random, so it has to be kept beside the handle: a position alone would
  // not tell ResumeEmote how much is left.
  emoteCalls_.push_back({h, opponentDestroyed, delay});
  return h;
}

TweenHandle BoardManager::destroySoundLater() {
  TweenHandle h = Tweener::DelayedCall(DESTROY_SOUND_DELAY, [] { SoundBoard::PlaySoundEffect(SoundEffect::CARD_DESTROY); },
                                       gameObject());
  std::erase_if(destroySounds_, [](const TweenHandle& t) { return !t.IsActive(); });
  destroySounds_.push_back(h);
  return h;
}

BoardManager::Pending BoardManager::pending() const {
  Pending p;
  // The landing is described by its tile's index instead of a reference. The extra test of
  // landingTile_ stops an empty place in tiles from matching a landing tile that is gone, since
  // both would read as null.
  if (landing_.IsActive())
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
      if (tiles[i].get() == landingTile_.get() && landingTile_) {
        p.landingTile = i;
        p.landingPosition = landing_.Position();
      }
  for (const EmoteCall& e : emoteCalls_)
    if (e.call.IsActive()) p.emotes.push_back({e.opponentDestroyed, e.delay, e.call.Position()});
  for (const TweenHandle& h : destroySounds_)
    if (h.IsActive()) p.destroySounds.push_back(h.Position());
  return p;
}

void BoardManager::ResumeLanding(Tile* tile, Card* card, double position) {
  if (!tile || !card) return;
  // Starts a whole new landing and moves it forward, so the ending is the ordinary one. The card
  // must already lie on the tile, or landed() takes it for one that has left.
  TweenHandle h = land(tile, card);
  h.Goto(position);
}

void BoardManager::ResumeEmote(bool opponentDestroyed, double duration, double position) {
  // Takes the duration and position that pending() gave: a call of 0.8 seconds resumed at 0.3
  // fires after another 0.5.
  TweenHandle h = emoteLater(opponentDestroyed, static_cast<float>(duration));
  h.Goto(position);
}

void BoardManager::ResumeDestroySound(double position) {
  // The delay is a constant, so the position alone is enough to resume.
  TweenHandle h = destroySoundLater();
  h.Goto(position);
}

void BoardManager::landed(Tile* tile, Card* card, int x, int y) {
  // Taken off the board while it was still landing: it no longer acts from here.
  if (tile->card.get() != card) {
    // The placement is still reported, so a listener waiting for it is not left hanging.
    onPlacementResolved.Invoke(tile);
    return;
  }
  affectSurroundingTiles(x, y, card, false);
  card->SetDamageIndicatorsVisible(false, false);
  // The bonus comes after the card's own attack.
  if (TileModifier* m = tile->tileBonus.get(); m && m->type == TileModifier::Type::HEALTH) ApplyTileBonus(tile);
  onPlacementResolved.Invoke(tile);
}

void BoardManager::affectSurroundingTiles(int x, int y, Card* placedCard, bool plague) {
  Tile* origin = GetTile(x, y);
  if (!origin || !placedCard) return;
  bool dealtDamage = false, healed = false, destroyed = false;
  // Looked up once before the loop; a neighbour destroyed on the way loses its card, but its tile
  // stays in the list.
  std::array<Tile*, DIRECTIONS> near = GetNearbyTiles(x, y);
  for (int d = 0; d < DIRECTIONS; ++d) {
    Tile* neighbour = near[d];
    if (!neighbour) continue;
    Card* target = neighbour->card.get();
    if (!target || target->cardType == CardType::SPELL) continue;
    // Positive values hurt and negative ones heal. Each neighbour gets its own direction's value,
    // so one card can do both in a single placement.
    int v = placedCard->damages[d];
    // A side's own tiles are spared unless the card may attack friends, but healing passes: 2
    // towards an own neighbour is skipped, -2 goes on.
    if (!placedCard->canAttackFriendly && neighbour->owner == origin->owner && v >= 0) continue;
    if (target->owner != placedCard->owner && v < 0) {
      Log::Info(std::string("Can be healed: ") + (target->canBeHealedByEnemy ? "True" : "False"));
      // A card heals the other side only if the target allows it; a spell does so regardless.
      if (!target->canBeHealedByEnemy && placedCard->cardType != CardType::SPELL) continue;
    }
    bool destroyedNow = placedCard->AfflictDamage(target, v);
    if (v > 0) dealtDamage = true;
    // A building that may not be healed does not bring the healing sound, though the value was
    // passed to it.
    if (v < 0 && (target->cardType != CardType::BUILDING || target->healAllowed)) healed = true;
    if (destroyedNow) {
      destroyCard(neighbour);
      destroyed = true;
    }
  }

  if (dealtDamage) {
    // The attack sounds fill the first six effects, so the faction's number less one picks its
    // own: 1 gives effect 0, ATTACK_FOLK. The range check keeps any other faction from reaching
    // unrelated effects. It sounds once, however many neighbours were hit.
    int faction = static_cast<int>(placedCard->fraction);
    if (faction >= static_cast<int>(Factions::FOLK) && faction <= static_cast<int>(Factions::KNIGHT))
      SoundBoard::PlaySoundEffect(static_cast<SoundEffect>(faction - 1));
  }
  if (healed) SoundBoard::PlaySoundEffect(SoundEffect::HEAL);
  // One sound and at most one emote for the whole placement, even when several cards fell.
  if (destroyed) {
    destroySoundLater();
    int r = Random::Range(0, EMOTE_ROLL);
    if (r < EMOTE_CHANCES) {
      float delay = Random::Range(0.0f, EMOTE_MAX_DELAY);
      // The side that placed the card decides the emote, not the side that lost one.
      emoteLater(placedCard->owner == PlayerIndex::ENEMY, delay);
    }
  }
}

void BoardManager::destroyCard(Tile* tile) {
  if (!tile) return;
  Card* card = tile->card.get();
  if (!card) return;
  // Everything below that depends on the tile's owner or card must run before ResetOwner at the
  // end.
  bool spell = card->cardType == CardType::SPELL;
  // Only what the tile's health bonus gave on landing is taken back (a spell never received it).
  card->hp -= tile->givenHealthBonus;
  // Cleared so that the next card destroyed here does not lose health it never got from this tile.
  tile->givenHealthBonus = 0;

  GameObject* object = card->gameObject();
  GameObject* pile = cardsPile.get();
  // A spell stays under its tile for now; flyOff moves it to the pile after a short delay.
  if (pile && !spell) object->SetParent(pile, true);

  BoardHost* h = host();
  // The tile's owner, not the card's, decides which deck gets the card back and how high it flies.
  bool enemyTile = tile->owner == ENEMY_SIDE;
  if (enemyTile) {
    Log::Info("adding card to enemy");
    // Counts the cards that leave enemy tiles, whichever side destroyed them; a spell spent there
    // is not counted.
    if (!spell) ++destroyedCards;
  }
  // The card is in the deck at once, while its flight is still on screen. It can therefore be
  // drawn again in mid-flight, which is why PlaceCard and flyOff both check for that.
  if (Deck* deck = h ? h->deckOf(enemyTile ? PlayerIndex::ENEMY : PlayerIndex::PLAYER) : nullptr)
    deck->cards.push_back(card->ref<Card>());
  else
    Log::Warning("BoardManager: no deck takes back " + card->id);

  float height = static_cast<float>(Engine::Get().screenHeight()) *
                 (tile->owner == ENEMY_SIDE ? ENEMY_FLIGHT_HEIGHT : PLAYER_FLIGHT_HEIGHT);
  flyOff(card, tile, spell, height);

  card->damageTaken = 0;
  // Only now, as the deck, the flight height and the count all needed the owner. Listeners are
  // told after the tile has been reset.
  tile->ResetOwner();
  onCardTakenOff.Invoke(tile);
}

void BoardManager::flyOff(Card* card, Tile* tile, bool spell, float targetHeight) {
  GameObject* object = card->gameObject();
  Ref<Card> cardRef = card->ref<Card>();
  Ref<GameObject> pileRef = cardsPile;
  Ref<GameObject> originRef = tile->gameObject()->ref();

  if (spell) {
    Log::Info(ToString(card->cardType) + " used");
    Tweener::DelayedCall(
        SPELL_PARK_DELAY,
        [cardRef, pileRef, originRef] {
          Card* c = cardRef.get();
          GameObject* pile = pileRef.get();
          // Still where it was played: a card drawn again meanwhile stays where the match put it.
          if (c && pile && c->gameObject()->parent() == originRef.get()) c->gameObject()->SetParent(pile, true);
        },
        object);
  }

  Vec3 destination{0, targetHeight, 0};
  Vec3 spin{static_cast<float>(randomSpin()), static_cast<float>(randomSpin()), static_cast<float>(randomSpin())};
  // The sequence is tied to the card object, which lets PlaceCard find it running and stop it. The
  // opening differs for spells and other cards; the shrinking flight that follows is shared.
  SequenceHandle flight = Tweener::Sequence(object);
  if (spell) {
    flight.Append(Tweener::Scale(object, SPELL_GROW_SCALE, SPELL_GROW_DURATION))
        .Append(Tweener::Rotate(object, {0, 0, SPELL_TILT}, SPELL_TILT_DURATION))
        .Append(Tweener::Rotate(object, {0, 0, SPELL_SWING}, SPELL_SWING_DURATION));
  } else {
    // The scale to 1 changes nothing on a card already at that size, so it serves as a pause
    // between the tilt and the flight.
    flight.Append(Tweener::Rotate(object, {0, 0, CARD_TILT}, CARD_TILT_DURATION))
        .Append(Tweener::Scale(object, 1.0f, CARD_HOLD_DURATION));
  }
  // Joined steps run together: the card shrinks, spins and moves over the same time and is gone
  // when it arrives.
  flight.Append(Tweener::Scale(object, 0.0f, FLIGHT_DURATION))
      .Join(Tweener::Rotate(object, spin, FLIGHT_DURATION, RotateMode::FastBeyond360))
      .Join(Tweener::Move(object, destination, FLIGHT_DURATION));

  // A card can be drawn and played again before its flight is over (a nearly empty deck): from
  // then on it belongs to the match, so the flight stops and leaves it upright where it was put.
  auto backInPlay = [cardRef, pileRef, originRef] {
    // During the flight the parent can rightly be the pile or the tile: a spell waits on its tile
    // until parked, and without a pile any card stays there. Any other parent means the match has
    // taken the card.
    Card* c = cardRef.get();
    if (!c) return false;
    GameObject* parent = c->gameObject()->parent();
    return parent != pileRef.get() && parent != originRef.get();
  };
  flight.OnUpdateWatch([cardRef, backInPlay, flight]() mutable {
    if (!backInPlay()) return;
    // Stopped before the transform is set, otherwise the flight's next step would overwrite it.
    // The card reference needs no check here because backInPlay is true only for a living card.
    flight.Kill();
    GameObject* o = cardRef.get()->gameObject();
    o->transform().localScale = {1, 1, 1};
    o->transform().localEulerAngles = {0, 0, 0};
    o->transform().setLocalPosition({0, 0, 0});
  });
  flight.OnComplete([cardRef, spell, backInPlay] {
    Card* c = cardRef.get();
    if (!c || backInPlay()) return;
    GameObject* o = c->gameObject();
    // The card rests hidden. Its scale is put back because the flight ended at 0 and the card
    // would otherwise stay invisible when shown again.
    o->SetActive(false);
    o->transform().localScale = {1, 1, 1};
    // Upright again, so the card comes back into a hand straight.
    o->transform().localEulerAngles = {0, 0, 0};
    if (spell) c->damageTaken = 0;
    // destroyCard already corrected hp and damageTaken when the flight began; UpdateHealth is
    // called only now that the card is hidden.
    c->UpdateHealth();
  });
}

// Entry 0 is the player and entry 1 the enemy, by the card's owner. A card weighs 1, or the tile's
// amount on a SCORE tile: cards on an x3 tile and a plain one make 4. A health tile adds no
// weight.
std::array<int, 2> BoardManager::weightsHeld(bool countBlocked) const {
  std::array<int, 2> sums{0, 0};
  for (auto& t : tiles) {
    Tile* tile = t.get();
    if (!tile || (!countBlocked && tile->IsBlocked())) continue;
    Card* card = tile->card.get();
    // An empty tile (a board that is not full) counts for nobody.
    if (!card) continue;
    TileModifier* m = tile->tileBonus.get();
    int weight = m && m->type == TileModifier::Type::SCORE ? m->ammount : 1;
    sums[card->owner == PlayerIndex::ENEMY ? 1 : 0] += weight;
  }
  return sums;
}

// The score counts every card on the board: the first match closes the tiles its cards stand on.
std::array<int, 2> BoardManager::WeightedScores() const { return weightsHeld(true); }

PlayerIndex BoardManager::GetWinner() const {
  auto s = weightsHeld(false);
  // A tie goes to the enemy: 4 to 4 is a loss for the player. Cards on blocked tiles are left out
  // here, so the result can differ from what WeightedScores shows.
  return s[1] >= s[0] ? PlayerIndex::ENEMY : PlayerIndex::PLAYER;
}

void BoardManager::AddTileBonus(Tile* tile, TileModifier::Type bonus, int ammount) {
  if (!tile) return;
  GameObject* marker = SceneLoader::InstantiatePrefab(TILE_BONUS_PREFAB, tile->gameObject());
  if (!marker) {
    Log::Error(std::string("BoardManager: no ") + TILE_BONUS_PREFAB);
    return;
  }
  // The lift runs later, when the marker or tile may have been destroyed, so both are held as
  // references and checked then.
  Ref<GameObject> markerRef = marker->ref();
  Ref<GameObject> tileRef = tile->gameObject()->ref();
  // Once the tile's layout has placed it, the marker goes beneath the board so that cards,
  // landing or flying, are drawn over it.
  Tweener::DelayedCall(
      TILE_BONUS_LIFT_DELAY,
      [markerRef, tileRef] {
        GameObject* m = markerRef.get();
        GameObject* t = tileRef.get();
        if (!m || !t) return;
        GameObject* layer = markerLayer(t);
        if (layer == t) return;
        reparentKeepingRect(m, layer);
        m->SetAsFirstSibling();
      },
      marker);

  // Here the modifier sits on the marker, not on the tile as in BlockTile. It leaves the tile's
  // children with the marker, so the tile has to reach it through tileBonus.
  TileModifier* modifier = marker->AddComponent<TileModifier>();
  modifier->Init(ammount, bonus);
  tile->tileBonus = modifier->ref<TileModifier>();

  Text* text = marker->GetComponentInChildren<Text>(true);
  // The prefab comes in its health look; a score bonus switches the first image off and the
  // "Score" child on.
  if (bonus == TileModifier::Type::SCORE) {
    if (text) text->setText("x" + std::to_string(ammount));
    if (Image* first = marker->GetComponentInChildren<Image>(true)) first->SetEnabled(false);
    if (GameObject* star = marker->Find("Score")) star->SetActive(true);
  } else {
    if (text) text->setText("+" + std::to_string(ammount));
  }
}

void BoardManager::ApplyTileBonus(Tile* tile) {
  if (!tile) return;
  Card* card = tile->card.get();
  TileModifier* m = tile->tileBonus.get();
  if (!card || !m) return;
  card->hp += m->ammount;
  // Noted on the tile so that destroyCard can take back exactly this much: a bonus of 2 adds 2 to
  // hp here and is subtracted again when the card leaves. The kind of bonus is not checked here,
  // so the caller must, as landed() does.
  tile->givenHealthBonus += m->ammount;
  // Negative because healing counts as negative damage, as in the cards' own values.
  card->CreateDamageAnimation(-m->ammount);
  card->UpdateHealth();
}

namespace {
// Runs at program start. An arena given in the scene file arrives through this field before Init
// and, unless negative, overrides the saved choice.
const bool registered = [] {
  ComponentType<BoardManager>("BoardManager")
      .field("arena", &BoardManager::arena)
      .field("cardsPile", &BoardManager::cardsPile)
      .field("ground", &BoardManager::ground);
  return true;
}();
}  // namespace
