// The real program on a fresh data folder, played as a new player plays their first session: the
// splash, the menu's first guide, the scripted first match, then every guide popup followed to the
// end, a picture at each; the saved keys are checked at the end. Then the same session killed
// (SIGKILL) at a chosen moment in each phase - a popup waiting for its tap, the card reward and the
// merge in the middle of their animations - and started again each time: it resumes at the right
// popup with nothing saved lost, and still ends the guide.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PrefsStore.h"
#include "support/GameProgram.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json readJson(const fs::path& p) { return nlohmann::json::parse(test::readFile(p)); }

std::vector<std::string> ownedEntries(const std::string& owned) {
  std::vector<std::string> out;
  std::stringstream s(owned);
  for (std::string e; std::getline(s, e, ',');)
    if (!e.empty()) out.push_back(e);
  return out;
}

class TutorialProgram : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "tutorial-program" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root);
    eng::PrefsStore::Close();
  }

  std::vector<std::string> args(const fs::path& script) const {
    return {"--headless", "--size", "1080x2400", "--seed", "7", "--data-dir", (root / "data").string(), "--script",
            script.string()};
  }
  fs::path write(const std::string& name, const std::string& text) const {
    const fs::path p = root / name;
    std::ofstream(p) << text;
    return p;
  }

  fs::path root;
};

TEST_F(TutorialProgram, ANewPlayersWholeFirstSessionFollowsEveryGuidePopupToTheEnd) {
  const fs::path shots = root / "shots";
  fs::create_directories(shots);
  std::string s = "wait-for GUI/Screens/Main/Play 30\n";
  s += test::GuideStepScript("PLAY", shots / "00_PLAY.png");
  s += test::FirstMatchScript(root / "after-match.json");
  s += test::MenuGuideScript(shots);
  s += "wait 1\nscreenshot " + (shots / "10_after.png").string() + "\n";
  s += "dump-prefs " + (root / "end.json").string() + "\n";
  test::GameRun run = test::RunGame(args(write("session.script", s)));
  const std::string log = test::readFile(root / "data" / "game.log");
  ASSERT_EQ(run.exitCode(), 0) << run.output;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  // Every popup was shown and closed, in the order of the chain.
  size_t at = 0;
  for (const std::string& phase : test::GuidePhases()) {
    const size_t shown = log.find("guide popup " + phase + "\n", at);
    ASSERT_NE(shown, std::string::npos) << phase << " was not shown after the one before";
    at = log.find("CLOSING STAGE: " + phase + "\n", shown);
    ASSERT_NE(at, std::string::npos) << phase << " was not closed";
  }
  for (const fs::path& p : fs::directory_iterator(shots)) EXPECT_GT(fs::file_size(p), 20000u) << p;
  EXPECT_EQ(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 11);

  const nlohmann::json match = readJson(root / "after-match.json");
  const nlohmann::json end = readJson(root / "end.json");
  EXPECT_EQ(end.value("tutorialStage", -1), 9);
  EXPECT_EQ(end.value("tutorialCompleted", 0), 1);
  for (const char* k : {"REWARD", "MERGE", "SHOP"}) EXPECT_EQ(end.value(k, 0), 1) << k;
  EXPECT_EQ(end.value("PACK", 0), 0) << "the pack checkpoint comes only with all of them";
  EXPECT_EQ(end.value("stars", 0), 1);
  EXPECT_EQ(end.value("lastTierClaimed", -1), 0) << "the first star's reward was taken";
  EXPECT_EQ(end.value("shopClaims", std::string()), "True,False,False") << "the free card was taken";
  EXPECT_EQ(end.value("gold", 0), match.value("gold", 0) - 300) << "the merge cost 300, the free card nothing";
  // The starting 22, the star's card and the shop's free card, less two for the merge: three
  // common 0602 became one rare.
  const std::vector<std::string> before = ownedEntries(match.value("ownedCards", std::string()));
  const std::vector<std::string> after = ownedEntries(end.value("ownedCards", std::string()));
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(std::count(before.begin(), before.end(), "06020"), 3);
  EXPECT_EQ(std::count(after.begin(), after.end(), "06020"), 0);
  EXPECT_EQ(std::count(after.begin(), after.end(), "06021"), 1);
  for (const char* effect : {"CLAIM_REWARD", "MERGE", "BUY_CARD"})
    EXPECT_NE(log.find(std::string(effect) + " played. Its clip has name: "), std::string::npos) << effect;
}

// One part of the killed session: the popup its start must show (where the part before it was
// killed resumes), the player's steps, then the script's crash kills it on the spot.
struct Segment {
  const char* name;
  std::string resumesAt;  // a guide's backdrop, or the path of what else the start shows
  std::string steps;
};

