// The match record: simulated matches written by the real program (every line well formed, each
// match whole, placements chaining, the matches unchanged by recording) and a recorded scripted
// first match held against the script's tiles, cards and fixed decks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "cards/Card.h"
#include "cards/CardSlot.h"
#include "match/ComputerPlayer.h"
#include "match/GameManager.h"
#include "match/GameplayTutorial.h"
#include "match/MatchRecorder.h"
#include "match/MatchTestSupport.h"
#include "platform/AdService.h"
#include "platform/GameObject.h"
#include "platform/PrefsStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "support/HeadlessEngine.h"
#include "support/TestOutput.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace eng;

namespace {

// Runs the program with each argument list at the same time; returns what each printed on stdout
// and its exit code.
struct ProgramRun {
  int code = -1;
  std::string out;
};
std::vector<ProgramRun> runPrograms(const std::vector<std::string>& argLists) {
  fs::path dir = fs::temp_directory_path() / ("ninefold_record_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cmd;
  for (size_t i = 0; i < argLists.size(); ++i) {
    std::string n = std::to_string(i);
    cmd += "(" + std::string(NINEFOLD_GAME_EXE) + " " + argLists[i] + " > " + (dir / ("out" + n)).string() +
           " 2>/dev/null; echo $? > " + (dir / ("rc" + n)).string() + ") & ";
  }
  cmd += "wait";
  std::system(cmd.c_str());
  std::vector<ProgramRun> runs(argLists.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    std::string n = std::to_string(i);
    std::ifstream out(dir / ("out" + n));
    runs[i].out.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    std::ifstream rc(dir / ("rc" + n));
    rc >> runs[i].code;
  }
  fs::remove_all(dir);
  return runs;
}

// Every line of the file, parsed; a line that does not parse fails the test with its number.
std::vector<json> readRecord(const fs::path& file) {
  std::vector<json> events;
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      ADD_FAILURE() << "line " << number << " is not a JSON object: " << line.substr(0, 200);
      continue;
    }
    events.push_back(std::move(j));
  }
  return events;
}

std::set<std::string> keysOf(const json& j) {
  std::set<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.insert(it.key());
  return keys;
}

const std::map<std::string, std::set<std::string>> EVENT_FIELDS = {
    {"match_start",
     {"event", "match", "seed", "arena", "layout", "playerBonus", "enemyBonus", "enemyStars", "first", "tutorial"}},
    {"placement",
     {"event", "match", "turn", "side", "tile", "card", "hand", "handIndex", "before", "after", "destroyed",
      "destroyedCards", "deckSizes"}},
    {"turn_start", {"event", "match", "side", "plagueHealed"}},
    {"match_end",
     {"event", "match", "winner", "leftMatch", "playerScore", "enemyScore", "stars", "kills", "goldBefore", "goldAfter",
      "starsBefore", "starsAfter", "skillDiffBefore", "skillDiffAfter", "adShown"}},
};
const std::set<std::string> CARD_FIELDS = {"id",      "rarity", "owner",       "type",
                                           "faction", "hp",     "damageTaken", "damages",
                                           "canAttackFriendly", "canBeHealedByEnemy", "healAllowed"};
const std::set<std::string> MOD_TYPES = {"NONE", "HEALTH", "SCORE", "BLOCKED"};

void checkMod(const json& m, const std::string& where) {
  ASSERT_TRUE(m.is_object()) << where;
  EXPECT_EQ(keysOf(m), (std::set<std::string>{"type", "amount"})) << where;
  EXPECT_TRUE(MOD_TYPES.count(m.value("type", ""))) << where << ": " << m.dump();
  EXPECT_TRUE(m["amount"].is_number_integer()) << where;
}

void checkCard(const json& c, const std::string& where) {
  if (c.is_null()) return;
  ASSERT_TRUE(c.is_object()) << where;
  EXPECT_EQ(keysOf(c), CARD_FIELDS) << where;
  EXPECT_EQ(c["id"].get<std::string>().size(), 4u) << where;
  EXPECT_TRUE(c["owner"] == "PLAYER" || c["owner"] == "ENEMY") << where;
  EXPECT_TRUE(c["type"] == "HERO" || c["type"] == "SPELL" || c["type"] == "BUILDING") << where;
  EXPECT_GE(c["faction"].get<int>(), 1) << where;
  EXPECT_LE(c["faction"].get<int>(), 6) << where;
  EXPECT_GE(c["rarity"].get<int>(), 0) << where;
  EXPECT_LE(c["rarity"].get<int>(), 3) << where;
  EXPECT_TRUE(c["damages"].is_array() && c["damages"].size() == 8) << where;
}

