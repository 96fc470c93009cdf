// The card catalogue: loading a card at a level, upgrades, ids and directions, copies, and what
// happens with malformed or unreadable definitions.
#include <gtest/gtest.h>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "cards/CardsFixture.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"

using namespace eng;
using Values = std::array<int, 8>;

namespace {

class CatalogueTest : public test::CardsTest {};

struct LoadCase {
  const char* id;
  Rarity rarity;
  int hp;
  Factions faction;
  CardType type;
  Values damages;
  // maxHeal is the lowest base value and keeps its sign, so 0103 has -2. Either one is 0 when the
  // card has no value of that kind.
  int maxDmg, maxHeal;
};

// Follows 0103 through its levels: hit points go 5, 6, 6, 8 from COMMON to LEGENDARY and N goes 3,
// 4, 6, 6, because each level adds its deltas to those of the levels below.
TEST_F(CatalogueTest, LoadsEachEntryAtItsLevel) {
  const LoadCase cases[] = {
      // "hp" 4 is a card of 5; the base values as written.
      {"0103", Rarity::COMMON, 5, Factions::FOLK, CardType::HERO, {0, 3, 0, 1, -2, 0, 0, 0}, 3, -2},
      // EPIC: the "1" deltas and then the "2" deltas; untouched directions stay.
      {"0103", Rarity::EPIC, 6, Factions::FOLK, CardType::HERO, {0, 6, 0, 2, -2, 0, 0, 0}, 3, -2},
      // LEGENDARY adds "3"; the maxima describe the base values only.
      {"0103", Rarity::LEGENDARY, 8, Factions::FOLK, CardType::HERO, {0, 6, 0, 2, -3, 0, 0, 0}, 3, -2},
      // No "faction": the id's second character; with "faction" the key wins.
      {"0400", Rarity::COMMON, 3, Factions::WIZARD, CardType::HERO, {1, 1, 1, 1, 1, 1, 1, 1}, 1, 0},
      {"0401", Rarity::COMMON, 3, Factions::GOBLIN, CardType::HERO, {1, 1, 1, 1, 1, 1, 1, 1}, 1, 0},
      // All heals: maxDmg 0. Two entries with one id: the first counts.
      {"0513", Rarity::COMMON, 1, Factions::UNDEAD, CardType::SPELL, {-1, -2, -1, -3, -1, -2, -1, -1}, 0, -3},
      {"0612", Rarity::COMMON, 1, Factions::KNIGHT, CardType::SPELL, {2, 0, 2, 0, 2, 0, 2, 0}, 2, 0},
      {"0614", Rarity::RARE, 7, Factions::KNIGHT, CardType::BUILDING, {0, 1, 0, 0, 0, -2, 0, 0}, 1, -2},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " at " + ToString(c.rarity));
    // Made as a player card, so the values are compared in the catalogue's orientation, without
    // the turn an enemy card gets.
    Card* card = make(c.id, true, c.rarity);
    EXPECT_EQ(card->hp, c.hp);
    EXPECT_EQ(card->rarity, c.rarity);
    EXPECT_EQ(card->fraction, c.faction);
    EXPECT_EQ(card->cardType, c.type);
    EXPECT_EQ(card->damages, c.damages);
    EXPECT_EQ(card->maxDmg, c.maxDmg);
    EXPECT_EQ(card->maxHeal, c.maxHeal);
    EXPECT_EQ(card->gameObject()->name, std::string("Card ") + c.id);
  }
}

