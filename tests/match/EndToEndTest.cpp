// The real program on a fresh save, driven by a script as a new player: the scripted first match
// played to its end by dragging the glowing card onto the marked tile each turn, the result
// popup's continue button, and the saved keys the menu will read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "support/GameProgram.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

int runProgram(const std::string& args, std::string& output) {
  fs::path out = fs::temp_directory_path() / ("ninefold_e2e_" + std::to_string(::getpid()) + ".txt");
  std::string cmd = std::string(NINEFOLD_GAME_EXE) + " " + args + " > " + out.string() + " 2>&1";
  int status = std::system(cmd.c_str());
  output = test::readFile(out);
  fs::remove(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EndToEnd, ANewPlayerDragsThroughTheFirstMatchAndTheMenuFindsTheStartingCollection) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "e2e-first-match";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "first-match.script";
  fs::path prefs = dir / "prefs.json";
  fs::path shot = dir / "result.png";
  std::ofstream(script) << test::FirstMatchScript(prefs, shot);

  std::string output;
  int code = runProgram("--headless --scene GamePlay --size 1080x2400 --seed 11 --data-dir " + (dir / "data").string() +
                            " --script " + script.string(),
                        output);
  ASSERT_EQ(code, 0) << output;
  ASSERT_TRUE(fs::exists(prefs)) << output;
  EXPECT_TRUE(fs::exists(shot));

  nlohmann::json saved = nlohmann::json::parse(test::readFile(prefs));
  EXPECT_EQ(saved.value("tutorialCompleted", 0), 1);
  EXPECT_EQ(saved.value("ownedCards", std::string()),
            "06100,06100,01110,01110,06070,06080,01050,01130,06010,06010,06050,01140,06010,06020,06020,06020,06100,"
            "06100,06040,06120,01040,01120");
  EXPECT_EQ(saved.value("ads_matches", 0), 2);
  EXPECT_EQ(saved.value("stars", 0), 1) << "the script wins by one tile";
  EXPECT_EQ(saved.value("skillDiff", 0), 3);

  // The gold is the starting 500, the plain arena's 100 and 5 per opponent card destroyed, as the
  // game logged it.
  std::string log = test::readFile(dir / "data" / "game.log");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, std::regex("You destroyed (\\d+), bonus for each kill is 5"))) << log;
  int kills = std::stoi(m[1]);
  EXPECT_GT(kills, 0);
  EXPECT_EQ(saved.value("gold", 0), 500 + 100 + 5 * kills);
  EXPECT_NE(log.find("level loaded"), std::string::npos) << "the continue button leads to the menu";
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

}  // namespace
