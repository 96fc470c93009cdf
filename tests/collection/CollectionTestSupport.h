// The collection screen inside the real menu scene, opened by the bottom bar's right button and
// played by taps through the same pointer events a finger makes.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "collection/InventoryManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace collectiontest {

// Knights: heroes 00-09, a spell and the building.
inline const std::vector<std::string> KNIGHTS = {"06000", "06010", "06020", "06030", "06040", "06050",
                                                 "06060", "06070", "06080", "06090", "06120", "06140"};

// A saved owned-card list: the twelve deck entries, then the collection's.
std::string ownedList(const std::vector<std::string>& deck, const std::vector<std::string>& collection);
// Twelve copies of one entry, or a deck of one faction's heroes 00-11 at COMMON.
std::vector<std::string> deckOfHeroes(char faction);

class CollectionFixture : public ::testing::Test {
 protected:
  int width = 1080;
  int height = 2400;
  bool drawFrames = false;

  // A player past the first match and the menu tutorial (or, with `tutorial`, just at the step of
  // the guide that sends them to the collection) with this collection and gold; the menu starts
  // and the collection screen is opened with the bottom bar's right button.
  void open(const std::string& ownedCards, int gold = 500, bool tutorial = false);
  void TearDown() override;
  // Closes the menu and forgets every saved key, for the next open() in the same test.
  void restart();

  // A press and release at the centre of the object, as a finger would.
  void tap(eng::GameObject* object);
  void tap(const std::string& pathInScreen);
  void tapDeck(int index);
  void tapGrid(int index);
  void tapAnvil(int index);
  void tapSell(int index);
  void run(double seconds);

  eng::GameObject* screen() const;
  eng::GameObject* find(const std::string& pathInScreen) const;
  CardSlot* deckSlot(int index) const;
  CardSlot* gridSlot(int index) const;
  Card* deckCard(int index) const;
  Card* gridCard(int index) const;
  // "06100" for a card, "" for an empty place.
  static std::string entry(const CardSlot* slot);
  std::vector<std::string> deckEntries() const;
  std::vector<std::string> gridEntries() const;  // the cards of the grid in order, empty places left out
  std::string saved() const;
  int gold() const;
  bool shown(const std::string& pathInScreen) const;
  std::string textOf(const std::string& path) const;  // a Text under the screen or, with "/", the scene

  std::unique_ptr<eng::Engine> engine;
  InventoryManager* inventory = nullptr;
};

}  // namespace collectiontest
