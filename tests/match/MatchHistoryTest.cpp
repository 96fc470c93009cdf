// The match history: a settled match leaves its entry (date, arena, deck faction, opponent stars,
// result, score, gold and stars won) with the payment, the list keeps the last fifty, an entry that
// does not read is left out, and the win rates per deck faction and per arena count them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "match/GameUIManager.h"
#include "match/MatchHistory.h"
#include "match/MatchTestSupport.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/PlayerData.h"

using namespace eng;
using namespace matchtest;

namespace {

MatchHistory::Entry entry(int faction, int arena, MatchHistory::Result result) {
  MatchHistory::Entry e;
  e.date = "01.02.2025 10:11:12";
  e.faction = faction;
  e.arena = arena;
  e.result = result;
  return e;
}

class MatchHistorySettlement : public MatchFixture {};

TEST_F(MatchHistorySettlement, AWonAndAGivenUpMatchAreKeptWithWhatTheyPaid) {
  savePlayedProfile(1000, 10, 0, 2);
  ASSERT_TRUE(startMatch(PlayerIndex::PLAYER));
  fillBoard({0, 1, 2, 3, 4});
  gm->uiManager->UpdateDeckNum();
  gm->board->destroyedCards = 3;
  engine->RunSeconds(0.1);
  gm->GameOver(false);
  ASSERT_TRUE(gm->settled());

  std::vector<MatchHistory::Entry> list = MatchHistory::Load();
  ASSERT_EQ(list.size(), 1u);
  const MatchHistory::Entry& won = list[0];
  EXPECT_EQ(won.result, MatchHistory::Result::WON);
  EXPECT_EQ(won.arena, 2);
  EXPECT_EQ(won.faction, static_cast<int>(gm->playerDeck->activeBonus));
  EXPECT_EQ(won.opponentStars, gm->enemyStars());
  EXPECT_EQ(won.playerScore, 5);
  EXPECT_EQ(won.enemyScore, 4);
  // Arena 2 pays 500 for the victory and 15 a kill; a one-point margin gives one star.
  EXPECT_EQ(won.gold, 500 + 3 * 15);
  EXPECT_EQ(won.gold, PrefsStore::GetInt("gold", 0) - 1000);
  EXPECT_EQ(won.stars, 1);
  EXPECT_FALSE(won.firstMatch);
  EXPECT_TRUE(PlayerData::ParseTime(won.date).has_value()) << won.date;

  // Given up while leading: a defeat paid for its kills only.
  ASSERT_TRUE(startMatch(PlayerIndex::PLAYER, 40));
  gm->board->destroyedCards = 1;
  engine->RunSeconds(1);  // the interstitial loads meanwhile
  gm->uiManager->LoadMenu();
  // The second match end of the device shows the interstitial first.
  ASSERT_TRUE(closeInterstitial());
  list = MatchHistory::Load();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].result, MatchHistory::Result::LEFT);
  EXPECT_EQ(list[1].gold, 15);
  EXPECT_EQ(list[1].stars, 0);
}

TEST_F(MatchHistorySettlement, TheFirstMatchIsKeptAsSuchOnArenaOneWithItsMixedDeck) {
  ASSERT_TRUE(startFirstMatch());
  fillBoard({0, 3, 5, 6, 7});
  gm->GameOver(false);
  std::vector<MatchHistory::Entry> list = MatchHistory::Load();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].firstMatch);
  EXPECT_EQ(list[0].arena, 0);
  EXPECT_EQ(list[0].faction, 0);
}

