// The profile: defaults of a new player, the owned-card list, and the saved keys it writes.
#include <gtest/gtest.h>

#include <climits>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/PlayerData.h"
#include "support/HeadlessEngine.h"

using namespace eng;

namespace {

// Builds PlayerData objects from values placed in PrefsStore, changes them, and checks both the
// object and the stored text, often by building a second object as the next start would.
// PrefsStore is shared by the objects and the test, so a value must be stored before the object
// that should read it is constructed. Constructing with true loads the whole collection, with
// false just the twelve deck places. The later tests cover limits on saved numbers, the shop
// period and the saved form of times.
class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = test::headlessEngine();
    // The definitions must be loaded before a test builds a PlayerData, because card entries are
    // checked against the known cards. A fatal failure here skips the test body.
    ASSERT_TRUE(CardLoader::LoadDefinitionsResource("Data/cards"));
  }
  std::unique_ptr<Engine> engine_;
};

// Turns the cards back into their stored form, four characters of id and one digit of rarity, so a
// whole collection can be compared at once. Card 0412 at RARE gives 04121.
std::vector<std::string> entries(const PlayerData& p) {
  std::vector<std::string> out;
  for (auto& c : p.ownedCards) out.push_back(PlayerData::Entry(*c));
  return out;
}

TEST_F(PlayerDataTest, ANewPlayerGetsTheDefaultsAndTheStartingCollection) {
  PlayerData p(true);
  EXPECT_FALSE(p.name.empty());
  EXPECT_EQ(p.gold, 500);
  EXPECT_EQ(p.stars, 0);
  EXPECT_EQ(p.skillDifference, 0);
  ASSERT_EQ(p.ownedCards.size(), 22u);
  ASSERT_EQ(p.activeDeckCards.size(), 12u);
  // The deck shares its card objects with the first twelve owned cards. The pointers are compared,
  // so equal copies would not pass.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(p.activeDeckCards[i].get(), p.ownedCards[i].get());
  EXPECT_EQ(entries(p).front(), "06100");
  EXPECT_EQ(entries(p).back(), "01120");
  // The shop period of a new player counts as ended.
  EXPECT_TRUE(p.ShopResetTimePassed());
  // A match loads only the deck.
  PlayerData match(false);
  EXPECT_EQ(match.ownedCards.size(), 12u);
}

TEST_F(PlayerDataTest, TheOwnedCardListLoadsEmptyDeckPlacesAndStopsAtAnEmptyEntry) {
  std::string deck = "00000,";
  // Eleven entries after the empty place make twelve, and the last comma leaves an empty
  // thirteenth where loading stops. The empty place still counts, so the EPIC card stays at index
  // 1.
  for (int i = 0; i < 11; ++i) deck += "06102,";
  PrefsStore::SetString("ownedCards", deck);  // written by the collection with no spare cards
  PlayerData p(true);
  ASSERT_EQ(p.ownedCards.size(), 12u);
  EXPECT_EQ(p.ownedCards[0]->GetId(), Card::EMPTY_ID);
  EXPECT_EQ(p.ownedCards[1]->GetLevel(), Rarity::EPIC);
}

TEST_F(PlayerDataTest, EntriesTheGameNeverWritesAreSkippedWithAWarningAndLeaveTheirDeckPlaceEmpty) {
  LogCapture log;
  // An unknown card, a rarity beyond LEGENDARY and a short entry in the deck; two more among the
  // spare cards.
  std::string list = "06100,09990,06107,0610";
  // Fills places 4 to 11, so the entries added after this loop are spare cards. A bad entry in the
  // deck becomes 00000 to hold its place, while a bad spare is dropped, which leaves 12 + 2 cards.
  for (int i = 4; i < 12; ++i) list += ",01110";
  list += ",06040,0604x,99999,06120";
  PrefsStore::SetString("ownedCards", list);
  PlayerData p(true);
  std::vector<std::string> expected{"06100", "00000", "00000", "00000"};
  for (int i = 4; i < 12; ++i) expected.push_back("01110");
  expected.insert(expected.end(), {"06040", "06120"});
  EXPECT_EQ(entries(p), expected) << "no spare card moves up into the deck";
  EXPECT_EQ(p.activeDeckCards[1]->GetId(), Card::EMPTY_ID);
  // Five entries are refused: 09990, 06107 and 0610 in the deck, 0604x and 99999 among the spares.
  // The count is taken before the second load below, which reads the same bad list while the log
  // is still being captured.
  int warned = 0;
  for (auto& l : log.lines()) warned += l.text.find("is not a card the game knows") != std::string::npos;
  EXPECT_EQ(warned, 5);
  // A match reads the same deck.
  PlayerData match(false);
  EXPECT_EQ(match.ownedCards.size(), 12u);
  EXPECT_EQ(match.ownedCards[2]->GetId(), Card::EMPTY_ID);
}

