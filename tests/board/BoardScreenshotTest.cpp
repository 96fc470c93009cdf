// A picture of a board in play at the reference size: player and enemy cards of several factions,
// rarities and types, some hurt, on an arena with health and score tiles and blocked tiles.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/BoardTestSupport.h"
#include "cards/CardLoader.h"
#include "platform/SceneManager.h"
#include "support/HeadlessEngine.h"

using namespace eng;
using namespace boardtest;

namespace {

class BoardScreenshot : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    engine.reset();
    engine = test::headlessEngine(true, 1080, 2400);
  }
};

struct Placed {
  int x, y;
  const char* id;
  bool friendly;
  Rarity rarity;
  int damage;  // taken after landing
};

TEST_F(BoardScreenshot, BoardInPlay) {
  // Arena 7, "+1,BB,+1,00,x3,00,+1,BB,+1", with a score x2 tile added at (0, 1) for the picture.
  setUpBoard(7);
  board->AddTileBonus(tile(0, 1), TileModifier::Type::SCORE, 2);
  // The score x3 centre and one health corner stay free to show their markers.
  // Cards placed earlier in the match (they land without acting), then the player's last card,
  // caught just after it has landed and hit the enemy card north of it.
  const Placed earlier[] = {
      {0, 0, "0508", false, Rarity::EPIC, 0},   // enemy undead hero on a health tile
      {2, 0, "0214", false, Rarity::RARE, 1},   // enemy goblin building, hurt
      {2, 1, "0403", false, Rarity::COMMON, 1}, // enemy wizard hero, hurt
      {2, 2, "0314", true, Rarity::RARE, 2},    // player hunter building on a health tile, hurt
  };
  for (const Placed& p : earlier) {
    Card* card = CardLoader::GetEmptyCard();
    ASSERT_NE(card, nullptr);
    card->Init(p.id, p.friendly, p.rarity);
    std::array<int, 8> values = card->damages;
    card->damages.fill(0);
    board->PlaceCard(p.x, p.y, card, static_cast<int>(card->owner));
    engine->RunSeconds(0.6);
    card->damages = values;
    card->damageTaken = p.damage;
    card->UpdateHealth();
  }
  engine->RunSeconds(3.0);
  Card* last = CardLoader::GetEmptyCard();
  last->Init("0611", true, Rarity::LEGENDARY);  // player knight hero on the score x2 tile
  board->PlaceCard(0, 1, last, static_cast<int>(last->owner));
  engine->RunSeconds(0.75);

  std::string dir = NINEFOLD_BINARY_DIR "/screenshots";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(engine->screenshot(dir + "/board.png"));
  EXPECT_GT(tile(0, 0)->card->damageTaken, 0) << "the last card hit its neighbour";
}

}  // namespace
