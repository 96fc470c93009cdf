// Setting the board up: tiles in grid order, neighbourhoods, free tiles, the arena choice from the
// saved keys, blocked tiles with their lock pictures, bonus markers, and the tiles' own state.
#include <gtest/gtest.h>

#include <set>

#include "board/ArenaManager.h"
#include "board/BoardTestSupport.h"
#include "cards/CardSlot.h"
#include "platform/EventTrigger.h"
#include "platform/GameObject.h"
#include "platform/GridLayoutGroup.h"
#include "platform/LayoutElement.h"
#include "platform/SceneLoader.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"

using namespace eng;
using namespace boardtest;

namespace {

class BoardSetup : public BoardFixture {};

// A missing image or sprite gives "", so a lookup that found nothing shows up as a failed name
// comparison and not as a null dereference.
std::string spriteName(const Image* image) { return image && image->sprite ? image->sprite->name() : ""; }

TEST_F(BoardSetup, TilesFollowTheGridRowByRowFromTheTopLeft) {
  setUpBoard(0);
  ASSERT_EQ(board->tiles.size(), static_cast<size_t>(BoardManager::TILES_NUM));
  auto* grid = board->gameObject()->GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid->cellSize, Vec2(320, 320));
  EXPECT_EQ(grid->spacing, Vec2(0, 0));
  // One index has to agree across three orders: the tiles list, the board object's children and
  // getIndex(posX, posY). Reordering the children without the list would break the first of these
  // checks.
  for (int i = 0; i < BoardManager::TILES_NUM; ++i) {
    Tile* t = board->tiles[i].get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject(), board->gameObject()->child(i));
    EXPECT_EQ(board->getIndex(t->posX, t->posY), i);
    EXPECT_EQ(board->GetTile(t->posX, t->posY), t);
    EXPECT_EQ(t->owner, Tile::NO_OWNER);
    EXPECT_TRUE(t->cardSlot && t->button);
  }
  // Row 0 is the far (upper) row, column 0 the left one.
  Rect first = board->tiles[0]->transform().worldRect();
  // Index 8 is column 2, row 2, the corner opposite index 0. World y grows upward, so the upper
  // row has the larger y.
  Rect last = board->tiles[8]->transform().worldRect();
  EXPECT_LT(first.x, last.x);
  EXPECT_GT(first.y, last.y);

  // A board laid out larger (another screen shape) keeps three cells a side.
  SceneManager::Find("GUI/GameArea")->transform().setSize({990, 900});
  // The cell size follows the area only after a frame has run. The cells then need not be square:
  // 990 / 3 = 330 wide and 900 / 3 = 300 high.
  engine->RunFrames(1);
  EXPECT_EQ(grid->cellSize, Vec2(330, 300));
  EXPECT_NEAR(board->tiles[8]->transform().size().x, 330, 0.5);
}

TEST_F(BoardSetup, NeighbourhoodsOfCornerEdgeAndCentreTiles) {
  setUpBoard(0);
  // Expected neighbour per direction NW, N, NE, E, SE, S, SW, W as a board index, -1 for none.
  struct Case {
    int x, y;
    // Indices are y * 3 + x. Tile (0, 1) is index 3, so its N is 0, NE 1, E 4, SE 7 and S 6, while
    // the three western directions fall off the board.
    std::array<int, 8> near;
  } cases[] = {
      {0, 0, {-1, -1, -1, 1, 4, 3, -1, -1}},
      {1, 1, {0, 1, 2, 5, 8, 7, 6, 3}},
      {1, 0, {-1, -1, -1, 2, 5, 4, 3, 0}},
      {0, 1, {-1, 0, 1, 4, 7, 6, -1, -1}},
      {2, 2, {4, 5, -1, -1, -1, -1, -1, 7}},
      {2, 0, {-1, -1, -1, -1, -1, 5, 4, 1}},
  };
  for (const Case& c : cases) {
    auto near = board->GetNearbyTiles(c.x, c.y);
    for (int d = 0; d < 8; ++d) {
      // A direction that leaves the board keeps its slot in the result as null, so a slot number
      // means the same direction for every tile.
      Tile* expected = c.near[d] < 0 ? nullptr : board->tiles[c.near[d]].get();
      EXPECT_EQ(near[d], expected) << "tile " << c.x << "," << c.y << " direction " << d;
    }
  }
  // Each coordinate is checked by itself. By y * 3 + x alone, (3, 0) would become index 3, which
  // is tile (0, 1), and (-1, 2) would become index 5, which is tile (2, 1).
  EXPECT_EQ(board->GetTile(3, 0), nullptr);
  EXPECT_EQ(board->GetTile(0, -1), nullptr);
  EXPECT_EQ(board->GetTile(-1, 2), nullptr);
}

