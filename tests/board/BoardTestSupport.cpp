// The board tests' fixture: scene loading, the stand-in match controller and crafted cards.
#include "board/BoardTestSupport.h"

#include "cards/CardLoader.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/Time.h"
#include "support/HeadlessEngine.h"
#include "support/TestEnvironment.h"

using namespace eng;

namespace boardtest {

// Tests craft cards and put them on the tiles of a board loaded from a fixture scene, while the
// match component records what the board asks of it. SetUp makes the engine and loads the card
// definitions, so it comes before setUpBoard, which fills the board and match pointers the other
// helpers use. Each emote adds to two lists, so equal indexes give its flag and its game time.
void BoardTestMatch::enemyEmote(bool opponentDestroyed) {
  emotes.push_back(opponentDestroyed);
  emoteTimes.push_back(Time::time());
}

namespace {
// The lambda runs during static initialisation, so the type is registered by name before a test
// loads the scene.
const bool boardTestMatchRegistered = [] {
  ComponentType<BoardTestMatch>("BoardTestMatch")
      .field("playerDeck", &BoardTestMatch::playerDeck)
      .field("enemyDeck", &BoardTestMatch::enemyDeck)
      .method("StartTileHoover", &BoardTestMatch::StartTileHoover)
      .method("ExitTileHoover", &BoardTestMatch::ExitTileHoover);
  return true;
}();

// Faction value 1 with SPELL gives "0112"; a type other than spell or building takes "00". The id
// keeps four characters only while the faction value is a single digit.
std::string catalogueId(Factions faction, CardType type) {
  const char* number = type == CardType::SPELL ? "12" : type == CardType::BUILDING ? "14" : "00";
  return "0" + std::to_string(static_cast<int>(faction)) + number;
}
}  // namespace

void BoardFixture::SetUp() {
  test::useFixtureResources();
  engine = test::headlessEngine();
  ASSERT_TRUE(CardLoader::LoadDefinitionsResource("Data/cards"));
}

void BoardFixture::setUpBoard(int arena, bool initBoard) {
  ASSERT_TRUE(SceneManager::LoadSceneNow("BoardTest"));
  GameObject* b = SceneManager::Find("GUI/GameArea/Board");
  ASSERT_NE(b, nullptr);
  board = b->GetComponent<BoardManager>();
  match = SceneManager::Find("Match")->GetComponent<BoardTestMatch>();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(match, nullptr);
  // Set before Init, so that Init already sees the chosen arena.
  board->arena = arena;
  if (initBoard) board->Init(match);
  engine->RunFrames(1);
}

Card* BoardFixture::craft(PlayerIndex side, CardType type, int hp, Values values, Factions faction) {
  Card* card = CardLoader::GetEmptyCard();
  EXPECT_NE(card, nullptr);
  card->Init(catalogueId(faction, type), side == PlayerIndex::PLAYER, Rarity::COMMON);
  // Init comes first, so that SetCardInfo then puts the test's own values over the catalogue
  // card's.
  card->SetCardInfo(hp, 0, values, faction, type);
  card->UpdateHealth();
  card->UpdateDamageValues();
  return card;
}

Card* BoardFixture::put(int x, int y, Card* card) {
  // Goes straight to the tile, past the board manager, and no time runs.
  tile(x, y)->PlaceCard(card, static_cast<int>(card->owner));
  return card;
}

void BoardFixture::place(int x, int y, Card* card) {
  board->PlaceCard(x, y, card, static_cast<int>(card->owner));
  // The extra 0.05 seconds carries the clock past the end of the landing.
  engine->RunSeconds(BoardManager::LANDING_DURATION + 0.05);
}

std::vector<Card*> BoardFixture::deckCards(PlayerIndex side) const {
  std::vector<Card*> out;
  // Without a deck for the side the list stays empty.
  if (Deck* d = match->deckOf(side))
    for (auto& c : d->cards) out.push_back(c.get());
  return out;
}

double BoardFixture::now() const { return Time::time(); }

}  // namespace boardtest
