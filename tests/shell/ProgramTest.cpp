// The program as players and scripts start it: options, headless screenshots, scripts, exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TestOutput.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int code;
  std::string output;
};

// Runs the game through the shell and waits for it to end. The arguments are pasted in unquoted,
// so the shell splits them at spaces and a path with a space in it would arrive as two.
RunResult run(const std::string& args) {
  // The process id in the name keeps test processes that run side by side from sharing an output
  // file.
  fs::path out = fs::temp_directory_path() / ("ninefold_program_" + std::to_string(::getpid()) + ".txt");
  // The order of the redirections matters: stderr is pointed at stdout after stdout already goes
  // to the file, so both land there.
  std::string cmd = std::string(NINEFOLD_GAME_EXE) + " " + args + " > " + out.string() + " 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(out);
  // A code of -1 means the shell did not exit normally, and it cannot be mistaken for an exit
  // code, which is 0 to 255.
  return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(Program, HeadlessScreenshotsOfTheSplashAtTwoSizes) {
  fs::path dir = test::freshFolder("program-shots");
  for (std::string size : {"1080x2400", "540x1200"}) {
    fs::path png = test::screenshotFile("splash_" + size + ".png");
    // A picture left from an earlier run would satisfy the checks below even if this run wrote
    // none.
    fs::remove(png);
    // The second frame: the splash counts up while the menu loads behind it.
    RunResult r = run("--headless --data-dir " + (dir / size).string() + " --size " + size + " --frames 2 --screenshot " +
                png.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(png)) << size;
    EXPECT_GT(fs::file_size(png), 10000u) << size;
    std::ifstream log(dir / size / "game.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("scene Splash is active"), std::string::npos) << text;
    EXPECT_EQ(text.find("scene Menu is active"), std::string::npos) << "the picture is of the menu, not the splash";
  }
}

TEST(Program, ARunOfSomeSecondsEndsCleanlyWhateverSceneItReached) {
  fs::path dir = test::freshFolder("program-seconds");
  RunResult r = run("--headless --data-dir " + dir.string() + " --seconds 3");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir / "prefs.db"));
  EXPECT_TRUE(fs::exists(dir / "game.log"));
}

TEST(Program, BadOptionsPrintTheUsageAndExitWithTwo) {
  // In turn: an unknown option, a size without a height, an option without its value, a negative
  // seed and a size cut off after the x.
  for (std::string args : {"--bogus", "--size 12", "--frames", "--seed -4", "--size 100x"}) {
    RunResult r = run(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.output.find("Usage: ninefold"), std::string::npos) << args;
  }
}

TEST(Program, AFailedScriptStepEndsTheRunNamingTheStep) {
  fs::path dir = test::freshFolder("program-script");
  fs::path script = dir / "s.script";
  std::ofstream(script) << "# check the splash\nwait 0.1\nexpect-text LoadingText Nothing like this\n";
  RunResult r = run("--headless --data-dir " + (dir / "data").string() + " --script " + script.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("line 3 (expect-text"), std::string::npos) << r.output;

  // Opening the file again truncates it, so this script replaces the one before. The data folder
  // is kept from run to run.
  std::ofstream(script) << "click No/Such/Button\n";
  r = run("--headless --data-dir " + (dir / "data").string() + " --script " + script.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("no object at No/Such/Button"), std::string::npos) << r.output;

  std::ofstream(script) << "wait 0.2\ndump-prefs " << (dir / "prefs.json").string() << "\n";
  r = run("--headless --data-dir " + (dir / "data").string() + " --script " + script.string());
  EXPECT_EQ(r.code, 0) << r.output;
  std::ifstream in(dir / "prefs.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(json.front(), '{');
}

}  // namespace
