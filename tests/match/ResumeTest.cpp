// A match taken up after the game was killed plays on exactly as it would have: killed at random
// placements (and some frames after them), taken up in a fresh engine from the saved store, and
// finished, it records the same events and pays the same as the same seed played through. Also the
// first match, a saved match that no longer fits, the settlement that ends it, and the real
// program killed mid-match starting straight into the match with the question to carry on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "match/GameManager.h"
#include "match/MatchHistory.h"
#include "match/MatchRecorder.h"
#include "match/MatchSnapshot.h"
#include "match/MatchTestSupport.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Tweener.h"
#include "support/GameProgram.h"
#include "support/HeadlessEngine.h"
#include "support/TestFiles.h"
#include "support/TestOutput.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace eng;
using namespace matchtest;

namespace {

fs::path scratch(const std::string& name) {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : test)
    if (c == '/') c = '_';
  return test::freshFolder("resume-" + name + "-" + test);
}

// The store as the settlement leaves it, the history's dates aside (they are the clock's).
json settled(json store) {
  if (store.contains(MatchHistory::KEY)) {
    json h = json::parse(store[MatchHistory::KEY].get<std::string>());
    for (json& e : h) e.erase("date");
    store[MatchHistory::KEY] = h;
  }
  return store;
}

void putStore(const json& keys) {
  PrefsStore::DeleteAll();
  for (auto it = keys.begin(); it != keys.end(); ++it)
    if (it.value().is_string())
      PrefsStore::SetString(it.key(), it.value().get<std::string>());
    else
      PrefsStore::SetInt(it.key(), it.value().get<int>());
}

class Resume : public MatchFixture {
 protected:
  void TearDown() override {
    MatchRecorder::Close();
    MatchFixture::TearDown();
  }

  // A fresh engine on the store as it stands, as a restarted game has it.
  void restart() {
    gm = nullptr;
    engine.reset();
    Tweener::Clear();
    SceneLoader::ClearCache();
    engine = test::headlessEngine(drawFrames, width, height);
    ads = std::make_shared<LocalAdService>(false);
    AdService::SetInstance(ads);
  }

  struct Kill {
    int placements;  // killed once this many placements are made...
    int frames;      // ...and this many frames later
  };

  // The same seed played through, and killed at `kill`, taken up and finished: both must record
  // and pay the same.
  void compareWithKill(uint64_t seed, Kill kill, bool firstMatch) {
    SCOPED_TRACE("killed " + std::to_string(kill.frames) + " frames after placement " + std::to_string(kill.placements));
    fs::path dir = scratch("kill-" + std::to_string(kill.placements) + "-" + std::to_string(kill.frames));
    json profile = PrefsStore::Dump();
    auto start = [&] {
      if (firstMatch) PrefsStore::DeleteKey("tutorialCompleted");
      ASSERT_NE(loadMatch(seed), nullptr);
    };

    // Played through.
    ASSERT_TRUE(MatchRecorder::Open((dir / "through.jsonl").string(), seed));
    start();
    ASSERT_TRUE(playOn()) << "the match did not end";
    MatchRecorder::Close();
    json paidThrough = settled(PrefsStore::Dump());
    std::vector<std::string> through = test::readLines(dir / "through.jsonl");
    EXPECT_FALSE(PrefsStore::HasKey(MatchSnapshot::KEY)) << "the settlement removes the saved match";

    // Played up to the kill. The record as it stood at the last save is what the resumed match
    // goes on from.
    restart();
    putStore(profile);
    fs::path before = dir / "before-kill.jsonl";
    ASSERT_TRUE(MatchRecorder::Open(before.string(), seed));
    start();
    std::string lastSaved;
    size_t linesAtSave = 0;
    int framesAfter = -1;
    bool killed = !playOn([&] {
      std::string now = PrefsStore::GetString(MatchSnapshot::KEY, "");
      if (now != lastSaved) {
        lastSaved = now;
        linesAtSave = test::readLines(before).size();
      }
      if (framesAfter < 0 && gm->turn >= kill.placements && !lastSaved.empty()) framesAfter = 0;
      return framesAfter >= 0 && framesAfter++ >= kill.frames;
    });
    ASSERT_TRUE(killed) << "the match ended before the kill";
    ASSERT_FALSE(lastSaved.empty());
    json store = PrefsStore::Dump();
    std::vector<std::string> beforeKill = test::readLines(before);
    beforeKill.resize(linesAtSave);

    // The game starts again on the saved store and takes the match up.
    MatchRecorder::Close();
    restart();
    putStore(store);
    ASSERT_TRUE(MatchSnapshot::Exists());
    MatchSnapshot::askFirst = false;
    fs::path after = dir / "after-resume.jsonl";
    ASSERT_TRUE(MatchRecorder::Open(after.string(), seed));
    ASSERT_NE(loadSavedMatch(seed + 1000), nullptr);  // the saved random state takes over
    ASSERT_TRUE(playOn()) << "the resumed match did not end";
    MatchRecorder::Close();
    std::vector<std::string> resumed = test::readLines(after);
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(json::parse(resumed.front())["event"], "match_resume");
    resumed.erase(resumed.begin());

    std::vector<std::string> joined = beforeKill;
    joined.insert(joined.end(), resumed.begin(), resumed.end());
    ASSERT_EQ(joined.size(), through.size());
    for (size_t i = 0; i < through.size(); ++i) ASSERT_EQ(joined[i], through[i]) << "line " << i + 1;
    EXPECT_EQ(settled(PrefsStore::Dump()), paidThrough);
  }
};