TEST_F(PlayerDataTest, ChangesAreSavedAtOnce) {
  PlayerData p(true);
  p.AddGold(-120);
  p.AddStars(3);
  p.ChangeName("Ada");
  // The new player starts with 500 gold, so spending 120 leaves 380. The store is read with no
  // save call in between, because each change writes its own key.
  EXPECT_EQ(PrefsStore::GetInt("gold", 0), 380);
  EXPECT_EQ(PrefsStore::GetInt("stars", 0), 3);
  EXPECT_EQ(PrefsStore::GetString("name", ""), "Ada");
  PlayerData again(true);
  EXPECT_EQ(again.gold, 380);
  EXPECT_EQ(again.name, "Ada");
}

TEST_F(PlayerDataTest, AddingACardAppendsItsEntryAndTheEmptyCardChangesNothing) {
  PrefsStore::SetString("ownedCards", "06100,01110");
  PlayerData p(true);
  Card* card = CardLoader::GetEmptyCard();
  card->Init("0412", true, Rarity::RARE);
  p.AddOwnedCard(card);
  EXPECT_EQ(PrefsStore::GetString("ownedCards", ""), "06100,01110,04121");
  Card* empty = CardLoader::GetEmptyCard();
  empty->Init(Card::EMPTY_ID, true, Rarity::COMMON);
  p.AddOwnedCard(empty);
  EXPECT_EQ(PrefsStore::GetString("ownedCards", ""), "06100,01110,04121");
  EXPECT_EQ(p.ownedCards.size(), 3u);
}

TEST_F(PlayerDataTest, AnAddedCardIsNeverLostBehindAnEmptyEntry) {
  std::string deckOnly;
  for (int i = 0; i < 12; ++i) deckOnly += "06100,";  // the collection's save with no spare cards
  // Loading stops at an empty entry, so simply adding a comma and the card after a trailing comma
  // would hide the new card from the next load. In the last row the two bad entries keep their
  // deck places as 00000, and the added card comes fifth.
  struct Case {
    const char* name;
    std::string stored;
    std::vector<std::string> expected;  // what the next load holds
  } cases[] = {
      {"deck only, trailing comma", deckOnly, {}},
      {"empty list", "", {"04120"}},
      {"unreadable entries dropped", "06100,0000x,99999,06100", {"06100", "00000", "00000", "06100", "04120"}},
  };
  for (auto& c : cases) {
    PrefsStore::SetString("ownedCards", c.stored);
    PlayerData p(true);
    Card* card = CardLoader::GetEmptyCard();
    card->Init("0412", true, Rarity::COMMON);
    p.AddOwnedCard(card);
    const std::string saved = PrefsStore::GetString("ownedCards", "");
    EXPECT_EQ(saved.find(",,"), std::string::npos) << c.name << ": " << saved;
    EXPECT_NE(saved.front(), ',') << c.name;
    PlayerData again(true);
    std::vector<std::string> expected = c.expected;
    // An empty expectation stands for the full deck of twelve plus the added card, which is too
    // long to write in the table.
    if (expected.empty()) {
      expected.assign(12, "06100");
      expected.push_back("04120");
    }
    EXPECT_EQ(entries(again), expected) << c.name << ": " << saved;
  }
}

TEST_F(PlayerDataTest, AddingACardBeforeAnyListIsStoredKeepsTheStartingCollection) {
  PlayerData p(true);
  Card* card = CardLoader::GetEmptyCard();
  card->Init("0412", true, Rarity::COMMON);
  p.AddOwnedCard(card);
  PlayerData again(true);
  // With no list stored the player holds the 22 starting cards, and adding one must store all 23.
  // Storing the new entry alone would make the next load see a collection of one card.
  EXPECT_EQ(again.ownedCards.size(), 23u);
  EXPECT_EQ(entries(again).back(), "04120");
}

TEST_F(PlayerDataTest, SkillDifferenceMovesByThreeUpAndTwoDownAndNeverGoesNegative) {
  struct Case {
    int from;
    bool won;
    int to;
  } cases[] = {{0, false, 1}, {1, false, 1}, {2, false, 0}, {0, true, 3}, {5, false, 3}};
  for (auto c : cases) {
    PrefsStore::SetInt("skillDiff", c.from);
    PlayerData p(false);
    p.ChangeSkillDifference(c.won);
    EXPECT_EQ(p.skillDifference, c.to) << c.from << (c.won ? " won" : " lost");
    // The fallback -9 matches no expected result, so a key that was never written fails here.
    EXPECT_EQ(PrefsStore::GetInt("skillDiff", -9), c.to);
  }
}