TEST_F(BoardSetup, BlockedTilesAreNeverFreeButCountAsEmpty) {
  setUpBoard(0);
  // The blocked tile is index 8, the one the loop below leaves out: i runs from 0 to 7, and i = 5
  // lands on (2, 1).
  board->BlockTile(tile(2, 2));
  for (int i = 0; i < 8; ++i) {
    // Asked before each card is placed, so at i = 7 a single unblocked tile is still free and the
    // answer must be yes.
    EXPECT_TRUE(board->HasEmptyTile());
    put(i % 3, i / 3, craft(i % 2 ? PlayerIndex::ENEMY : PlayerIndex::PLAYER, CardType::HERO, 2, {}));
  }
  EXPECT_FALSE(board->HasEmptyTile());
  // The blocked tile holds no card and is still counted here, so a count above zero does not mean
  // that a card can be placed; HasEmptyTile answers that.
  EXPECT_EQ(board->GetEmptyTilesCount(), 1);
}

TEST_F(BoardSetup, TheSavedArenaIsLaidOutExceptBeforeTheFirstMatchIsDone) {
  struct Case {
    // With -1 the scene names no arena and the saved one is used. Any other value here wins over
    // the saved arena and over the first-match rule, as the row with 6 shows.
    int sceneArena;
    int mapSelected;  // -100: not saved
    int tutorialCompleted;
    bool blockTutorial;
    int laidOut;  // the arena whose layout the board shows; -1 plain
    // The picture's number is one above the arena's: arena 4 shows board_bg_5. The plain board of
    // -1 shares board_bg_1 with arena 0.
    const char* ground;
  } cases[] = {
      {-1, 4, 1, false, 4, "board_bg_5"},  {-1, 4, 0, false, 0, "board_bg_1"}, {-1, 4, 0, true, 4, "board_bg_5"},
      {6, 4, 0, false, 6, "board_bg_7"},   {-1, -100, 1, false, -1, "board_bg_1"},
      {-1, 9, 1, false, 9, "board_bg_10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scene " + std::to_string(c.sceneArena) + ", saved " + std::to_string(c.mapSelected));
    // Keys left by the previous row would make the "not saved" row read an old arena.
    PrefsStore::DeleteAll();
    if (c.mapSelected != -100) PrefsStore::SetInt("mapSelected", c.mapSelected);
    PrefsStore::SetInt("tutorialCompleted", c.tutorialCompleted);
    setUpBoard(c.sceneArena, false);
    // Set before Init, because the arena that Init lays out depends on this flag: rows two and
    // three differ in nothing else and give arenas 0 and 4.
    match->blockTutorial = c.blockTutorial;
    board->Init(match);
    Arena expected = ArenaManager::GetArena(c.laidOut);
    for (int i = 0; i < 9; ++i) {
      Tile* t = board->tiles[i].get();
      // A tile without a modifier counts as NONE with amount 0, which is how the parsed arena
      // describes a plain tile.
      TileModifier::Type type = t->tileBonus ? t->tileBonus->type : TileModifier::Type::NONE;
      EXPECT_EQ(type, expected.specialities[i]) << "tile " << i;
      EXPECT_EQ(t->tileBonus ? t->tileBonus->ammount : 0, expected.ammounts[i]) << "tile " << i;
    }
    EXPECT_EQ(spriteName(board->ground.get()), c.ground);
  }
}

