// Replays: a recorded match played back on the match screen ends on the recorded final board and
// result at every speed, writes no saved key, and follows the record where the rules would not
// (a changed card set); each match is kept for a replay, the last ones only, within the size
// limit, and named in its history entry, from which the menu's history screen plays it back;
// --replay plays a record file from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "match/AnimationSpeed.h"
#include "match/CardRecord.h"
#include "match/GameUIManager.h"
#include "match/MatchHistory.h"
#include "match/MatchRecorder.h"
#include "match/MatchReplay.h"
#include "match/MatchTestSupport.h"
#include "menu/HistoryScreen.h"
#include "platform/PrefsStore.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Tweener.h"
#include "support/GameProgram.h"
#include "support/TestOutput.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace eng;
using namespace matchtest;

namespace {

// Records matches to files of one JSON object per line, plays them back and compares the final
// board with the one stored after the last recorded placement. A playback is read from the file,
// requested and then taken up by the next load of the match scene, so the request has to come
// before the load. The recorder, the replay folders and the speed override are static state shared
// by the tests; they are put back after use so that nothing reaches the next match. The command
// line test starts the game as a program instead and judges it by exit code, output and files.
fs::path replayFolder(const std::string& name) { return test::freshFolder("replay-" + name); }

// A missing file gives an empty list. A line that is not JSON makes the parser throw, so this is
// for records expected to be whole.
std::vector<json> events(const fs::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// Works on its own copy and drops "mod" from each tile, so comparisons leave that key out. A null
// board, as a failed playback returns, stays null and differs from any recorded one.
json ruled(json board) {
  for (json& t : board) t.erase("mod");
  return board;
}

class Replay : public MatchFixture {
 protected:
  void TearDown() override {
    // Recorder and folders are static and would carry over into the next test. The base class
    // comes last because it takes the engine down.
    MatchRecorder::Close();
    MatchRecorder::SetReplayFolder("", 0);
    MatchHistory::SetReplayFolder("");
    MatchFixture::TearDown();
  }

  // A whole match with the computer player on the player's side.
  void playAMatch(uint64_t seed) {
    // A failed ASSERT leaves only this helper, not the test that called it; callers have to ask
    // for failures themselves before they use the record.
    ASSERT_TRUE(startMatch(PlayerIndex::PLAYER, seed));
    ASSERT_TRUE(playOn()) << "the match did not end";
    engine->RunFrames(3);
  }

  // A played profile's match with `seed`, recorded into DIR/match.jsonl of a fresh folder `name`.
  fs::path recordAMatch(const std::string& name, uint64_t seed) {
    savePlayedProfile(1000, 20);
    fs::path record = replayFolder(name) / "match.jsonl";
    // Opened before the match is loaded, so its match_start line is in the file. The search for a
    // seed that lets the player begin may load several matches, so the seed given here is the
    // first one tried, not always the one played.
    EXPECT_TRUE(MatchRecorder::Open(record.string(), seed));
    playAMatch(seed);
    MatchRecorder::Close();
    return record;
  }

  // Plays the record back; the board it ends on.
  json playBack(const fs::path& record, AnimationSpeed::Level speed) {
    std::string error;
    auto match = MatchReplay::Read(record.string(), 0, error);
    EXPECT_NE(match, nullptr) << error;
    if (!match) return nullptr;
    AnimationSpeed::Override(speed);
    // The request has to stand before the scene loads, because the load that follows is what
    // starts the playback.
    MatchReplay::Request(match);
    // Seed 99 lies outside the seeds the recorded matches can have used, so the board cannot come
    // out right merely by dealing the same match again.
    EXPECT_NE(loadMatch(99), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), AnimationSpeed::Factor(speed));
    // Measured in unscaled time, since game time runs faster along with the speed: 80 game seconds
    // at four times the speed are 20 here. The limit of 900 below is in game time.
    double start = Time::unscaledTime();
    EXPECT_TRUE(runUntil([] { return MatchReplay::Finished(); }, 900));
    realSeconds = Time::unscaledTime() - start;
    // The override is static; left in place it would also set the speed of matches played after
    // this one.
    AnimationSpeed::Override(std::nullopt);
    return CardRecord::Board(gm->board.get());
  }

  // Unscaled length of the latest playback, set by playBack besides the board it returns.
  double realSeconds = 0;
};

TEST_F(Replay, ARecordedMatchEndsOnItsRecordedBoardAndResultAtEverySpeedAndSavesNothing) {
  fs::path record = recordAMatch("speeds", 21);
  // The path comes back even when recording failed, so the test stops here and does not go on with
  // a partial file.
  if (HasFailure()) return;
  std::vector<json> recorded = events(record);
  json last, end;
  // Later events overwrite earlier ones, which leaves the last placement and the last match_end of
  // the file.
  for (const json& e : recorded) {
    if (e["event"] == "placement") last = e;
    if (e["event"] == "match_end") end = e;
  }
  ASSERT_FALSE(last.is_null());
  ASSERT_FALSE(end.is_null());

  // Taken after the recorded match has paid out, so any difference later on comes from a replay.
  json store = PrefsStore::Dump();
  double normalSeconds = 0;
  // NORMAL has to come first: the check after the loop takes `realSeconds` from the last playback
  // as the time of FASTEST.
  for (auto speed : {AnimationSpeed::Level::NORMAL, AnimationSpeed::Level::FASTEST}) {
    SCOPED_TRACE(AnimationSpeed::Name(speed));
    json board = playBack(record, speed);
    EXPECT_EQ(ruled(board), ruled(last["after"]));
    EXPECT_EQ(MatchReplay::Mismatches(), 0);
    GameUIManager* ui = gm->uiManager.get();
    bool won = end["winner"] == "PLAYER";
    EXPECT_TRUE((won ? ui->winScreen : ui->looseScreen)->activeSelf());
    EXPECT_EQ(gm->playerScore, end["playerScore"].get<int>());
    EXPECT_FALSE(gm->settled() && PrefsStore::Dump() != store) << "a replay pays nothing";
    EXPECT_EQ(PrefsStore::Dump(), store);
    if (speed == AnimationSpeed::Level::NORMAL) normalSeconds = realSeconds;
  }
  // A third and not a quarter leaves some room: if normal speed takes 120 seconds, fastest may
  // take just under 40, where exactly four times the speed would need 30.
  EXPECT_LT(realSeconds, normalSeconds / 3) << "fastest plays about four times as fast";
}

TEST_F(Replay, ABoardTheRulesWouldNotGiveFollowsTheRecord) {
  fs::path record = recordAMatch("changed", 22);
  if (HasFailure()) return;
  fs::path dir = record.parent_path();
  // As if the card set had changed since: the first placed card hits harder in the record's world.
  std::vector<json> recorded = events(record);
  json last;
  bool changed = false;
  std::ofstream out(dir / "changed.jsonl");
  for (json& e : recorded) {
    if (!changed && e["event"] == "placement") {
      // Only the card's damages become 0; the boards stored after each placement keep the hits of
      // the original match. Playing by the changed card alone would end elsewhere, so a match with
      // the last stored board shows that the record was followed.
      for (json& v : e["card"]["damages"]) v = 0;
      changed = true;
    }
    if (e["event"] == "placement") last = e;
    out << e.dump() << "\n";
  }
  // Closed here so that everything is in the file before playBack reads it.
  out.close();
  json board = playBack(dir / "changed.jsonl", AnimationSpeed::Level::FASTEST);
  EXPECT_EQ(ruled(board), ruled(last["after"]));
}

// A record file changed by hand or damaged on disk: a value of another kind than the recorder
// writes is refused with a reason before anything plays; a field left out plays to the end.
TEST_F(Replay, ADamagedRecordIsRefusedWithAReasonOrPlaysToItsEnd) {
  fs::path record = recordAMatch("damaged", 23);
  if (HasFailure()) return;
  fs::path dir = record.parent_path();
  // The match played through (the record also holds the deals given up while looking for a seed
  // that lets the player begin).
  std::vector<json> recorded;
  for (const json& e : events(record)) {
    // A new match_start throws away what was collected so far, so only the last match of the file
    // remains.
    if (e["event"] == "match_start") recorded.clear();
    recorded.push_back(e);
  }
  // The cases below rely on this shape: front() is the match_start line and back() the match_end
  // line.
  ASSERT_EQ(recorded.back()["event"], "match_end");

  // One way to damage the record: `change` edits a copy of the events, and `refused` says whether
  // reading must fail or the match must play to its end.
  struct Damage {
    const char* what;
    bool refused;
    std::function<void(std::vector<json>&)> change;
  };
  // Returns a reference, so the cases edit the event in place. A missing kind throws, which fails
  // the test; otherwise a case could pass without having damaged anything.
  auto firstOf = [](std::vector<json>& es, const char* kind) -> json& {
    for (json& e : es)
      if (e["event"] == kind) return e;
    throw std::runtime_error(std::string("no ") + kind);
  };
  const std::vector<Damage> damages = {
      {"the first line's event is a number", true, [](std::vector<json>& es) { es.front()["event"] = 5; }},
      {"a tile given as text", true, [&](std::vector<json>& es) { firstOf(es, "placement")["tile"] = "4"; }},
      {"a hand place given as text", true, [&](std::vector<json>& es) { firstOf(es, "placement")["handIndex"] = "first"; }},
      {"the winner as a number", true, [&](std::vector<json>& es) { firstOf(es, "match_end")["winner"] = 1; }},
      {"a layout tile's type as a number", true, [](std::vector<json>& es) { es.front()["layout"][2]["type"] = 3; }},
      {"a tile's owner as text after a placement", true,
       [&](std::vector<json>& es) { firstOf(es, "placement")["after"][0]["owner"] = "PLAYER"; }},
      {"a placement without its hand", false, [&](std::vector<json>& es) {
         // Taken from every event, not just the first placement; erasing a key that an event does
         // not have does nothing.
         for (json& e : es) e.erase("hand");
       }},
      {"a tile without its card after a placement", false,
       [&](std::vector<json>& es) { firstOf(es, "placement")["after"][firstOf(es, "placement")["tile"].get<int>()].erase("card"); }},
      {"an unfinished match after it with a damaged last line", false, [](std::vector<json>& es) {
         // A copy of the first line with the next match number and a number as its event: the
         // damage belongs to a second match that never ended and must not keep the finished one
         // from playing.
         json e = es.front();
         e["match"] = e["match"].get<int>() + 1;
         e["event"] = 7;
         es.push_back(e);
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Each case starts from the undamaged events, so the damages do not add up.
    std::vector<json> changed = recorded;
    d.change(changed);
    fs::path file = dir / "changed.jsonl";
    {
      // The block ends the stream's life, so the file is complete before it is read below.
      std::ofstream out(file);
      for (const json& e : changed) out << e.dump() << "\n";
    }
    std::string error;
    auto match = MatchReplay::Read(file.string(), 0, error);
    if (d.refused) {
      EXPECT_EQ(match, nullptr);
      EXPECT_NE(error.find("another kind"), std::string::npos) << error;
      continue;
    }
    ASSERT_NE(match, nullptr) << error;
    playBack(file, AnimationSpeed::Level::FASTEST);
    EXPECT_TRUE(MatchReplay::Finished());
  }
}

TEST_F(Replay, EveryMatchIsKeptForAReplayTheLastOnesOnlyAndNamedInItsHistoryEntry) {
  savePlayedProfile(1000, 20);
  fs::path folder = replayFolder("kept");
  // Room for two records while three matches follow, so the first one has to give way.
  MatchRecorder::SetReplayFolder(folder.string(), 2);
  MatchHistory::SetReplayFolder(folder.string());
  for (uint64_t seed : {31, 32, 33}) {
    playAMatch(seed);
    // A fatal failure inside playAMatch does not end this test by itself.
    if (HasFatalFailure()) return;
  }
  std::vector<std::string> kept;
  for (auto& e : fs::directory_iterator(folder)) kept.push_back(e.path().filename().string());
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 2u) << "the two newest, and no record of a match in progress";
  std::vector<MatchHistory::Entry> h = MatchHistory::Load();
  ASSERT_EQ(h.size(), 3u);
  // The history still lists all three matches, oldest first; only the path of the match whose file
  // was dropped comes back empty.
  EXPECT_TRUE(MatchHistory::ReplayPath(h[0]).empty()) << "the oldest record is gone";
  for (int i : {1, 2}) {
    std::string path = MatchHistory::ReplayPath(h[i]);
    ASSERT_FALSE(path.empty());
    std::string error;
    auto m = MatchReplay::Read(path, 0, error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->events.front()["event"], "match_start");
    EXPECT_EQ(m->events.back()["event"], "match_end");
  }

  // A record beyond the size limit is not kept.
  MatchRecorder::SetReplayFolder(folder.string(), 2, 4000);
  playAMatch(34);
  h = MatchHistory::Load();
  // The match still gets its history entry, but the entry names no replay, and the file written
  // during play must be gone too.
  EXPECT_TRUE(h.back().replay.empty());
  EXPECT_FALSE(fs::exists(folder / MatchRecorder::CURRENT_REPLAY));
}

TEST(ReplayProgram, ARecordFilePlaysBackFromTheCommandLineAndABadOneIsRefused) {
  fs::path dir = replayFolder("program");
  fs::path record = dir / "sim.jsonl";
  // The simulator makes the record in one run of the program and separate runs play it back, so
  // nothing but the file passes between them.
  test::GameRun sim = test::RunGame({"--simulate", "1", "--seed", "4", "--record", record.string()});
  ASSERT_EQ(sim.exitCode(), 0) << sim.output;
  fs::path shot = dir / "replay-end.png";
  test::GameRun replay = test::RunGame({"--headless", "--data-dir", (dir / "data").string(), "--replay", record.string(),
                                        "--speed", "fastest", "--screenshot", shot.string()});
  EXPECT_EQ(replay.exitCode(), 0) << replay.output;
  EXPECT_TRUE(fs::exists(shot));
  // And while it plays: the board, the badge, the speed button.
  test::GameRun mid = test::RunGame({"--headless", "--data-dir", (dir / "data").string(), "--replay", record.string(),
                                     "--seconds", "14", "--screenshot", (dir / "replay-playing.png").string()});
  EXPECT_EQ(mid.exitCode(), 0) << mid.output;

  // The temporary stream closes at the end of this statement, before the program starts. The first
  // line is valid JSON but a placement with no match_start before it, and the output has to name
  // what is absent.
  std::ofstream(dir / "bad.jsonl") << "{\"event\":\"placement\",\"match\":1}\nnot json\n";
  test::GameRun bad = test::RunGame({"--headless", "--data-dir", (dir / "data").string(), "--replay", (dir / "bad.jsonl").string()});
  EXPECT_EQ(bad.exitCode(), 1);
  EXPECT_NE(bad.output.find("match_start"), std::string::npos) << bad.output;
}

TEST_F(Replay, TheHistoryScreenPlaysAKeptMatchBackToItsRecordedBoard) {
  savePlayedProfile(1000, 20);
  fs::path folder = replayFolder("history");
  MatchRecorder::SetReplayFolder(folder.string(), MatchHistory::MAX_REPLAYS);
  MatchHistory::SetReplayFolder(folder.string());
  playAMatch(35);
  std::vector<MatchHistory::Entry> h = MatchHistory::Load();
  // Exactly one entry, so the kept record and the row used below belong to the match just played.
  ASSERT_EQ(h.size(), 1u);
  const std::string kept = MatchHistory::ReplayPath(h[0]);
  ASSERT_FALSE(kept.empty());
  json last;
  for (const json& e : events(kept))
    if (e["event"] == "placement") last = e;
  ASSERT_FALSE(last.is_null());

  // The menu's history shows the match with its replay button; the button plays it.
  ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
  engine->RunFrames(2);
  GameObject* history = SceneManager::Find("GUI/History");
  ASSERT_NE(history, nullptr);
  history->GetComponent<HistoryScreen>()->Open();
  engine->RunFrames(2);
  GameObject* rows = SceneManager::Find("GUI/History/Panel/List/Content");
  ASSERT_NE(rows, nullptr);
  // The last row is taken; with a single match in the history it is that match's row.
  GameObject* replay = rows->child(rows->childCount() - 1)->Find("Replay");
  ASSERT_NE(replay, nullptr);
  ASSERT_TRUE(replay->activeInHierarchy());
  // Dumped once the history is open and just before the tap, so opening the menu cannot count as a
  // change made by the replay.
  json store = PrefsStore::Dump();
  tap(replay);
  // The tap only sets the change of scene going, so both are awaited: the match scene showing and
  // the replay at its end.
  ASSERT_TRUE(runUntil([] { return SceneManager::activeSceneName() == "GamePlay" && MatchReplay::Finished(); }, 900));
  GameObject* match = SceneManager::Find("GameManager");
  // This scene was loaded by the menu and not through the fixture, so `gm` still points into the
  // match played earlier and has to be fetched anew before the board is read.
  gm = match ? match->GetComponent<GameManager>() : nullptr;
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(ruled(CardRecord::Board(gm->board.get())), ruled(last["after"]));
  EXPECT_EQ(MatchReplay::Mismatches(), 0);
  EXPECT_EQ(PrefsStore::Dump(), store) << "watching a replay changes nothing saved";
}

}  // namespace