void checkBoard(const json& b, const std::string& where) {
  ASSERT_TRUE(b.is_array() && b.size() == 9) << where;
  for (size_t i = 0; i < b.size(); ++i) {
    std::string w = where + " tile " + std::to_string(i);
    ASSERT_TRUE(b[i].is_object()) << w;
    EXPECT_EQ(keysOf(b[i]), (std::set<std::string>{"owner", "mod", "card"})) << w;
    int owner = b[i]["owner"].get<int>();
    EXPECT_TRUE(owner >= -1 && owner <= 1) << w;
    // A tile has an owner exactly when it holds a card.
    EXPECT_EQ(owner == -1, b[i]["card"].is_null()) << w;
    checkMod(b[i]["mod"], w);
    checkCard(b[i]["card"], w);
  }
}

// Checks every event's fields and shapes.
void checkShapes(const std::vector<json>& events) {
  for (size_t n = 0; n < events.size(); ++n) {
    const json& e = events[n];
    std::string where = "line " + std::to_string(n + 1);
    std::string kind = e.value("event", "");
    auto fields = EVENT_FIELDS.find(kind);
    ASSERT_NE(fields, EVENT_FIELDS.end()) << where << ": unknown event " << kind;
    EXPECT_EQ(keysOf(e), fields->second) << where;
    if (kind == "match_start") {
      ASSERT_TRUE(e["layout"].is_array() && e["layout"].size() == 9) << where;
      for (const json& m : e["layout"]) checkMod(m, where + " layout");
      EXPECT_TRUE(e["first"] == "PLAYER" || e["first"] == "ENEMY") << where;
    } else if (kind == "placement") {
      checkCard(e["card"], where + " card");
      EXPECT_FALSE(e["card"].is_null()) << where;
      ASSERT_TRUE(e["hand"].is_array() && e["hand"].size() == 3) << where;
      for (const json& c : e["hand"]) checkCard(c, where + " hand");
      checkBoard(e["before"], where + " before");
      checkBoard(e["after"], where + " after");
      int tile = e["tile"].get<int>();
      ASSERT_TRUE(tile >= 0 && tile < 9) << where;
      // The card goes to a free tile; a card from the hand is the one at handIndex.
      EXPECT_TRUE(e["before"][tile]["card"].is_null()) << where;
      int h = e["handIndex"].get<int>();
      EXPECT_TRUE(h >= -1 && h < 3) << where;
      if (h >= 0) {
        EXPECT_EQ(e["hand"][h], e["card"]) << where;
      }
      EXPECT_EQ(e["card"]["owner"], e["side"]) << where;
      for (const json& d : e["destroyed"]) EXPECT_TRUE(d.get<int>() >= 0 && d.get<int>() < 9) << where;
      EXPECT_EQ(keysOf(e["deckSizes"]), (std::set<std::string>{"PLAYER", "ENEMY"})) << where;
    }
  }
}

// The events of each match in file order, by match number.
std::map<int, std::vector<json>> byMatch(const std::vector<json>& events) {
  std::map<int, std::vector<json>> matches;
  for (const json& e : events) matches[e["match"].get<int>()].push_back(e);
  return matches;
}