TEST_F(TutorialProgram, KilledInEachPhaseAndStartedAgainItResumesAtTheRightPopupWithNothingLost) {
  using test::GuideStepScript;
  const std::string matchPrefs = (root / "match.json").string();
  auto popup = [](const char* guide) { return std::string("wait-for GUI/Tutorial/") + guide + " 30\nwait 0.8\n"; };
  const std::string toMerge = GuideStepScript("EDIT_DECK") + GuideStepScript("UPGRADE") + GuideStepScript("SAME_CARDS");
  const std::vector<Segment> segments = {
      {"the first menu's guide", "PlayGuide", ""},
      {"the first match", "PlayGuide",
       GuideStepScript("PLAY") + "wait-for GUI/TutorialLayer/Hand 15\nwait 0.3\n"
                                 "drag GUI/BottomBar/Cards/Slot0 GUI/GameArea/Board/Tile0\nwait 2\n"},
      // A first match cut short is taken up where it stood (the script's step for the turn already
      // played is refused by the match and does nothing).
      {"the star to claim", "GUI/ResumeOffer/Panel/CarryOn",
       "click GUI/ResumeOffer/Panel/CarryOn\n" + test::FirstMatchScript(matchPrefs) + popup("ClaimStarGuide")},
      {"the card reward's animation", "ClaimStarGuide", GuideStepScript("CLAIM_STAR") + "wait 1.5\n"},
      {"the deck step", "EditDeckGuide", ""},
      {"the upgrade step", "EditDeckGuide", GuideStepScript("EDIT_DECK") + popup("UpgradeGuide")},
      {"the same cards step", "EditDeckGuide", GuideStepScript("EDIT_DECK") + GuideStepScript("UPGRADE") + popup("SameCardsGuide")},
      {"the merge step", "EditDeckGuide", toMerge + popup("MergeGuide")},
      {"the merge's animation", "EditDeckGuide", toMerge + GuideStepScript("MERGE") + "wait 1\n"},
      {"the welcome step", "ShopGuide", GuideStepScript("SHOP") + popup("WelcomeGuide")},
      {"the free card step", "ShopGuide", GuideStepScript("SHOP") + GuideStepScript("WELCOME") + popup("ClaimDailyGuide")},
      {"the pack step", "ShopGuide",
       GuideStepScript("SHOP") + GuideStepScript("WELCOME") + GuideStepScript("CLAIM_DAILY") + popup("PackGuide")},
  };
  const fs::path log = root / "data" / "game.log";
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& seg = segments[i];
    SCOPED_TRACE(std::string("killed in ") + seg.name);
    const fs::path before = root / ("before" + std::to_string(i) + ".json");
    const std::string waitFor = seg.resumesAt.rfind("GUI/", 0) == 0 ? seg.resumesAt : "GUI/Tutorial/" + seg.resumesAt;
    std::string s = "wait-for " + waitFor + " 30\nwait 0.5\n";
    if (i > 0) s += "dump-prefs " + (root / ("after" + std::to_string(i - 1) + ".json")).string() + "\n";
    s += seg.steps;
    s += "dump-prefs " + before.string() + "\ncrash\n";
    test::GameRun run = test::RunGame(args(write("segment" + std::to_string(i) + ".script", s)));
    ASSERT_EQ(run.signal(), SIGKILL) << run.output;
  }

  // Started once more: the pack step resumes behind the shop step, and the guide ends.
  std::string last = "wait-for GUI/Tutorial/ShopGuide 30\nwait 0.5\n";
  last += "dump-prefs " + (root / ("after" + std::to_string(segments.size() - 1) + ".json")).string() + "\n";
  last += GuideStepScript("SHOP") + GuideStepScript("PACK") + "wait 0.5\n";
  last += "dump-prefs " + (root / "end.json").string() + "\n";
  test::GameRun run = test::RunGame(args(write("last.script", last)));
  ASSERT_EQ(run.exitCode(), 0) << run.output;
  EXPECT_EQ(test::readFile(log).find("[error]"), std::string::npos);

  // Nothing the player had at the kill is gone after the start (the collection may be re-ordered).
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string resumed = i + 1 < segments.size() ? segments[i + 1].resumesAt : "ShopGuide";
    SCOPED_TRACE(std::string("killed in ") + segments[i].name + ", then started again at " + resumed);
    const nlohmann::json b = readJson(root / ("before" + std::to_string(i) + ".json"));
    const nlohmann::json a = readJson(root / ("after" + std::to_string(i) + ".json"));
    for (const char* key : {"gold", "stars", "tutorialCompleted", "lastTierClaimed", "shopClaims", "REWARD", "MERGE",
                            "SHOP", "tutorialStage"})
      EXPECT_EQ(a.value(key, nlohmann::json()), b.value(key, nlohmann::json())) << key;
    std::vector<std::string> ob = ownedEntries(b.value("ownedCards", std::string()));
    std::vector<std::string> oa = ownedEntries(a.value("ownedCards", std::string()));
    std::sort(ob.begin(), ob.end());
    std::sort(oa.begin(), oa.end());
    EXPECT_EQ(oa, ob) << "the same cards";
  }
  const nlohmann::json end = readJson(root / "end.json");
  EXPECT_EQ(end.value("tutorialStage", -1), 9);
  EXPECT_EQ(end.value("SHOP", 0), 1);
  EXPECT_EQ(end.value("MERGE", 0), 1);
}

}  // namespace