// Values the game never writes - hand-typed, or from a damaged save - are brought into range on
// load with a warning, and sums stop at the limit instead of wrapping around.
TEST_F(PlayerDataTest, SavedValuesOutOfRangeAreBroughtIntoRangeAndSumsStopAtTheLimit) {
  struct Case {
    const char* key;
    int saved;
    // A pointer to member lets one loop check three different fields of PlayerData.
    int PlayerData::*field;
    int loaded;
  };
  const Case cases[] = {
      {"gold", INT_MAX, &PlayerData::gold, PlayerData::MAX_GOLD},
      {"gold", -40, &PlayerData::gold, 0},
      {"stars", INT_MAX, &PlayerData::stars, PlayerData::MAX_STARS},
      {"stars", INT_MIN, &PlayerData::stars, 0},
      {"skillDiff", INT_MAX, &PlayerData::skillDifference, PlayerData::MAX_SKILL_DIFFERENCE},
      {"skillDiff", -7, &PlayerData::skillDifference, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.saved));
    // Clears the previous row's value, so that the one key under test is the only one out of
    // range.
    PrefsStore::DeleteAll();
    PrefsStore::SetInt(c.key, c.saved);
    LogCapture log;
    PlayerData p(false);
    EXPECT_EQ(p.*c.field, c.loaded);
    // The warning must name the key and the value as it was saved, not the corrected one.
    EXPECT_TRUE(log.containsSubstring("Saved \"" + std::string(c.key) + "\" is " + std::to_string(c.saved)));
  }
  PrefsStore::DeleteAll();
  PrefsStore::SetInt("gold", PlayerData::MAX_GOLD - 10);
  PrefsStore::SetInt("stars", PlayerData::MAX_STARS);
  PrefsStore::SetInt("skillDiff", PlayerData::MAX_SKILL_DIFFERENCE);
  PlayerData p(false);
  // Gold starts 10 below the limit, so adding 2500 must stop at the limit. Stars and skill
  // difference already stand on theirs.
  p.AddGold(2500);
  p.AddStars(3);
  p.ChangeSkillDifference(true);
  EXPECT_EQ(p.gold, PlayerData::MAX_GOLD);
  EXPECT_EQ(PrefsStore::GetInt("gold"), PlayerData::MAX_GOLD);
  EXPECT_EQ(PrefsStore::GetInt("stars"), PlayerData::MAX_STARS);
  EXPECT_EQ(PrefsStore::GetInt("skillDiff"), PlayerData::MAX_SKILL_DIFFERENCE);
  p.AddGold(INT_MIN);  // a price far beyond any: no wrap-around either
  // Sums are bounded below at minus the limit, unlike loading, which raises a negative amount to
  // 0.
  EXPECT_EQ(p.gold, -PlayerData::MAX_GOLD);
}

TEST_F(PlayerDataTest, ShopTimesAndClaims) {
  PlayerData p(false);
  std::time_t now = std::time(nullptr);
  PrefsStore::SetString("resetTime", PlayerData::FormatTime(now));
  // A reset time equal to the present already counts as passed.
  EXPECT_TRUE(p.ShopResetTimePassed());
  p.setShopResetTime(28800);
  EXPECT_FALSE(p.ShopResetTimePassed());
  // The period is given in seconds, here eight hours. The tolerance of 2 allows for the clock
  // moving on between the calls.
  EXPECT_NEAR(static_cast<double>(p.GetResetTime() - now), 28800, 2);

  LogCapture log;
  // The text has the right shape but names a day that does not exist. The period then counts as
  // not passed, and an object built from it takes about the present as its reward time.
  PrefsStore::SetString("resetTime", "31.02.2026 10:00:00");
  EXPECT_FALSE(p.ShopResetTimePassed());
  EXPECT_TRUE(log.contains("31.02.2026 10:00:00 is bad format"));
  PlayerData bad(false);
  EXPECT_NEAR(static_cast<double>(bad.newRewardTime - std::time(nullptr)), 0, 2);

  // Reading accepts both true and True, while writing uses the capital form.
  PrefsStore::SetString("shopClaims", "true,False,True");
  auto claims = p.GetClaimedShopSlots();
  EXPECT_TRUE(claims[0]);
  EXPECT_FALSE(claims[1]);
  EXPECT_TRUE(claims[2]);
  p.SetClaimedShopsSlots({false, true, false});
  EXPECT_EQ(PrefsStore::GetString("shopClaims", ""), "False,True,False");
}

TEST(PlayerDataTime, TheSavedFormIsDayMonthYearAndTwentyFourHourTime) {
  std::tm tm{};
  tm.tm_mday = 5;
  // Months count from 0 and years from 1900 in this struct, so this is January 2027. The -1 for
  // daylight saving lets mktime work out which applies on that date in the local zone.
  tm.tm_mon = 0;
  tm.tm_year = 2027 - 1900;
  tm.tm_hour = 17;
  tm.tm_min = 4;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  EXPECT_EQ(PlayerData::FormatTime(t), "05.01.2027 17:04:09");
  EXPECT_EQ(PlayerData::ParseTime("05.01.2027 17:04:09"), t);
  // Parsing is strict: one-digit days and months, a month 13 and missing seconds give no value
  // instead of a guess.
  for (std::string bad : {"", "5.1.2027 17:04:09", "05.13.2027 17:04:09", "05.01.2027 17:04", "garbage"})
    EXPECT_FALSE(PlayerData::ParseTime(bad).has_value()) << bad;
}

}  // namespace