TEST_F(CatalogueTest, UpgradeRaisesOneLevelAndStopsAtLegendary) {
  Card* card = make("0103");
  // The "1" deltas add 1 hit point and 1 to N, so 5 becomes 6 and 3 becomes 4.
  CardLoader::UpgradeCard(card);
  EXPECT_EQ(card->rarity, Rarity::RARE);
  EXPECT_EQ(card->hp, 6);
  EXPECT_EQ(card->damages[1], 4);
  // The view follows: health and numbers.
  EXPECT_EQ(card->healthText->getText(), "6");
  EXPECT_EQ(card->attackIndicatorTexts[1]->getText(), "4");

  // Two more steps lead from RARE over EPIC to LEGENDARY, the last level; the values are kept so
  // that a further call can be shown to add nothing.
  CardLoader::UpgradeCard(card);
  CardLoader::UpgradeCard(card);
  Values atTop = card->damages;
  LogCapture log;
  CardLoader::UpgradeCard(card);
  EXPECT_TRUE(log.contains("Target upgrade is same as curr upgrade level"));
  EXPECT_EQ(card->rarity, Rarity::LEGENDARY);
  EXPECT_EQ(card->damages, atTop);
}

TEST_F(CatalogueTest, UnknownIdWarnsAndLeavesTheCardAsItWas) {
  LogCapture log;
  Card* card = make("0199");
  EXPECT_TRUE(log.contains("0199 not found "));
  EXPECT_EQ(card->hp, 0);
  EXPECT_EQ(card->rarity, Rarity::COMMON);
  // Zero is no faction of the catalogue, whose ids begin at 01, so the field shows that nothing
  // was filled in.
  EXPECT_EQ(static_cast<int>(card->fraction), 0);
  EXPECT_EQ(card->cardType, CardType::HERO);
  EXPECT_EQ(card->damages, Values{});

  // Upgrading an id the catalogue lacks changes nothing and says nothing.
  log.clear();
  CardLoader::UpgradeCard(card);
  EXPECT_EQ(card->rarity, Rarity::COMMON);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(CatalogueTest, InvalidTypeIsLoggedAndTheCardIsUntouched) {
  Card* card = CardLoader::GetEmptyCard();
  // A value that no load would leave behind by chance: if LoadCard wrote to the card before it
  // rejected the type, the 42 would be gone.
  card->hp = 42;
  LogCapture log;
  EXPECT_FALSE(CardLoader::LoadCard("0111", card, Rarity::COMMON));
  EXPECT_TRUE(log.contains("dragon"));
  EXPECT_TRUE(log.contains("Invalid type of card"));
  // The entry exists and only its type is wrong, so the message for an unknown id must not appear
  // as well.
  EXPECT_FALSE(log.containsSubstring("not found"));
  EXPECT_EQ(card->hp, 42);
}

// Both overloads are checked against each other. A bad index gives an empty name and a bad name
// gives -1, so callers have to test for these; names are matched with their case, and "nw" is
// unknown.
TEST_F(CatalogueTest, DirectionsByIndexAndByName) {
  const std::pair<int, const char*> names[] = {{0, "NW"}, {1, "N"}, {2, "NE"}, {3, "E"},
                                               {4, "SE"}, {5, "S"}, {6, "SW"}, {7, "W"}};
  for (auto [i, name] : names) {
    EXPECT_EQ(CardLoader::getDirection(i), name);
    EXPECT_EQ(CardLoader::getDirection(std::string(name)), i);
  }
  EXPECT_EQ(CardLoader::getDirection(8), "");
  EXPECT_EQ(CardLoader::getDirection(-1), "");
  EXPECT_EQ(CardLoader::getDirection(std::string("nw")), -1);
  EXPECT_EQ(CardLoader::getDirection(std::string("")), -1);
}

// The copy keeps id and level but none of the state gained in play. N is 4, the base 3 plus the
// RARE delta of 1.
TEST_F(CatalogueTest, CopyOfAnEnemyCardIsAFreshPlayerCard) {
  Card* enemy = make("0103", false, Rarity::RARE);
  enemy->RecieveDamage(2);
  enemy->canBeHealedByEnemy = true;
  Card* copy = CardLoader::CopyCard(enemy);
  EXPECT_EQ(copy->owner, PlayerIndex::PLAYER);
  EXPECT_EQ(copy->rarity, Rarity::RARE);
  // The pattern is in the player's orientation again; values taken over from the enemy card would
  // stand half a turn round.
  EXPECT_EQ(copy->damages, (Values{0, 4, 0, 1, -2, 0, 0, 0}));
  EXPECT_EQ(copy->damageTaken, 0);
  EXPECT_FALSE(copy->canBeHealedByEnemy);
  EXPECT_NE(copy, enemy);
}

TEST_F(CatalogueTest, CountsIdsAndRandomIds) {
  EXPECT_EQ(CardLoader::GetCardsCount(), 8);
  EXPECT_EQ(CardLoader::GetCardIndex(0), "0103");
  EXPECT_EQ(CardLoader::GetCardIndex(5), "0612");
  // Fifty draws, each of which must be an id that the catalogue can find.
  for (int i = 0; i < 50; ++i) EXPECT_NE(CardLoader::FindDefinition(CardLoader::GetRandomID()), nullptr);
}

TEST_F(CatalogueTest, TheCatalogueLivesAcrossScenesAndIsReadOnce) {
  // Starts without definitions, so the eight entries counted below must have been read by the
  // scene's own catalogue object.
  CardLoader::Reset();
  ASSERT_TRUE(SceneManager::LoadSceneNow("CardCatalogue"));
  EXPECT_EQ(CardLoader::GetCardsCount(), 8);
  GameObject* loader = SceneManager::Find("Catalogue");
  ASSERT_NE(loader, nullptr);
  // Under the persistent root the object outlives the scene that brought it.
  EXPECT_EQ(loader->root(), engine_->persistentRoot());

  // A second catalogue object in a later scene keeps what the first one read.
  CardLoader::LoadDefinitions(R"({"cards": []})", "emptied");
  ASSERT_TRUE(SceneManager::LoadSceneNow("CardCatalogue"));
  EXPECT_EQ(CardLoader::GetCardsCount(), 0);

  // However many scenes with a catalogue object are loaded, one catalogue object lives on.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(SceneManager::LoadSceneNow("CardCatalogue"));
  engine_->Frame(false);
  EXPECT_EQ(engine_->persistentRoot()->GetComponentsInChildren<CardLoader>(true).size(), 1u);
  // The survivor is the first object and not a later replacement, so pointers to it stay good
  // across scenes.
  EXPECT_EQ(SceneManager::Find("Catalogue"), loader);
}

// --- Malformed definitions ------------------------------------------------------------------------

const char* kGoodEntry = R"({"id": "0100", "type": "hero", "hp": 2,
  "damage": {"NW": 0, "N": 1, "NE": 0, "E": 0, "SE": 0, "S": 0, "SW": 0, "W": 0},
  "upgrades": {"1": {}, "2": {}, "3": {}}})";