// Each placement's "after", with the plague heals of the turn starts after it, is the next
// placement's "before". Tile modifiers are left out when the match changes them between turns
// (the scripted first match opens one tile per turn).
void checkChain(int match, const std::vector<json>& events, bool compareModifiers) {
  auto strip = [&](json board) {
    if (!compareModifiers)
      for (json& t : board) t.erase("mod");
    return board;
  };
  json expected;
  int lastTurn = 0;
  int lastDestroyed = 0;
  for (const json& e : events) {
    if (e["event"] == "placement") {
      if (!expected.is_null()) {
        EXPECT_EQ(strip(e["before"]), expected) << "match " << match << ": the board before turn " << e["turn"]
                                                << " is not the board after turn " << lastTurn;
      }
      EXPECT_GT(e["turn"].get<int>(), lastTurn) << "match " << match;
      EXPECT_GE(e["destroyedCards"].get<int>(), lastDestroyed) << "match " << match;
      lastTurn = e["turn"].get<int>();
      lastDestroyed = e["destroyedCards"].get<int>();
      expected = strip(e["after"]);
    } else if (e["event"] == "turn_start" && !expected.is_null()) {
      for (const json& i : e["plagueHealed"]) {
        json& card = expected[i.get<int>()]["card"];
        ASSERT_FALSE(card.is_null()) << "match " << match << ": a plague heal on an empty tile " << i;
        EXPECT_EQ(card["owner"], e["side"] == "ENEMY" ? "PLAYER" : "ENEMY")
            << "match " << match << ": the plague heals the side whose turn has just ended";
        card["damageTaken"] = card["damageTaken"].get<int>() - 1;
      }
    }
  }
}

// One start first, one end last, nothing else of either kind.
void checkWhole(int match, const std::vector<json>& events) {
  ASSERT_GE(events.size(), 2u) << "match " << match;
  EXPECT_EQ(events.front()["event"], "match_start") << "match " << match;
  EXPECT_EQ(events.back()["event"], "match_end") << "match " << match;
  int starts = 0, ends = 0;
  for (const json& e : events) {
    starts += e["event"] == "match_start";
    ends += e["event"] == "match_end";
  }
  EXPECT_EQ(starts, 1) << "match " << match;
  EXPECT_EQ(ends, 1) << "match " << match;
}

json withoutTimings(json summary) {
  summary.erase("wallSeconds");
  summary.erase("matchesPerSecond");
  return summary;
}

}  // namespace

TEST(MatchRecord, FiftySimulatedMatchesAreRecordedWholeChainedAndPlayAsWithoutTheRecord) {
  fs::path dir = test::freshFolder("match-record-simulate");
  fs::path record = dir / "matches.jsonl";
  std::vector<ProgramRun> runs = runPrograms({"--simulate 50 --seed 3 --record " + record.string(), "--simulate 50 --seed 3"});
  const std::string& recorded = runs[0].out;
  const std::string& plain = runs[1].out;
  ASSERT_EQ(runs[0].code, 0) << recorded;
  ASSERT_EQ(runs[1].code, 0) << plain;
  json a = json::parse(recorded.substr(0, recorded.find('\n')), nullptr, false);
  json b = json::parse(plain.substr(0, plain.find('\n')), nullptr, false);
  ASSERT_FALSE(a.is_discarded()) << recorded;
  ASSERT_FALSE(b.is_discarded()) << plain;
  EXPECT_EQ(withoutTimings(a), withoutTimings(b)) << "recording changed the matches";

  std::vector<json> events = readRecord(record);
  ASSERT_FALSE(events.empty());
  checkShapes(events);
  if (HasFatalFailure()) return;
  auto matches = byMatch(events);
  ASSERT_EQ(matches.size(), 50u);
  EXPECT_EQ(matches.begin()->first, 1);
  EXPECT_EQ(matches.rbegin()->first, 50);
  // Matches follow one another: no line of one match among another's.
  int current = 0;
  for (const json& e : events) {
    EXPECT_GE(e["match"].get<int>(), current);
    current = e["match"].get<int>();
  }

  int placements = 0, playerWins = 0;
  for (const auto& [k, list] : matches) {
    checkWhole(k, list);
    checkChain(k, list, true);
    const json& start = list.front();
    const json& end = list.back();
    EXPECT_EQ(start["seed"], 3) << k;
    EXPECT_EQ(start["tutorial"], false) << k;
    EXPECT_EQ(end["adShown"], k % 2 == 0) << "every second match end shows the interstitial, match " << k;
    EXPECT_EQ(end["leftMatch"], false) << k;
    const json* last = nullptr;
    for (const json& e : list)
      if (e["event"] == "placement") {
        ++placements;
        last = &e;
      }
    ASSERT_NE(last, nullptr) << k;
    // The match ends on the board of its last placement: the kills paid are the board's count.
    EXPECT_EQ(end["kills"], (*last)["destroyedCards"]) << k;
    if (end["winner"] == "PLAYER") {
      ++playerWins;
      EXPECT_GE(end["stars"].get<int>(), 1) << k;
      EXPECT_EQ(end["starsAfter"].get<int>(), end["starsBefore"].get<int>() + end["stars"].get<int>()) << k;
    } else {
      EXPECT_EQ(end["stars"], 0) << k;
      EXPECT_EQ(end["starsAfter"], end["starsBefore"]) << k;
    }
    EXPECT_GE(end["goldAfter"].get<int>(), end["goldBefore"].get<int>()) << k;
  }
  EXPECT_EQ(playerWins, a["playerWins"].get<int>());
  // The simulator counts the match's own placements; the record has one line for each.
  EXPECT_NEAR(placements, a["avgPlacements"].get<double>() * 50, 0.5);
}

