// The scripted first match's turns: which tile is open, which card pulses, where the pointer hand
// glides, and the guide character's messages.
#include "match/GameplayTutorial.h"

#include <sstream>

#include "board/BoardManager.h"
#include "board/Tile.h"
#include "board/TileModifier.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "match/GameManager.h"
#include "match/MoveCursor.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Tweener.h"

using namespace eng;

// Runs a fixed first match by turn number: Init finds the scene objects, builds the enemy's cards
// and starts the marker's pulse, and the turn methods then look up the open tile and the card to
// pulse in arrays indexed by turn. HighlightCard leaves its card in allowedCard, and
// HighlightTile, started by BlockTiles on the player's turn, reads it one frame later to aim the
// hand. Init has to come before the turn methods, since the board, marker and hand are empty until
// then.
void GameplayTutorial::Init(GameManager* gm) {
  gameManager = gm;
  board = gm ? gm->board.get() : nullptr;
  if (GameObject* marker = SceneLoader::InstantiatePrefab("Prefabs/TargetTile")) {
    marker->transform().setPosition({0, 0, 0});
    marker->SetActive(false);
    highlightImage = marker->ref();
  }
  if (GameObject* c = SceneManager::FindWithTag("Tutorial")) {
    clown = c->ref();
    if (GameObject* parent = c->parent())
      if (GameObject* hand = parent->Find("Hand"))
        if (MoveCursor* m = hand->GetComponent<MoveCursor>()) moveCursor = m->ref<MoveCursor>();
  }
  // The match goes on without a guide. The hand is looked up beside the guide, so moveCursor stays
  // empty too and only the tile marker shows.
  if (!clown) Log::Warning("the first match has no guide: no object tagged Tutorial");
  GenerateTutorialDeck();
  // The deck is built again for the match itself; this first build only checks the script's ids,
  // so its cards are not left lying about.
  for (auto& c : GeneratePalyerDeck())
    if (Card* card = c.get()) GameObject::Destroy(card->gameObject());
  PulseCross();
  // Every tile gets a modifier so that it can be blocked and opened again.
  if (board)
    for (auto& t : board->tiles)
      if (Tile* tile = t.get(); tile && !tile->tileBonus) {
        TileModifier* m = tile->gameObject()->AddComponent<TileModifier>();
        tile->tileBonus = m->ref<TileModifier>();
      }
}

// List order is turn order: GetEnemyCard(0) returns the card made from "0609". Each call appends,
// so a second one would add the set again behind the first.
void GameplayTutorial::GenerateTutorialDeck() {
  for (const char* id : ENEMY_CARDS) {
    Card* c = CardLoader::GetEmptyCard();
    if (!c) continue;
    c->Init(id, false, Rarity::COMMON);
    c->gameObject()->SetParent(gameObject());
    enemyCardsToPlay.push_back(c->ref<Card>());
    c->gameObject()->SetActive(false);
  }
}

std::vector<Ref<Card>> GameplayTutorial::GeneratePalyerDeck() {
  std::string deck = PLAYER_DECK;
  Log::Info(std::string("BEGINNIG >: ") + deck);
  std::vector<Ref<Card>> cards;
  std::stringstream ss(deck);
  std::string entry;
  while (std::getline(ss, entry, ',')) {
    if (entry.size() < 2) continue;
    Card* c = CardLoader::GetEmptyCard();
    if (!c) continue;
    // The card id is the entry without its last character, so "06100" becomes "0610".
    c->Init(entry.substr(0, entry.size() - 1), true, Rarity::COMMON);
    cards.push_back(c->ref<Card>());
  }
  return cards;
}

void GameplayTutorial::BlockTiles(int turn, PlayerIndex playerOnTurn) {
  if (!board) return;
  const int* list = playerOnTurn == PlayerIndex::ENEMY ? enemyTurns.data() : playerTurns.data();
  int length = playerOnTurn == PlayerIndex::ENEMY ? static_cast<int>(enemyTurns.size()) : static_cast<int>(playerTurns.size());
  // A turn outside the side's list leaves the tiles as they are. The lists differ in length: turn
  // 8 still opens tile 1 for the enemy but has no entry for the player.
  if (turn >= length || turn < 0) return;
  for (size_t i = 0; i < board->tiles.size(); ++i) {
    Tile* tile = board->tiles[i].get();
    if (!tile) continue;
    if (static_cast<int>(i) == list[turn]) {
      tile->UnblockTile();
      if (playerOnTurn == PlayerIndex::PLAYER) StartCoroutine(HighlightTile(board->tiles[i]));
    } else {
      tile->BlockTile();
    }
  }
}