TEST_F(Resume, AMatchKilledAtRandomPlacementsAndTakenUpPlaysOnAsWithoutTheKill) {
  savePlayedProfile(1000, 30, 2, 3);
  std::mt19937 pick(2024);
  for (int round = 0; round < 4; ++round) {
    Kill kill{std::uniform_int_distribution<int>(1, 7)(pick), std::uniform_int_distribution<int>(0, 150)(pick)};
    uint64_t seed = 100 + round;
    compareWithKill(seed, kill, false);
    if (HasFatalFailure()) return;
    restart();
    PrefsStore::DeleteAll();
    savePlayedProfile(1000, 30, 2, 3);
  }
}

TEST_F(Resume, TheFirstMatchKilledMidwayIsTakenUpAtItsScriptedStep) {
  compareWithKill(7, Kill{5, 30}, true);
}

// A saved match this game cannot take up - a card it does not know (a save from a later version, or
// changed by hand), or a value of the wrong kind (changed by hand, or damaged) - is dropped before
// any of it is put in place, and a new match is dealt and plays. (A value of the wrong kind used to
// stop the reading half-way: the match never started, at every start of the game, as the game
// starts straight into a saved match.)
TEST_F(Resume, ASavedMatchThatNoLongerFitsIsDroppedAndANewMatchIsDealt) {
  const std::vector<std::pair<const char*, std::function<void(json&)>>> changes = {
      {"an unknown card", [](json& j) { j["hand"][1] = {{"id", "0999"}, {"rarity", 0}}; }},
      {"turn is a text", [](json& j) { j["turn"] = "x"; }},
      {"a deck is a number", [](json& j) { j["playerDeck"] = 5; }},
      {"the pending landing is a number", [](json& j) { j["pending"]["landing"] = 3; }},
      {"a random state is negative", [](json& j) { j["random"][2] = -1; }},
      {"a tile's bonus is a text", [](json& j) { j["tiles"][0]["mod"] = "x"; }},
      {"the countdown is past the integer limit", [](json& j) { j["timeRemaining"] = 1e30; }},
      {"an answer's timer is a text", [](json& j) { j["pending"]["emotes_ui"]["answers"] = {{{"duration", "x"}}}; }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    savePlayedProfile();
    ASSERT_TRUE(startMatch(PlayerIndex::PLAYER));
    ASSERT_TRUE(waitForPlayerTurn());
    drag(0, 4);
    engine->RunSeconds(1);  // saved once the card has landed
    std::string saved = PrefsStore::GetString(MatchSnapshot::KEY, "");
    ASSERT_FALSE(saved.empty());
    json j = json::parse(saved);
    EXPECT_EQ(j["turn"], 1);
    change(j);
    PrefsStore::SetString(MatchSnapshot::KEY, j.dump());
    restart();
    LogCapture log;
    MatchSnapshot::askFirst = false;
    ASSERT_NE(loadSavedMatch(3), nullptr);
    engine->RunFrames(2);
    EXPECT_TRUE(log.containsSubstring("the saved match in progress is dropped"));
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_EQ(gm->turn, 0) << "a new match is dealt";
    EXPECT_TRUE(gm->GameOn);
    EXPECT_FALSE(PrefsStore::HasKey(MatchSnapshot::KEY)) << "and the next start goes to the menu";
    restart();
  }
}

TEST_F(Resume, GivingUpTheSavedMatchSettlesItAsADefeat) {
  savePlayedProfile(1000, 10);
  ASSERT_TRUE(startMatch(PlayerIndex::PLAYER));
  ASSERT_TRUE(waitForPlayerTurn());
  drag(0, 4);
  engine->RunSeconds(1);  // saved once the card has landed
  restart();
  ASSERT_NE(loadSavedMatch(3), nullptr);  // asks first
  GameObject* offer = SceneManager::Find("GUI/ResumeOffer");
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->activeInHierarchy());
  EXPECT_FALSE(gm->GameOn) << "nothing plays while the player is asked";
  EXPECT_EQ(gm->board->tiles[4]->card.alive(), true);
  tap(offer->Find("Panel/GiveUp"));
  engine->RunFrames(3);
  EXPECT_TRUE(gm->settled());
  EXPECT_FALSE(PrefsStore::HasKey(MatchSnapshot::KEY));
  std::vector<MatchHistory::Entry> h = MatchHistory::Load();
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].result, MatchHistory::Result::LEFT);
}