// The real match scene in this process, on a fresh save, recorded into a file.
class RecordedMatch : public matchtest::MatchFixture {
 protected:
  void TearDown() override {
    MatchRecorder::Close();  // while the board it follows still stands
    MatchFixture::TearDown();
  }
  // The turn is open and no hand card is held.
  bool playerCanPlace() const {
    return gm && gm->GameOn && gm->playerOnTurn == PlayerIndex::PLAYER && gm->turnAvailable && gm->timeIsRunnig &&
           !gm->hoveringSlot;
  }
  // The calls a press on the hand card, the pointer entering the tile and the release make.
  void play(int slot, int tile) {
    gm->SelectHoveringSlot(slot);
    gm->StartTileHoover(tile);
    gm->DeselectHover();
    gm->ExitTileHoover();
  }
};

TEST_F(RecordedMatch, TheScriptedFirstMatchIsRecordedAsItsScriptPlaysIt) {
  fs::path dir = test::freshFolder("match-record-first-match");
  fs::path record = dir / "first.jsonl";
  ASSERT_TRUE(MatchRecorder::Open(record.string(), 7));
  ASSERT_NE(loadMatch(7), nullptr);
  GameplayTutorial* script = gm->tutorialManager.get();
  ASSERT_NE(script, nullptr) << "a fresh save plays the scripted first match";
  std::vector<int> enemyTurns(script->enemyTurns.begin(), script->enemyTurns.end());
  std::vector<int> playerTurns(script->playerTurns.begin(), script->playerTurns.end());
  std::vector<int> cardToPlay(script->cardToPlay.begin(), script->cardToPlay.end());

  // The player does what the script asks while it asks something, then plays like the computer.
  ComputerPlayer player;
  bool ended = runUntil(
      [&] {
        if (playerCanPlace()) {
          int pair = gm->turn / 2;
          if (pair < static_cast<int>(cardToPlay.size())) {
            play(cardToPlay[pair], playerTurns[pair]);
          } else if (auto move = player.ChooseMove(*gm, gm->handSlots)) {
            for (size_t i = 0; i < gm->board->tiles.size(); ++i)
              if (gm->board->tiles[i].get() == move->tile.get()) play(move->handSlot, static_cast<int>(i));
          }
        }
        return gm->settled();
      },
      600);
  EXPECT_TRUE(ended) << "the first match did not end; " << gm->turn << " placements";
  MatchRecorder::Close();

  std::vector<json> events = readRecord(record);
  checkShapes(events);
  if (HasFatalFailure()) return;
  auto matches = byMatch(events);
  ASSERT_EQ(matches.size(), 1u);
  const std::vector<json>& list = matches.begin()->second;
  checkWhole(1, list);
  checkChain(1, list, false);
  if (HasFatalFailure()) return;
  const json& start = list.front();
  EXPECT_EQ(start["tutorial"], true);
  EXPECT_EQ(start["first"], "ENEMY");
  EXPECT_EQ(start["arena"], 0);
  EXPECT_EQ(start["seed"], 7);

  // The fixed decks: the player's in its written order (three in hand, the fourth waiting), the
  // opponent's scripted card for each turn pair.
  std::vector<std::string> deck;
  {
    std::stringstream ss(GameplayTutorial::PLAYER_DECK);
    std::string entry;
    while (std::getline(ss, entry, ',')) deck.push_back(entry.substr(0, entry.size() - 1));
  }
  std::vector<std::string> hand(deck.begin(), deck.begin() + 3);
  std::string waiting = deck[3];
  size_t next = 4;

  int enemyMoves = 0, playerMoves = 0;
  for (const json& e : list) {
    if (e["event"] == "turn_start" && e["side"] == "ENEMY") {
      // The opponent's turn start moves the waiting card into the first empty hand place.
      for (std::string& id : hand)
        if (id.empty() && !waiting.empty()) {
          id = waiting;
          waiting = next < deck.size() ? deck[next++] : "";
          break;
        }
    }
    if (e["event"] != "placement") continue;
    int turn = e["turn"].get<int>();
    int pair = (turn - 1) / 2;
    int tile = e["tile"].get<int>();
    std::string where = "turn " + std::to_string(turn);
    // The opponent begins, so its moves are the odd placements.
    EXPECT_EQ(e["side"], turn % 2 == 1 ? "ENEMY" : "PLAYER") << where;
    const std::vector<int>& tiles = e["side"] == "ENEMY" ? enemyTurns : playerTurns;
    if (pair < static_cast<int>(tiles.size())) {
      EXPECT_EQ(tile, tiles[pair]) << where;
      // A scripted turn opens exactly the scripted tile.
      for (int i = 0; i < 9; ++i)
        EXPECT_EQ(e["before"][i]["mod"]["type"], i == tile ? "NONE" : "BLOCKED") << where << " tile " << i;
    }
    if (e["side"] == "ENEMY") {
      ++enemyMoves;
      EXPECT_EQ(e["handIndex"], -1) << where << ": the scripted card is not from the opponent's hand";
      ASSERT_LT(pair, static_cast<int>(GameplayTutorial::ENEMY_CARDS.size())) << where;
      EXPECT_EQ(e["card"]["id"], GameplayTutorial::ENEMY_CARDS[pair]) << where;
      EXPECT_EQ(e["card"]["rarity"], 0) << where;
    } else {
      ++playerMoves;
      std::vector<std::string> recordedHand;
      for (const json& c : e["hand"]) recordedHand.push_back(c.is_null() ? "" : c["id"].get<std::string>());
      EXPECT_EQ(recordedHand, hand) << where << ": the hand does not follow the fixed deck";
      int h = e["handIndex"].get<int>();
      if (pair < static_cast<int>(cardToPlay.size())) {
        EXPECT_EQ(h, cardToPlay[pair]) << where;
      }
      ASSERT_TRUE(h >= 0 && h < 3) << where;
      EXPECT_EQ(e["card"]["id"], hand[h]) << where;
      hand[h].clear();
    }
  }
  // Every scripted move of both sides was played and recorded.
  EXPECT_GE(enemyMoves, static_cast<int>(cardToPlay.size()));
  EXPECT_GE(playerMoves, static_cast<int>(cardToPlay.size()));

  const json& end = list.back();
  EXPECT_EQ(end["leftMatch"], false);
  EXPECT_EQ(end["adShown"], false) << "the first match end on a device shows no interstitial";
  // The script's board ends 5 to 4, and the scores say so.
  EXPECT_EQ(end["winner"], "PLAYER");
  EXPECT_EQ(end["playerScore"], 5);
  EXPECT_EQ(end["enemyScore"], 4);
  EXPECT_EQ(end["stars"], 1);
}

