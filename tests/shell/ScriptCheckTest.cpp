// Scripts are checked line by line when they are loaded: a bad line is reported with its number
// and nothing runs (the program exits with 1, never aborts).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ScriptDriver.h"
#include "support/GameProgram.h"

namespace fs = std::filesystem;

namespace {

struct BadScript {
  const char* name;
  const char* text;
  // The start of the expected message, not all of it: the driver may add more after it.
  const char* failure;
};

const BadScript BAD_SCRIPTS[] = {
    {"WaitWithAWord", "# a comment\n\nwait abc\n", "s line 3: wait: \"abc\" is not a number of seconds"},
    {"WaitWithTrailingLetters", "wait 1.5s\n", "s line 1: wait: \"1.5s\" is not a number of seconds"},
    {"NegativeWait", "wait -2\n", "s line 1: wait: \"-2\" is not a number of seconds"},
    {"EndlessWait", "wait inf\n", "s line 1: wait: \"inf\" is not a number of seconds"},
    {"NotANumber", "wait nan\n", "s line 1: wait: \"nan\" is not a number of seconds"},
    {"HugeWait", "wait 1e300\n", "s line 1: wait: \"1e300\" is not a number of seconds"},
    {"BadWaitForLimit", "wait 1\nwait-for GUI soon\n", "s line 2: wait-for: \"soon\" is not a number of seconds"},
    {"WaitWithoutSeconds", "wait\n", "s line 1: wait needs 1 argument"},
    {"DragWithOneEnd", "drag GUI/A\n", "s line 1: drag needs 2 arguments"},
    {"UnknownCommand", "wait 1\ntap GUI/A\n", "s line 2: unknown command \"tap\""},
};

class ScriptCheck : public testing::TestWithParam<BadScript> {};

TEST_P(ScriptCheck, ABadLineFailsTheLoadNamingItsNumber) {
  // The driver is only loaded here and never stepped, so the failure has to come from the load
  // itself.
  eng::ScriptDriver driver;
  EXPECT_FALSE(driver.loadText(GetParam().text, "s"));
  EXPECT_TRUE(driver.failed());
  // A failed script must also count as finished, or a loop that waits for the end of the script
  // would go on.
  EXPECT_TRUE(driver.finished()) << "nothing runs";
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with the expected text.
  EXPECT_EQ(driver.failure().rfind(GetParam().failure, 0), 0u) << driver.failure();
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptCheck, testing::ValuesIn(BAD_SCRIPTS),
                         [](const testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

TEST(ScriptCheck, GoodNumbersLoad) {
  eng::ScriptDriver driver;
  // The accepted side of the limits above: zero is a valid wait, an exponent is fine as long as
  // the value is reasonable (1e3 loads, 1e300 does not), and wait-for may leave out its limit.
  EXPECT_TRUE(driver.loadText("wait 0\nwait 2.5\nwait-for GUI/A\nwait-for GUI/A 0.5\nwait 1e3\n"));
  EXPECT_FALSE(driver.failed());
}

TEST(ScriptCheck, TheProgramReportsABadLineAndExitsWithOne) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "script-check";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "bad.script";
  std::ofstream(script) << "wait 0.1\nwait abc\n";
  test::GameRun run = test::RunGame({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string()});
  EXPECT_EQ(run.exitCode(), 1) << run.output;
  // The program names the script by its full path, where the tests above gave the short name "s".
  EXPECT_NE(run.output.find(script.string() + " line 2: wait: \"abc\" is not a number of seconds"), std::string::npos)
      << run.output;
  fs::remove_all(dir);
}

}  // namespace
