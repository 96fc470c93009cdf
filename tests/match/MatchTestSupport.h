// Shared set-up of the match tests: the real match scene on a fresh save with the house-ad service,
// and helpers that act like a player's finger (press, move, release over hand slots and tiles),
// wait on the simulated clock, and craft boards for the settlement.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardEnums.h"
#include "cards/CardSlot.h"
#include "match/GameManager.h"
#include "platform/AdService.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace matchtest {

class MatchFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the match scene on the saved keys as they stand and runs its start-up frame. The seed
  // is set first, so the coin flip and the opponent's deck follow from it.
  GameManager* loadMatch(uint64_t seed = 1);
  // The same, but a match in progress saved in the store is taken up (as a restarted game does).
  GameManager* loadSavedMatch(uint64_t seed = 1);
  // A normal match (the first match already played) whose first turn goes to `first`.
  GameManager* startMatch(PlayerIndex first, uint64_t seed = 1);
  // The scripted first match (on a save that has not finished it).
  GameManager* startFirstMatch();

  // Pointer gestures through the event system, one frame per step, in window pixels.
  void press(eng::Vec2 p);
  void moveTo(eng::Vec2 p);
  void release(eng::Vec2 p);
  void tap(eng::GameObject* o);
  // Press on the hand slot, move over the tile in a few steps, release there.
  void drag(int slot, int tile);
  // Press on the hand slot, move to a point, release there.
  void dragTo(int slot, eng::Vec2 point);

  static eng::Vec2 centre(eng::GameObject* o);
  eng::GameObject* slotObject(int slot) const;
  eng::GameObject* tileObject(int tile) const;
  Card* handCard(int slot) const;
  Tile* tile(int index) const { return gm->board->tiles[index].get(); }

  // Frames until the condition holds; false when `seconds` of game time pass first.
  bool runUntil(const std::function<bool()>& done, double seconds = 30);
  // The player may place now: the turn is open and the countdown runs.
  bool playerCanPlace() const;
  bool waitForPlayerTurn(double seconds = 30) {
    return runUntil([this] { return playerCanPlace(); }, seconds);
  }
  // The player's side as the simulator plays it: when the turn is open (checked between frames),
  // the computer player's move, or in the first match the card and tile its script asks for.
  void computerMoves();
  // Plays on (the interstitial closed as a player would) until the match is settled or `stop`
  // says so; false when it did not end.
  bool playOn(const std::function<bool()>& stop = nullptr, double seconds = 600);
  // Clicks the house ad's close button once it is offered; false when no ad showed up in time.
  bool closeInterstitial(double seconds = 10);
  eng::GameObject* houseAd() const;

  // A card of the side with the catalogue id; not yet on the board.
  static Card* makeCard(const std::string& id, PlayerIndex side);
  // Puts the card on the tile without letting it act (a card placed earlier in the match).
  Card* put(int tileIndex, const std::string& id, PlayerIndex side);
  // Fills every free tile: `playerTiles` for the player, the rest for the opponent.
  void fillBoard(const std::vector<int>& playerTiles);

  std::unique_ptr<eng::Engine> engine;
  std::shared_ptr<eng::LocalAdService> ads;
  GameManager* gm = nullptr;
  uint64_t lastSeed = 0;
  // Set in a derived fixture's constructor: software drawing at that window size.
  bool drawFrames = false;
  int width = 1080, height = 2400;
};

// The saved keys of a profile that has finished the first match.
void savePlayedProfile(int gold = 1000, int stars = 10, int skillDiff = 0, int arena = 0);

}  // namespace matchtest
