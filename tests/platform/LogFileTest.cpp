// The log file: every line carries the local time of the second it was written in.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::string localStampNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return stamp;
}

TEST(LogFile, EveryLineCarriesTheLocalTimeOfItsSecondAsTheSecondsGoBy) {
  fs::path dir = fs::path(NINEFOLD_BINARY_DIR) / "test-output" / "log-file";
  fs::create_directories(dir);
  fs::path file = dir / "game.log";
  fs::remove(file);
  ASSERT_TRUE(Log::OpenFile(file.string()));
  // Several lines in one second, then in the next ones: each line's stamp is the time just before
  // or just after it was written.
  std::vector<std::pair<std::string, std::string>> around;
  for (int second = 0; second < 2; ++second) {
    const std::time_t start = std::time(nullptr);
    for (int line = 0; line < 3; ++line) {
      std::string before = localStampNow();
      Log::Info("line " + std::to_string(around.size()));
      around.emplace_back(before, localStampNow());
    }
    while (std::time(nullptr) == start) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Log::CloseFile();

  std::ifstream in(file);
  std::string text;
  size_t n = 0;
  while (std::getline(in, text)) {
    ASSERT_LT(n, around.size()) << text;
    EXPECT_EQ(text.substr(19), " [info] line " + std::to_string(n));
    const std::string stamp = text.substr(0, 19);
    EXPECT_TRUE(stamp == around[n].first || stamp == around[n].second)
        << "line " << n << ": " << stamp << ", written between " << around[n].first << " and " << around[n].second;
    ++n;
  }
  EXPECT_EQ(n, around.size());
}

}  // namespace
