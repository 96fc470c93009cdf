// Runs the game binary in a child process (fork and exec, so a test can also see it killed).
#include "support/GameProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace test {

bool GameRun::exited() const { return WIFEXITED(status); }
// Gives -1 when a signal ended the program. A program that catches SIGTERM and exits with 143 did
// exit, so it gives 143 here and signal() gives 0.
int GameRun::exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
int GameRun::signal() const { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }

// Starts the game and returns at once; WaitForGame must follow to collect the process and delete
// the output file. If the file or the process cannot be made, the returned pid is not that of a
// running game, so callers check that it is above 0.
StartedGame StartGame(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      unsigned limitSeconds) {
  char pattern[] = "/tmp/ninefold-run-XXXXXX";
  int out = mkstemp(pattern);
  StartedGame game;
  if (out < 0) return game;
  game.outputFile = pattern;
  // Copied before the fork; execv needs writable strings that stay alive until the call.
  std::vector<std::string> argv{NINEFOLD_GAME_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t child = fork();
  if (child == 0) {
    // Both streams share one open file and so one write position, which keeps their output in the
    // order it was written.
    dup2(out, 1);
    dup2(out, 2);
    // putenv keeps the pointer and makes no copy. That is fine here because env outlives the call
    // to execv.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // A game that hangs is ended by SIGALRM after this many seconds, so the wait in the parent
    // ends too.
    alarm(limitSeconds);  // survives exec
    execv(cargs[0], cargs.data());
    // Reached only if execv failed. _exit skips the exit handlers and the buffered output that the
    // child inherited from the test; 127 is the shell's code for a command that was not found.
    _exit(127);
  }
  close(out);
  game.pid = child;
  return game;
}

GameRun WaitForGame(StartedGame& game) {
  GameRun run;
  // The check is needed because waitpid with -1 would wait for any child of the test, not for this
  // game.
  if (game.pid > 0) waitpid(game.pid, &run.status, 0);
  // Marks the game as collected, so a second call does not wait for a process id that is no longer
  // ours.
  game.pid = -1;
  // Read only after the process has ended, so the output is complete.
  std::ifstream in(game.outputFile, std::ios::binary);
  run.output.assign(std::istreambuf_iterator<char>(in), {});
  std::error_code ec;
  // The error code keeps a failed removal from throwing out of a test that has otherwise finished.
  if (!game.outputFile.empty()) fs::remove(game.outputFile, ec);
  return run;
}

GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env, unsigned limitSeconds) {
  StartedGame game = StartGame(args, env, limitSeconds);
  return WaitForGame(game);
}

// Writes a script that plays the whole first match, collects the win and saves the preferences to
// a file. An empty shot path leaves out the picture.
std::string FirstMatchScript(const fs::path& prefs, const fs::path& shot) {
  // Which hand card glows and which tile is marked in each of the player's eight turns.
  struct Turn {
    int slot;
    int tile;
  };
  // In playing order. The second entry {2, 5} becomes a drag from Slot2 to Tile5.
  constexpr Turn TURNS[] = {{0, 0}, {2, 5}, {2, 3}, {2, 6}, {2, 7}, {0, 4}, {0, 6}, {2, 3}};
  std::ostringstream s;
  s << "# the scripted first match, dragged by hand\n";
  for (const Turn& t : TURNS) {
    // The hand is waited for before each drag, so a card is moved only when the tutorial asks for
    // it and not during the opponent's turn.
    s << "wait-for GUI/TutorialLayer/Hand 15\n";
    s << "wait 0.3\n";
    s << "drag GUI/BottomBar/Cards/Slot" << t.slot << " GUI/GameArea/Board/Tile" << t.tile << "\n";
  }
  s << "wait-for GUI/WinScreen/Panel/Button 20\n";
  s << "wait 1.5\n";
  if (!shot.empty()) s << "screenshot " << shot.string() << "\n";
  s << "click GUI/WinScreen/Panel/Button\n";
  s << "wait-for GUI/LoadingPopup 5\n";
  s << "wait 3\n";
  s << "dump-prefs " << prefs.string() << "\n";
  return s.str();
}

// The order matters: GuideStepScript uses a phase's position here to pick its entry in the steps
// table, so a phase added or moved here must be added or moved there too.
const std::vector<std::string>& GuidePhases() {
  static const std::vector<std::string> phases{"PLAY", "CLAIM_STAR", "EDIT_DECK", "UPGRADE", "SAME_CARDS",
                                               "MERGE",  "SHOP",       "WELCOME",   "CLAIM_DAILY", "PACK"};
  return phases;
}

std::string GuideStepScript(const std::string& phase, const fs::path& shot) {
  const std::string content = "GUI/Screens/Inventory/ScrollView/Content/";
  // Each popup's backdrop, and what the player taps.
  static const std::pair<const char*, std::string> steps[] = {
      {"PlayGuide", "GUI/Screens/Main/Play"},
      {"ClaimStarGuide", "GUI/Screens/Main/StarTrack/Reward/ClaimPanel"},
      {"EditDeckGuide", "GUI/BottomPanel/RightButton"},
      {"UpgradeGuide", content + "MidBar/Main/UpgradeButton"},
      // The knights come first while the guide runs: the single 0601, then the three 0602.
      {"SameCardsGuide", content + "InventoryBounds/InventoryPanel/Row0/Slot1"},
      {"MergeGuide", content + "MidBar/Upgrade/MergeButton"},
      {"ShopGuide", "GUI/BottomPanel/LeftButton"},
      {"WelcomeGuide", "GUI/Tutorial/WelcomeGuide/Spotlight"},
      {"ClaimDailyGuide", "GUI/Screens/Store/Offers/Offer0/Button"},
      {"PackGuide", "GUI/Tutorial/PackGuide/Spotlight"},
  };
  const auto& phases = GuidePhases();
  // UPGRADE is at position 3, which picks UpgradeGuide and its button. An unknown phase gives the
  // size of the list.
  const size_t i = static_cast<size_t>(std::find(phases.begin(), phases.end(), phase) - phases.begin());
  // The script returned for an unknown phase is a single comment, so it loads and does nothing.
  if (i >= phases.size()) return "# no guide step " + phase + "\n";
  std::ostringstream s;
  s << "# the guide's " << phase << " step\n";
  s << "wait-for GUI/Tutorial/" << steps[i].first << " 30\n";
  // The popup fades in, the screen behind it finishes its slide.
  s << "wait 1.3\n";
  if (!shot.empty()) s << "screenshot " << shot.string() << "\n";
  s << "click " << steps[i].second << "\n";
  return s.str();
}

// Joins the steps of the guide into one script, in order. It begins at 1 because PLAY is left out.
std::string MenuGuideScript(const fs::path& shotDir) {
  std::string s;
  const auto& phases = GuidePhases();
  for (size_t i = 1; i < phases.size(); ++i) {
    char name[32];
    // The number keeps the pictures sorted in guide order, as in "03_UPGRADE.png".
    std::snprintf(name, sizeof name, "%02zu_%s.png", i, phases[i].c_str());
    s += GuideStepScript(phases[i], shotDir.empty() ? fs::path() : shotDir / name);
  }
  return s;
}

}  // namespace test
