// Shared set-up of the board tests: the board fixture scene with a stand-in match controller that
// holds the two decks and records emotes and tile hovers, and helpers that craft cards with given
// values and put them on tiles.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardEnums.h"
#include "cards/Deck.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Ref.h"

namespace boardtest {

// Stands in for the match controller: the board's decks, the first-match switch, emotes, hovers.
class BoardTestMatch : public eng::Component, public BoardHost {
 public:
  eng::Ref<Deck> playerDeck;
  eng::Ref<Deck> enemyDeck;
  bool blockTutorial = false;
  // One entry per emote request: true when the opponent's card destroyed (CARD_KILLED).
  std::vector<bool> emotes;
  std::vector<double> emoteTimes;
  int hoveredTile = -1;

  Deck* deckOf(PlayerIndex side) override {
    return side == PlayerIndex::ENEMY ? enemyDeck.get() : playerDeck.get();
  }
  bool tutorialBlocked() const override { return blockTutorial; }
  void enemyEmote(bool opponentDestroyed) override;
  void StartTileHoover(int tileIdx) { hoveredTile = tileIdx; }
  void ExitTileHoover() { hoveredTile = -1; }
};

// Eight values in direction-index order NW, N, NE, E, SE, S, SW, W, as they stand on the board
// (an enemy card's values already turned).
using Values = std::array<int, 8>;

class BoardFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // Loads the fixture scene and sets the board up for `arena` (a negative arena reads the saved one).
  void setUpBoard(int arena = 0, bool initBoard = true);

  // A card of the side with the given type, hit points and values (in board orientation), built
  // from a catalogue card of the faction and type so that it looks like one.
  Card* craft(PlayerIndex side, CardType type, int hp, Values values, Factions faction = Factions::FOLK);
  // Puts a card on a tile without letting it act (a card that was placed earlier).
  Card* put(int x, int y, Card* card);
  // Places a card for its side through the board and waits until it has landed and acted.
  void place(int x, int y, Card* card);
  Tile* tile(int x, int y) const { return board->GetTile(x, y); }
  std::vector<Card*> deckCards(PlayerIndex side) const;
  double now() const;

  std::unique_ptr<eng::Engine> engine;
  BoardManager* board = nullptr;
  BoardTestMatch* match = nullptr;
};

}  // namespace boardtest