TEST_F(BoardSetup, BlockedTilesShowALockAndStopAnsweringThePointer) {
  std::set<std::string> pictures;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // Seeded before the board is built, since the lock pictures are picked at random during
    // set-up. Fixed seeds make the 24 picks (12 boards, two locks each) the same on every run.
    Random::InitState(seed);
    setUpBoard(3);  // tiles 1 and 7 are blocked
    for (int i : {1, 7}) {
      Tile* t = board->tiles[i].get();
      EXPECT_TRUE(t->IsBlocked());
      EXPECT_EQ(t->tileBonus->ammount, 0);
      // A blocked tile carries its modifier on its own object, whereas health and score bonuses
      // sit on a separate marker object.
      EXPECT_EQ(t->tileBonus->gameObject(), t->gameObject());
      EXPECT_EQ(t->gameObject()->GetComponent<EventTrigger>(), nullptr);
      GameObject* lock = t->gameObject()->Find("Lock");
      ASSERT_NE(lock, nullptr);
      std::string name = spriteName(lock->GetComponent<Image>());
      EXPECT_EQ(name.rfind("TILE_BLOCKED_", 0), 0u) << name;
      pictures.insert(name);
    }
    EXPECT_NE(board->tiles[0]->gameObject()->GetComponent<EventTrigger>(), nullptr);
    EXPECT_EQ(board->tiles[0]->gameObject()->Find("Lock"), nullptr);
  }
  // Comparing whole sets requires each of the three pictures to turn up at least once and no other
  // name to appear.
  EXPECT_EQ(pictures, (std::set<std::string>{"TILE_BLOCKED_0", "TILE_BLOCKED_1", "TILE_BLOCKED_2"}));
}

TEST_F(BoardSetup, BonusMarkersShowTheirAmountAndLieBeneathTheBoard) {
  setUpBoard(4);  // "00,+1,00,+1,x3,+1,00,+1,00"
  GameObject* gui = SceneManager::Find("GUI");
  Tile* score = tile(1, 1);
  Tile* health = tile(1, 0);
  GameObject* scoreMarker = score->tileBonus->gameObject();
  GameObject* healthMarker = health->tileBonus->gameObject();
  EXPECT_EQ(score->tileBonus->type, TileModifier::Type::SCORE);
  EXPECT_EQ(score->tileBonus->ammount, 3);
  EXPECT_EQ(scoreMarker->GetComponentInChildren<Text>(true)->text, "x3");
  // The two pictures are hidden in different ways: Health by disabling its Image, Score by
  // deactivating its object. Each check has to look at the matching flag.
  EXPECT_FALSE(scoreMarker->Find("Health")->GetComponent<Image>()->enabled());
  EXPECT_TRUE(scoreMarker->Find("Score")->activeSelf());
  EXPECT_EQ(healthMarker->GetComponentInChildren<Text>(true)->text, "+1");
  EXPECT_TRUE(healthMarker->Find("Health")->GetComponent<Image>()->enabled());
  EXPECT_FALSE(healthMarker->Find("Score")->activeSelf());
  EXPECT_EQ(scoreMarker->parent(), score->gameObject()) << "first laid over the tile";

  // The markers change parent a short while after set-up, not during it, so the checks before and
  // after this wait expect different parents.
  engine->RunSeconds(0.15);
  // Moved beneath everything of the board, still over its tile on screen.
  EXPECT_EQ(scoreMarker->parent(), gui);
  EXPECT_EQ(healthMarker->parent(), gui);
  // Siblings are drawn in index order, so a lower index than the game area puts the marker
  // underneath it.
  EXPECT_LT(scoreMarker->siblingIndex(), SceneManager::Find("GUI/GameArea")->siblingIndex());
  for (Tile* t : {score, health}) {
    Rect marker = t->tileBonus->transform().worldRect();
    Rect place = t->transform().worldRect();
    EXPECT_NEAR(marker.x, place.x, 1);
    EXPECT_NEAR(marker.y, place.y, 1);
    EXPECT_NEAR(marker.w, place.w, 1);
    EXPECT_NEAR(marker.h, place.h, 1);
  }
}

