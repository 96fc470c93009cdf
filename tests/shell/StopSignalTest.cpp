// Every run mode stops cleanly on SIGINT and SIGTERM: the save is closed (its write-ahead log
// folded back in), the log says why, a simulation's temporary save is gone, and the exit code is
// the shell's 128 + the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/GameProgram.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Waits until the condition holds (true) or the limit passes (false).
template <typename Condition>
bool waitUntil(Condition condition, double seconds = 20) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct Mode {
  const char* name;
  std::vector<std::string> args;  // besides the data folder
  bool temporarySave;             // --simulate without --data-dir
};

const Mode MODES[] = {
    {"simulation", {"--simulate", "100000", "--seed", "3"}, true},
    {"headless run", {"--headless", "--seconds", "100000"}, false},
    {"script", {"--headless", "--scene", "GamePlay"}, false},
};

TEST(StopSignal, EveryRunModeStopsCleanlyOnInterruptAndTerminate) {
  fs::path root = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "stop-signal";
  for (const Mode& mode : MODES) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(mode.name) + ", signal " + std::to_string(signal));
      fs::remove_all(root);
      fs::path tmp = root / "tmp", data = root / "data";
      fs::create_directories(tmp);
      std::vector<std::string> args = mode.args;
      if (!mode.temporarySave) args.insert(args.end(), {"--data-dir", data.string()});
      if (std::string(mode.name) == "script") {
        std::ofstream(root / "long.script") << "wait-for GUI 5\nwait 100000\n";
        args.insert(args.end(), {"--script", (root / "long.script").string()});
      }
      test::StartedGame game = test::StartGame(args, {"TMPDIR=" + tmp.string()});
      ASSERT_GT(game.pid, 0);

      // In its main loop: the save is open and the match or scene has started.
      fs::path log;
      bool running = waitUntil([&] {
        fs::path dir = data;
        if (mode.temporarySave) {
          dir.clear();
          for (auto& e : fs::directory_iterator(tmp))
            if (e.path().filename().string().starts_with("ninefold-sim-")) dir = e.path();
          if (dir.empty()) return false;
        }
        log = dir / "game.log";
        return test::readFile(log).find("is active") != std::string::npos;
      });
      ASSERT_TRUE(running) << test::WaitForGame(game).output;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(game.pid, signal);
      test::GameRun run = test::WaitForGame(game);

      EXPECT_EQ(run.exitCode(), 128 + signal) << run.output;
      if (mode.temporarySave) {
        EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary save is left behind";
        EXPECT_NE(run.output.find("\"matches\":"), std::string::npos) << "the results so far are printed";
      } else {
        EXPECT_NE(test::readFile(log).find("stopped by signal " + std::to_string(signal)), std::string::npos);
        EXPECT_TRUE(fs::exists(data / "prefs.db"));
        EXPECT_FALSE(fs::exists(data / "prefs.db-wal")) << "the store was not closed";
      }
    }
  }
  fs::remove_all(root);
}

}  // namespace