Routine GameplayTutorial::HighlightTile(Ref<Tile> tile) {
  // The wait lets a HighlightCard call made later in the same frame set allowedCard before the
  // hand is aimed. The refs are resolved afterwards, as the objects may be gone by then.
  co_await NextFrame();
  GameObject* marker = highlightImage.get();
  Tile* t = tile.get();
  if (!marker || !t) co_return;
  marker->SetActive(true);
  marker->SetParent(t->gameObject(), false);
  marker->transform().anchoredPosition = {0, 0};
  if (MoveCursor* m = moveCursor.get(); m && allowedCard) m->ActivateCursor(allowedCard->gameObject(), t->gameObject());
}

void GameplayTutorial::HighlightCard(int turn) {
  if (turn >= static_cast<int>(cardToPlay.size())) {
    UnblockTiles();
    return;
  }
  int i = cardToPlay[turn];
  Log::Info("INDEX: " + std::to_string(i) + ", turn: " + std::to_string(turn));
  // The script uses hand positions 0 to 2; turn 1, for example, asks for position 2. An empty slot
  // leaves the pulse and allowedCard unchanged.
  if (i < 0 || i > 2 || !gameManager || i >= static_cast<int>(gameManager->handSlots.size())) return;
  if (CardSlot* s = gameManager->handSlots[i].get())
    if (Card* c = s->card.get()) {
      allowedCard = c->ref<Card>();
      PulseCard(c->gameObject());
    }
}

int GameplayTutorial::GetAllowedCardIndex(int turn) const {
  // After the scripted turns there is no card to insist on.
  if (turn < 0 || turn >= static_cast<int>(cardToPlay.size())) return -1;
  return cardToPlay[turn];
}

Card* GameplayTutorial::GetEnemyCard(int turn) const {
  if (turn < 0 || turn >= static_cast<int>(enemyCardsToPlay.size())) return nullptr;
  return enemyCardsToPlay[turn].get();
}

void GameplayTutorial::ActivateClown(int turn) {
  GameObject* c = clown.get();
  if (!c) return;
  c->SetActive(true);
  // The children are found by position, so their order in the scene matters: child 1 is for turn
  // 0, child 0 holds the messages for turns 1 and 2. Later turns change neither.
  GameObject* left = c->child(0);
  GameObject* right = c->child(1);
  GameObject* messages = left ? left->child(0) : nullptr;
  auto show = [](GameObject* o, bool on) {
    if (o) o->SetActive(on);
  };
  if (turn == 0) {
    show(right, true);
    show(left, false);
  } else if (turn == 1 || turn == 2) {
    show(left, true);
    show(right, false);
    if (messages) {
      show(messages->child(0), turn == 1);
      show(messages->child(1), turn == 2);
    }
  }
}

void GameplayTutorial::DeactivateClown() {
  if (GameObject* c = clown.get()) c->SetActive(false);
}

void GameplayTutorial::pulse(GameObject* o) {
  auto seq = Tweener::Sequence(o);
  seq.Append(Tweener::Scale(o, PULSE_SCALE, PULSE_HALF));
  seq.Append(Tweener::Scale(o, 1, PULSE_HALF));
  seq.SetLoops(-1, LoopType::Restart);
}

// Only the latest object is remembered, so an earlier card must be stopped with StopPulsingCard
// first or it pulses on.
void GameplayTutorial::PulseCard(GameObject* object) {
  if (!object) return;
  pulseCard = object->ref();
  pulse(object);
}

void GameplayTutorial::StopPulsingCard() {
  if (GameObject* p = pulseCard.get()) {
    Tweener::Kill(p);
    // The killed tween can leave the card anywhere between 1 and 1.2, so its size is put back,
    // after the kill.
    p->transform().localScale = {1, 1, 1};
  }
  pulseCard.reset();
}

void GameplayTutorial::PulseCross() {
  if (GameObject* h = highlightImage.get()) pulse(h);
}

// The marker is only hidden, not stopped, so HighlightTile just has to activate it again.
void GameplayTutorial::ResetHighlight() {
  if (MoveCursor* m = moveCursor.get()) m->DeactivateCursor();
  if (GameObject* h = highlightImage.get()) h->SetActive(false);
}

void GameplayTutorial::UnblockTiles() {
  if (!board) return;
  for (auto& t : board->tiles)
    if (Tile* tile = t.get()) tile->UnblockTile();
}

namespace {
const bool registered = [] {
  ComponentType<GameplayTutorial>("GameplayTutorial");
  return true;
}();
}  // namespace