TEST_F(RecordedMatch, GivingUpWhileACardLandsWritesTheResolvedPlacementBeforeTheEndAndNothingAfter) {
  fs::path record = test::freshFolder("match-record-give-up") / "give-up.jsonl";
  PrefsStore::SetInt("tutorialCompleted", 1);
  // The coin is the game's own: find a seed that lets the player begin, then record that match.
  uint64_t seed = 1;
  for (; seed < 64; ++seed) {
    ASSERT_NE(loadMatch(seed), nullptr);
    if (gm->playerOnTurn == PlayerIndex::PLAYER && !gm->tutorialActive) break;
  }
  ASSERT_LT(seed, 64u);
  ASSERT_TRUE(MatchRecorder::Open(record.string(), seed));
  ASSERT_NE(loadMatch(seed), nullptr);
  ASSERT_TRUE(runUntil([&] { return playerCanPlace(); }, 10));
  int slot = -1;
  for (int i = 0; i < 3 && slot < 0; ++i)
    if (Card* c = gm->handSlots[i]->heldCard(); c && c->cardType != CardType::SPELL) slot = i;
  ASSERT_GE(slot, 0) << "no hero or building in the opening hand";
  std::string id = gm->handSlots[slot]->heldCard()->id;
  play(slot, 4);
  ASSERT_EQ(gm->turn, 1);
  // Give up at once, while the card is still landing; then let the scene run on a while.
  gm->GameOver(true);
  ASSERT_TRUE(gm->settled());
  engine->Frame(false);
  runUntil([] { return false; }, 8);
  MatchRecorder::Close();

  std::vector<json> events = readRecord(record);
  checkShapes(events);
  if (HasFatalFailure()) return;
  std::vector<std::string> kinds;
  for (const json& e : events) kinds.push_back(e["event"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"match_start", "placement", "match_end"}));
  ASSERT_EQ(events.size(), 3u);
  const json& placed = events[1];
  EXPECT_EQ(placed["side"], "PLAYER");
  EXPECT_EQ(placed["tile"], 4);
  EXPECT_EQ(placed["card"]["id"], id);
  EXPECT_TRUE(placed["before"][4]["card"].is_null());
  // Written once the landing had resolved, though the settlement came first.
  ASSERT_FALSE(placed["after"][4]["card"].is_null());
  EXPECT_EQ(placed["after"][4]["card"]["id"], id);
  EXPECT_EQ(placed["after"][4]["owner"], 0);
  EXPECT_EQ(events[2]["leftMatch"], true);
  EXPECT_EQ(events[2]["winner"], "ENEMY");
}