// Joins ready-made fragments into one entry. The id and hp fragments bring their own trailing
// comma and extra its leading one, so an empty string leaves a key out and the JSON stays well
// formed.
std::string entry(const std::string& id, const std::string& hp, const std::string& damage, const std::string& upgrades,
                  const std::string& extra = "") {
  return "{" + id + R"("type": "hero", )" + hp + R"("damage": )" + damage + R"(, "upgrades": )" + upgrades + extra + "}";
}
const std::string kId = R"("id": "0105", )";
const std::string kHp = R"("hp": 3, )";
// Unlike the two fragments above, this is a bare value without key or comma, as entry() writes
// those itself.
const std::string kDamage = R"({"NW": 0, "N": 1, "NE": 0, "E": 0, "SE": 0, "S": 0, "SW": 0, "W": 0})";
const std::string kUpgrades = R"({"1": {}, "2": {}, "3": {}})";

struct Malformed {
  const char* what;
  std::string entry;
  // Only the part that tells the cases apart; the common beginning of the line and the word
  // "skipped" are checked in the loop.
  const char* reason;  // part of the reported line
};

TEST(CatalogueDefinitions, MalformedEntriesAreReportedAndSkipped) {
  // Held until the test ends. These tests have no fixture, so each one makes its own engine and
  // resets the catalogue itself.
  auto engine = test::headlessEngine();
  const Malformed cases[] = {
      {"missing hp", entry(kId, "", kDamage, kUpgrades), "missing \"hp\""},
      {"hp as text", entry(kId, R"("hp": "3", )", kDamage, kUpgrades), "\"hp\" should be an integer"},
      {"hp not whole", entry(kId, R"("hp": 2.5, )", kDamage, kUpgrades), "\"hp\" should be an integer"},
      {"missing direction", entry(kId, kHp, R"({"NW": 0, "N": 1, "NE": 0, "E": 0, "SE": 0, "S": 0, "W": 0})", kUpgrades),
       "\"damage\" is missing \"SW\""},
      {"direction not a number", entry(kId, kHp, R"({"NW": 0, "N": "x", "NE": 0, "E": 0, "SE": 0, "S": 0, "SW": 0, "W": 0})",
                                       kUpgrades),
       "\"N\" should be an integer"},
      {"unknown direction", entry(kId, kHp, R"({"NW": 0, "N": 1, "NNE": 0, "NE": 0, "E": 0, "SE": 0, "S": 0, "SW": 0, "W": 0})",
                                  kUpgrades),
       "\"NNE\", which is not a direction"},
      {"missing damage", "{" + kId + R"("type": "hero", "hp": 3, "upgrades": )" + kUpgrades + "}", "missing \"damage\""},
      {"missing type", "{" + kId + R"("hp": 3, "damage": )" + kDamage + R"(, "upgrades": )" + kUpgrades + "}",
       "missing \"type\""},
      {"missing upgrade level", entry(kId, kHp, kDamage, R"({"1": {}, "3": {}})"), "missing level \"2\""},
      {"missing upgrades", "{" + kId + R"("type": "hero", "hp": 3, "damage": )" + kDamage + "}", "missing \"upgrades\""},
      {"upgrade delta not whole", entry(kId, kHp, kDamage, R"({"1": {"damage": {"N": 1.5}}, "2": {}, "3": {}})"),
       "\"upgrades\" \"1\" \"damage\" \"N\" should be an integer"},
      {"upgrade hp as text", entry(kId, kHp, kDamage, R"({"1": {}, "2": {"hp": "1"}, "3": {}})"),
       "\"upgrades\" \"2\" \"hp\" should be an integer"},
      {"faction out of range", entry(kId, kHp, kDamage, kUpgrades, R"(, "faction": 9)"), "\"faction\" is 9"},
      {"card number out of range", entry(R"("id": "0199", )", kHp, kDamage, kUpgrades), "not a card id"},
      // Values near the integer limits would overflow once upgraded or summed on the board.
      {"hp at the integer limit", entry(kId, R"("hp": 2147483647, )", kDamage, kUpgrades),
       "\"hp\" is 2147483647, outside 0..99"},
      {"negative hp", entry(kId, R"("hp": -1, )", kDamage, kUpgrades), "\"hp\" is -1, outside 0..99"},
      {"damage at the integer limit",
       entry(kId, kHp, R"({"NW": 0, "N": 2147483647, "NE": 0, "E": 0, "SE": 0, "S": 0, "SW": 0, "W": 0})", kUpgrades),
       "\"damage\" \"N\" is 2147483647, outside -99..99"},
      {"heal at the integer limit",
       entry(kId, kHp, R"({"NW": 0, "N": 1, "NE": 0, "E": 0, "SE": 0, "S": -2147483648, "SW": 0, "W": 0})", kUpgrades),
       "\"S\" is -2147483648, outside -99..99"},
      {"upgrade damage too large", entry(kId, kHp, kDamage, R"({"1": {"damage": {"E": 100}}, "2": {}, "3": {}})"),
       "\"upgrades\" \"1\" \"damage\" \"E\" is 100, outside -99..99"},
      {"upgrade hp too large", entry(kId, kHp, kDamage, R"({"1": {}, "2": {}, "3": {"hp": 2147483647}})"),
       "\"upgrades\" \"3\" \"hp\" is 2147483647, outside -99..99"},
  };
  for (const Malformed& m : cases) {
    SCOPED_TRACE(m.what);
    // Without the reset, entries or messages of the previous case could hide a failure in this
    // one.
    CardLoader::Reset();
    LogCapture log;
    // The bad entry stands between two good ones, so its index is 1 and the third entry shows that
    // reading goes on after it.
    std::string text = std::string(R"({"cards": [)") + kGoodEntry + ", " + m.entry + ", " + kGoodEntry + "]}";
    // A bad entry doesn't make the load fail; the result stays true as long as the document itself
    // can be read.
    EXPECT_TRUE(CardLoader::LoadDefinitions(text, "Data/test"));
    // The two good entries stay (one id twice); the bad one is named by index and id.
    EXPECT_EQ(CardLoader::GetCardsCount(), 2);
    // Exactly one error for each bad entry. It is fatal because the next line takes the last log
    // line, which must exist.
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    const std::string& line = log.lines().back().text;
    EXPECT_NE(line.find("card definitions \"Data/test\": entry 1"), std::string::npos) << line;
    EXPECT_NE(line.find(m.reason), std::string::npos) << line;
    EXPECT_NE(line.find("skipped"), std::string::npos) << line;
  }
  // An entry whose id is not a text is named by its index alone.
  CardLoader::Reset();
  LogCapture log;
  CardLoader::LoadDefinitions(std::string(R"({"cards": [{"id": 105, "hp": 1}, )") + kGoodEntry + "]}", "Data/test");
  EXPECT_TRUE(log.containsSubstring("entry 0 skipped: \"id\" should be a text"));
  // Skipped entries leave no gap: the good entry was second in the document and is now at index 0.
  EXPECT_EQ(CardLoader::GetCardIndex(0), "0100");
}