TEST(MatchHistory, KeepsTheLastFiftyAndLeavesOutAnEntryThatDoesNotRead) {
  for (int i = 0; i < 55; ++i) {
    MatchHistory::Entry e = entry(1, 0, MatchHistory::Result::WON);
    e.gold = i;
    MatchHistory::Add(e);
  }
  std::vector<MatchHistory::Entry> list = MatchHistory::Load();
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front().gold, 5);
  EXPECT_EQ(list.back().gold, 54);

  // Hand-changed entries (an arena that does not exist, a path for a replay, a text where a yes or
  // no belongs) among good ones.
  nlohmann::json j = nlohmann::json::parse(PrefsStore::GetString(MatchHistory::KEY));
  j[0]["arena"] = 12;
  j[1]["replay"] = "../../prefs.db";
  j[2] = "nonsense";
  j[4]["firstMatch"] = "yes";
  PrefsStore::SetString(MatchHistory::KEY, j.dump());
  LogCapture log;
  list = MatchHistory::Load();
  EXPECT_EQ(list.size(), 47u);
  EXPECT_TRUE(list[0].replay.empty());
  EXPECT_TRUE(log.containsSubstring("does not read"));

  // An entry nested a million levels deep is left out like any other (not written into the log).
  std::string good = nlohmann::json::parse(PrefsStore::GetString(MatchHistory::KEY))[3].dump();
  PrefsStore::SetString(MatchHistory::KEY,
                        "[" + good + "," + std::string(1000000, '[') + std::string(1000000, ']') + "]");
  EXPECT_EQ(MatchHistory::Load().size(), 1u);

  PrefsStore::SetString(MatchHistory::KEY, "{broken");
  EXPECT_TRUE(MatchHistory::Load().empty());
}

TEST(MatchHistory, EachSettlementAddsToTheListTheStoreHoldsThen) {
  auto add = [](int gold, const std::string& replay = "") {
    MatchHistory::Entry e = entry(2, 3, MatchHistory::Result::LOST);
    e.gold = gold;
    e.replay = replay;
    MatchHistory::Add(e);
  };
  for (int gold = 0; gold < 3; ++gold) add(gold);
  // Changed behind its back (a backup taken up, a hand edit): only the middle entry is left.
  nlohmann::json j = nlohmann::json::parse(PrefsStore::GetString(MatchHistory::KEY));
  PrefsStore::SetString(MatchHistory::KEY, nlohmann::json::array({j[1]}).dump());
  add(10);
  std::vector<MatchHistory::Entry> list = MatchHistory::Load();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].gold, 1);
  EXPECT_EQ(list[1].gold, 10);

  // An entry that does not read back as written (a path for a replay) is read back at the next
  // settlement, as any other stored list is: kept without its replay.
  add(20, "../prefs.db");
  add(30);
  list = MatchHistory::Load();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[2].gold, 20);
  EXPECT_TRUE(list[2].replay.empty());
  EXPECT_EQ(PrefsStore::GetString(MatchHistory::KEY).find("prefs.db"), std::string::npos);
  EXPECT_EQ(list[3].gold, 30);

  // Cleared (a new profile): the next settlement starts a new list.
  PrefsStore::DeleteAll();
  add(40);
  list = MatchHistory::Load();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].gold, 40);
}

TEST(MatchHistory, WinRatesCountEachDeckFactionAndArena) {
  using R = MatchHistory::Result;
  std::vector<MatchHistory::Entry> list = {entry(4, 0, R::WON),  entry(4, 0, R::LOST), entry(4, 3, R::WON),
                                           entry(0, 3, R::LEFT), entry(2, 3, R::WON),  entry(4, 9, R::WON)};
  auto factions = MatchHistory::ByFaction(list);
  EXPECT_EQ(factions[4].played, 4);
  EXPECT_EQ(factions[4].won, 3);
  EXPECT_DOUBLE_EQ(factions[4].rate(), 0.75);
  EXPECT_EQ(factions[0].played, 1);
  EXPECT_DOUBLE_EQ(factions[0].rate(), 0.0);
  EXPECT_EQ(factions[1].played, 0);
  EXPECT_DOUBLE_EQ(factions[1].rate(), 0.0);
  auto arenas = MatchHistory::ByArena(list);
  EXPECT_EQ(arenas[3].played, 3);
  EXPECT_EQ(arenas[3].won, 2);
  EXPECT_EQ(arenas[9].won, 1);
  EXPECT_EQ(arenas[5].played, 0);
}

}  // namespace
