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

}  // namespace test
