// Starting the real program from a test: arguments, extra environment, its output and how it ended.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct GameRun {
  int status = -1;     // as waitpid gives it
  std::string output;  // stdout and stderr together
  bool exited() const;
  int exitCode() const;  // -1 unless it exited
  int signal() const;    // 0 unless a signal ended it
};

// A game started in the background, to be signalled or waited for.
struct StartedGame {
  int pid = -1;
  std::string outputFile;
};
StartedGame StartGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      unsigned limitSeconds = 120);
GameRun WaitForGame(StartedGame& game);

// Runs the game with the arguments and the extra "NAME=value" environment entries; a run that
// takes longer than the limit is stopped with SIGALRM.
GameRun RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                unsigned limitSeconds = 120);

// The scripted first match as a new player plays it: each turn drags the glowing hand card onto
// the marked tile; then the result popup's continue button, and every saved key dumped to prefs.
std::string FirstMatchScript(const std::filesystem::path& prefs, const std::filesystem::path& shot = {});

// What a new player does at one guide popup of the menu tutorial (the phase as the log names it,
// "CLAIM_STAR"): waits for the popup, lets it settle, takes a picture when given a file, and taps
// what the guide points at (PLAY: the play button, which starts the first match).
std::string GuideStepScript(const std::string& phase, const std::filesystem::path& shot = {});
// The phases of the menu tutorial in the order a new player meets them.
const std::vector<std::string>& GuidePhases();
// The menu guide after the first match, CLAIM_STAR to PACK, a picture of each popup in `shotDir`
// when given ("01_CLAIM_STAR.png" ...).
std::string MenuGuideScript(const std::filesystem::path& shotDir = {});

}  // namespace test