TEST(CatalogueDefinitions, UnreadableDefinitionsAreAFatalMessageNotACrash) {
  auto engine = test::headlessEngine();
  // Three ways to have no usable list: text that breaks off, a document that is not an object, and
  // a "cards" key that holds something else.
  const std::pair<std::string, const char*> cases[] = {
      {"{\"cards\": [", "card definitions \"Data/test\" could not be read: line 1"},
      {"[1, 2, 3]", "card definitions \"Data/test\" could not be read: the document has no \"cards\" list"},
      {"{\"cards\": {}}", "card definitions \"Data/test\" could not be read: the document has no \"cards\" list"},
  };
  for (auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    CardLoader::Reset();
    LogCapture log;
    // Here the whole load fails, unlike a single bad entry, which is skipped while the load still
    // succeeds.
    EXPECT_FALSE(CardLoader::LoadDefinitions(text, "Data/test"));
    // Searched as a part of the line, because the first message continues with the parser's own
    // details.
    EXPECT_TRUE(log.containsSubstring(message));
    EXPECT_EQ(CardLoader::GetCardsCount(), 0);
  }
  CardLoader::Reset();
  LogCapture log;
  EXPECT_FALSE(CardLoader::LoadDefinitionsResource("Data/no_such_cards"));
  EXPECT_TRUE(log.contains("card definitions \"Data/no_such_cards\" could not be read: no such text resource"));
  // The game carries on with an empty catalogue: cards made now are blank.
  EXPECT_EQ(CardLoader::GetRandomID(), "0000");
  Card* card = CardLoader::GetEmptyCard();
  ASSERT_NE(card, nullptr);
  // Init must cope with an id that isn't found and leave the card blank, with 0 hit points.
  card->Init(CardLoader::GetRandomID(), true, Rarity::COMMON);
  EXPECT_EQ(card->hp, 0);
}

}  // namespace