TEST(ResumeProgram, TheGameKilledMidMatchStartsStraightIntoItAndCarriesOnWhenAsked) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "resume-program";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path data = dir / "data";
  // A new player's first match, played by its script, killed (SIGKILL) at a disk write half way.
  fs::path script = dir / "first.script";
  std::ofstream(script) << test::FirstMatchScript(dir / "prefs.json");
  auto play = [&](const fs::path& folder, const std::vector<std::string>& env) {
    std::vector<std::string> all = env;
    all.push_back(std::string("LD_PRELOAD=") + NINEFOLD_WRITE_KILLER);
    all.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    return test::RunGame({"--headless", "--scene", "GamePlay", "--seed", "5", "--data-dir", folder.string(), "--script",
                          script.string()},
                         all);
  };
  fs::path countFile = dir / "writes.txt";
  test::GameRun whole = play(dir / "counted", {"NINEFOLD_COUNT_WRITES=" + countFile.string()});
  ASSERT_EQ(whole.exitCode(), 0) << whole.output;
  int writes = std::stoi(std::string((std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(countFile))),
                                     std::istreambuf_iterator<char>()));
  test::GameRun killed = play(data, {"NINEFOLD_KILL_AT_WRITE=" + std::to_string(writes / 2)});
  ASSERT_EQ(killed.signal(), SIGKILL) << killed.output;

  fs::path shot = dir / "resume-offer.png";
  fs::path script2 = dir / "again.script";
  {
    std::ofstream out(script2);
    out << "wait-for GUI/ResumeOffer/Panel/CarryOn 20\n"
        << "screenshot " << shot.string() << "\n"
        << "click GUI/ResumeOffer/Panel/CarryOn\n"
        << "wait 3\n"
        << "expect-missing GUI/ResumeOffer\n"
        << "screenshot " << (dir / "carried-on.png").string() << "\n";
  }
  test::GameRun again = test::RunGame({"--headless", "--data-dir", data.string(), "--script", script2.string()});
  EXPECT_EQ(again.exitCode(), 0) << again.output;
  EXPECT_TRUE(fs::exists(shot));
  std::ifstream log(data / "game.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("the match in progress is taken up at placement"), std::string::npos);
}

}  // namespace