TEST_F(BoardSetup, TileStateBonusValuesAndLooks) {
  setUpBoard(0);
  Tile* t = tile(0, 0);
  EXPECT_EQ(t->GetBonusValue(), 0);
  {
    // The capture lives only in this block, so the count covers the one BlockTile call.
    LogCapture log;
    t->BlockTile();
    EXPECT_FALSE(t->IsBlocked());
    EXPECT_EQ(log.count(LogLevel::Warning), 1) << "nothing to block without a modifier";
  }
  TileModifier* m = t->gameObject()->AddComponent<TileModifier>();
  EXPECT_EQ(m->type, TileModifier::Type::HEALTH);
  EXPECT_EQ(m->ammount, 0);
  // The tile reads its modifier through tileBonus; adding the component to the same object is
  // followed by this explicit link.
  t->tileBonus = m->ref<TileModifier>();
  struct Case {
    TileModifier::Type type;
    int ammount, value;
  } cases[] = {{TileModifier::Type::NONE, 2, 0},
               {TileModifier::Type::SCORE, 3, 12},
               {TileModifier::Type::HEALTH, 2, 2},
               {TileModifier::Type::BLOCKED, 0, 0}};
  for (const Case& c : cases) {
    m->Init(c.ammount, c.type);
    EXPECT_EQ(t->GetBonusValue(), c.value) << ToString(c.type);
  }
  // Relies on the loop ending with the BLOCKED case, so keep that row last. Unblocking leaves a
  // NONE modifier in place, which is why the next BlockTile succeeds where the first one only
  // warned.
  t->UnblockTile();
  EXPECT_EQ(m->type, TileModifier::Type::NONE);
  t->BlockTile();
  EXPECT_TRUE(t->IsBlocked());

  Tile* free = tile(2, 1);
  auto* image = free->gameObject()->GetComponent<Image>();
  Card* enemyCard = craft(PlayerIndex::ENEMY, CardType::HERO, 3, {});
  // Hidden first, so that the check below proves PlaceCard itself shows the card.
  enemyCard->gameObject()->SetActive(false);
  free->PlaceCard(enemyCard, static_cast<int>(PlayerIndex::ENEMY));
  EXPECT_EQ(free->card.get(), enemyCard);
  EXPECT_EQ(free->owner, 1);
  EXPECT_TRUE(enemyCard->gameObject()->activeSelf()) << "a hidden card is shown";
  EXPECT_EQ(enemyCard->gameObject()->parent(), free->gameObject());
  EXPECT_EQ(free->cardSlot->card.get(), enemyCard);
  EXPECT_EQ(spriteName(image), "tile_enemy");
  // Clears the owner, the card reference and the coloured picture together, which lets the same
  // tile take a player's card next.
  free->ResetOwner();
  EXPECT_EQ(free->owner, Tile::NO_OWNER);
  EXPECT_EQ(free->card.get(), nullptr);
  EXPECT_EQ(spriteName(image), "tile");
  free->PlaceCard(craft(PlayerIndex::PLAYER, CardType::HERO, 3, {}), 0);
  EXPECT_EQ(spriteName(image), "tile_player");
}

TEST_F(BoardSetup, MarkersCoverTheirTileAndLetPressesThrough) {
  setUpBoard(0);
  struct Case {
    const char* prefab;
    const char* picture;  // the first picture shown
  } cases[] = {{"Prefabs/TileBonus", "tile_health"},
               {"Prefabs/Lock", "TILE_BLOCKED_0"},
               {"Prefabs/TargetTile", "target_tile"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    GameObject* marker = SceneLoader::InstantiatePrefab(c.prefab, tile(0, 0)->gameObject());
    ASSERT_NE(marker, nullptr);
    // Lets the layout run once, so the marker's rectangle is measured at its final size.
    engine->RunFrames(1);
    EXPECT_EQ(spriteName(marker->GetComponentInChildren<Image>()), c.picture);
    // A single picture or text that catches presses would keep them from the tile below, so
    // inactive children are searched too.
    for (Image* image : marker->GetComponentsInChildren<Image>(true)) EXPECT_FALSE(image->raycastTarget);
    for (Text* text : marker->GetComponentsInChildren<Text>(true)) EXPECT_FALSE(text->raycastTarget);
    Rect m = marker->transform().worldRect(), t = tile(0, 0)->transform().worldRect();
    EXPECT_NEAR(m.w, t.w, 1);
    EXPECT_NEAR(m.h, t.h, 1);
    // The card on the tile keeps the whole tile: markers take no part in its layout.
    EXPECT_TRUE(marker->GetComponent<LayoutElement>() && marker->GetComponent<LayoutElement>()->ignoreLayout);
    // Removed, with a frame to settle, before the next prefab is put on the same tile.
    GameObject::Destroy(marker);
    engine->RunFrames(1);
  }
}

}  // namespace
