// The whole way round in the real program on a fresh save, driven like a player with the
// developer keys on: splash, menu, the scripted first match by drags, the result, the menu again
// and its guide followed to the end;
// a new name, music off and on, German from the settings, stars from the developer key, a match
// in the plain arena, the newly unlocked arena chosen at the next menu start, a match there to its
// end and back. The saved keys and the effects that really played are checked in the end.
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

struct ScriptedTurn {
  int slot;
  int tile;
};
// Which hand card glows and which tile is marked in each of the player's turns of the first match.
constexpr ScriptedTurn FIRST_MATCH[] = {{0, 0}, {2, 5}, {2, 3}, {2, 6}, {2, 7}, {0, 4}, {0, 6}, {2, 3}};

// Runs the game with ARGS, its output into the file OUT; the exit code (-1 when it did not exit).
int runProgramInto(const std::string& args, const fs::path& out) {
  std::string cmd = std::string(NINEFOLD_GAME_EXE) + " " + args + " > " + out.string() + " 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* RESULT = "GUI/WinScreen/Panel/Button|GUI/LooseScreen/Panel/Button";

// A normal match played by a finger that keeps dragging hand cards onto the tiles: a drop on a free
// tile in the player's turn places the card, every other drop is refused. Whatever turns it misses
// run out on the clock, so the match always reaches its end.
void playMatch(std::ostringstream& s) {
  s << "wait-for GUI/BottomBar/Cards/Slot0 15\n";
  const int order[] = {4, 0, 2, 6, 8, 1, 3, 5, 7};
  for (int round = 0; round < 16; ++round)
    for (int tile : order) {
      s << "drag GUI/BottomBar/Cards/Slot" << (round + tile) % 3 << " GUI/GameArea/Board/Tile" << tile << "\n";
      s << "wait 0.25\n";
    }
}

void backToMenu(std::ostringstream& s) {
  s << "wait-for " << RESULT << " 300\n";
  s << "wait 1.5\n";
  s << "click " << RESULT << "\n";
  s << "wait-for GUI/Screens/Main/Play 30\n";
  s << "wait 1\n";
}

std::string wholeWayRound(const fs::path& dir) {
  std::ostringstream s;
  s << "# first start: the menu, then the first match\n";
  s << "wait-for GUI/Screens/Main/Play 30\n";
  s << "wait 0.5\n";
  s << "expect-text GUI/Screens/Main/TopBar/Gold/Text 500<sprite=1>\n";
  s << "screenshot " << (dir / "first-menu.png").string() << "\n";
  s << "click GUI/Screens/Main/Play\n";
  for (const ScriptedTurn& t : FIRST_MATCH) {
    s << "wait-for GUI/TutorialLayer/Hand 15\n";
    s << "wait 0.3\n";
    s << "drag GUI/BottomBar/Cards/Slot" << t.slot << " GUI/GameArea/Board/Tile" << t.tile << "\n";
  }
  backToMenu(s);
  s << "# the menu guide, followed to its end, and back to the main screen\n";
  s << test::MenuGuideScript();
  s << "click GUI/BottomPanel/MiddleButton\nwait 1.2\n";

  s << "# a name with the keyboard\n";
  s << "click GUI/Screens/Main/TopBar/PlayerInfo/Button\n";
  s << "click GUI/NamePopup/Body/Field\n";
  s << "type ";
  for (int i = 0; i < 14; ++i) s << "\\b";  // clears the old name
  s << "Ada\n";
  s << "click GUI/NamePopup/Body/Confirm\n";
  s << "expect-text GUI/Screens/Main/TopBar/PlayerInfo/Icon Ada\n";

  s << "# music off and on, then German, in the settings\n";
  s << "click GUI/Screens/Main/TopBar/SettingsButton\n";
  s << "click GUI/Settings/Panel/List/Content/MusicRow/Music\n";
  s << "log music is off\n";
  s << "wait 0.5\n";
  s << "click GUI/Settings/Panel/List/Content/MusicRow/Music\n";
  s << "click GUI/Settings/Panel/List/Content/LanguageRow/Language/Right\n";
  s << "expect-text GUI/Settings/Panel/List/Content/LanguageRow/Language/Name Deutsch\n";
  s << "expect-text GUI/Settings/Panel/Title Einstellungen\n";
  s << "click GUI/Settings/Panel/Close\n";
  s << "expect-text GUI/Screens/Main/Play Spielen\n";

  s << "# the developer keys: gold with the coins, 24 stars (25 in all)\n";
  s << "key n\n";
  s << "wait 1.5\n";
  for (int i = 0; i < 24; ++i) s << "key s\nwait 0.05\n";
  s << "expect-text GUI/Screens/Main/StarTrack/Stars/Text 25<sprite=0>\n";

  s << "# a match in the plain arena (the new one opens at the next menu start); its end shows an ad\n";
  s << "click GUI/Screens/Main/Play\n";
  playMatch(s);
  s << "wait-for HouseAd/Panel/Close 300\n";
  s << "click HouseAd/Panel/Close\n";
  backToMenu(s);

  s << "# the third arena opened with its animation; step away and back, then play there\n";
  s << "expect-text GUI/Screens/Main/ArenaCard/Title Arena 3\n";
  s << "screenshot " << (dir / "unlocked.png").string() << "\n";
  s << "wait 3\n";
  s << "click GUI/Screens/Main/ArenaCard/LeftArrow\n";
  s << "expect-text GUI/Screens/Main/ArenaCard/Title Arena 2\n";
  s << "click GUI/Screens/Main/ArenaCard/RightArrow\n";
  s << "expect-text GUI/Screens/Main/ArenaCard/Title Arena 3\n";
  s << "dump-prefs " << (dir / "before.json").string() << "\n";
  s << "click GUI/Screens/Main/Play\n";
  s << "wait-for GUI/BottomBar/Cards/Slot0 15\n";
  s << "wait 2\n";
  s << "screenshot " << (dir / "arena3-match.png").string() << "\n";
  s << "log the match in arena 3\n";
  playMatch(s);
  backToMenu(s);
  s << "dump-prefs " << (dir / "after.json").string() << "\n";
  return s.str();
}

TEST(MenuEndToEnd, ANewPlayerGoesTheWholeWayRoundWithSoundAndPlaysInAnUnlockedArena) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "e2e-menu";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "whole-way-round.script";
  std::ofstream(script) << wholeWayRound(dir);

  const int code = runProgramInto("--headless --dev --size 1080x2400 --seed 5 --data-dir " + (dir / "data").string() +
                                      " --script " + script.string(),
                                  dir / "output.txt");
  const std::string log = test::readFile(dir / "data" / "game.log");
  ASSERT_EQ(code, 0) << test::readFile(dir / "output.txt");
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  nlohmann::json before = nlohmann::json::parse(test::readFile(dir / "before.json"));
  nlohmann::json after = nlohmann::json::parse(test::readFile(dir / "after.json"));
  EXPECT_EQ(after.value("name", std::string()), "Ada");
  EXPECT_EQ(after.value("chosenLanguage", -1), 1) << "German, the picker's second entry";
  EXPECT_EQ(after.value("musicEnabled", 0), 1);
  EXPECT_EQ(after.value("soundEnabled", 0), 1);
  EXPECT_EQ(after.value("tutorialCompleted", 0), 1);
  EXPECT_EQ(after.value("tutorialStage", -1), 9) << "more than one star ends the menu tutorial";
  EXPECT_EQ(after.value("seenArenaUnlocked", 0), 2);
  EXPECT_EQ(after.value("mapSelected", -1), 2);
  EXPECT_EQ(after.value("ads_matches", 0), 4);
  EXPECT_GE(after.value("stars", 0), 25);

  // The last match was laid out and paid as arena 3: 15 gold a kill, 500 for a win.
  const size_t lastMatch = log.rfind("script: the match in arena 3");
  ASSERT_NE(lastMatch, std::string::npos);
  const std::string tail = log.substr(lastMatch);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(tail, m, std::regex("You destroyed (\\d+), bonus for each kill is (\\d+)"))) << tail;
  const int kills = std::stoi(m[1]);
  EXPECT_EQ(std::stoi(m[2]), 15);
  const bool won = tail.find("BATTLE_WIN played") != std::string::npos;
  EXPECT_TRUE(won || tail.find("BATTLE_LOSE played") != std::string::npos) << "the match end was heard";
  EXPECT_EQ(after.value("gold", 0) - before.value("gold", 0), (won ? 500 : 0) + 15 * kills);

  // The music of the menu and of the matches, and the effects that reached the player.
  EXPECT_NE(log.find("MusicEnabled: False"), std::string::npos);
  EXPECT_NE(log.find("MusicEnabled: True"), std::string::npos);
  EXPECT_NE(log.find("ToggleMusic() MENU true"), std::string::npos) << "the menu track started";
  for (const char* effect : {"UI_CLICK", "COIN", "GAME_START", "CARD_DRAW", "CLAIM_REWARD"})
    EXPECT_NE(log.find(std::string(effect) + " played. Its clip has name: "), std::string::npos) << effect;
  EXPECT_TRUE(fs::exists(dir / "unlocked.png"));
  EXPECT_TRUE(fs::exists(dir / "arena3-match.png"));
}

}  // namespace