TEST(MatchRecord, AKilledRunLeavesEveryWrittenLineWhole) {
  fs::path dir = test::freshFolder("match-record-killed");
  fs::path record = dir / "killed.jsonl";
  // Long enough to be still running when it is killed.
  // Its own save folder: a killed run cannot remove a temporary one.
  std::string cmd = "(" + std::string(NINEFOLD_GAME_EXE) + " --simulate 500 --seed 5 --data-dir " +
                    (dir / "data").string() + " --record " + record.string() +
                    " > /dev/null 2>&1 & pid=$!; sleep 1.5; kill -KILL $pid; wait $pid) 2>/dev/null";
  std::system(cmd.c_str());
  std::ifstream in(record);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "the last line was cut";
  std::vector<json> events = readRecord(record);
  EXPECT_GT(events.size(), 10u);
  checkShapes(events);
}

TEST(MatchRecord, APlainRunRecordsTheMatchItIsPlayingAndABadFileStopsTheRun) {
  fs::path dir = test::freshFolder("match-record-plain");
  fs::path record = dir / "plain.jsonl";
  std::vector<ProgramRun> runs = runPrograms(
      {"--headless --data-dir " + (dir / "data").string() + " --scene GamePlay --seconds 12 --record " + record.string(),
       "--headless --data-dir " + (dir / "data2").string() + " --scene GamePlay --seconds 1 --record " +
           (dir / "no-such-folder" / "x.jsonl").string()});
  EXPECT_EQ(runs[0].code, 0) << runs[0].out;
  EXPECT_EQ(runs[1].code, 1);

  // A fresh save: the scripted first match, whose opponent opens on tile 1; the run ends during
  // the player's first turn, so the match has no end yet.
  std::vector<json> events = readRecord(record);
  checkShapes(events);
  if (HasFatalFailure()) return;
  std::vector<std::string> kinds;
  for (const json& e : events) kinds.push_back(e["event"]);
  ASSERT_EQ(kinds, (std::vector<std::string>{"match_start", "turn_start", "placement", "turn_start"}));
  EXPECT_EQ(events[0]["tutorial"], true);
  EXPECT_EQ(events[2]["side"], "ENEMY");
  EXPECT_EQ(events[2]["tile"], 1);
  EXPECT_EQ(events[2]["card"]["id"], GameplayTutorial::ENEMY_CARDS[0]);
  EXPECT_EQ(events[3]["side"], "PLAYER");
}
