// Opponent names come from a data file: a line that is not UTF-8, holds control characters or would
// run off its plate is left out with a warning naming the line, so the match never shows it.
#include <gtest/gtest.h>

#include "match/GameUIManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Utf8.h"

using namespace eng;

namespace {

TEST(OpponentNames, BadLinesAreLeftOutNamingTheLine) {
  std::string longName(100000, 'a');
  std::string text = "Brannoc\r\n\nJos\xE9\n" + longName + "\nIgor\tX\nАнтон\nFourteen chars\nFifteen chars!!\n";
  LogCapture log;
  auto names = GameUIManager::OpponentNames(text, "Data/names");
  EXPECT_EQ(names, (std::vector<std::string>{"Brannoc", "Антон", "Fourteen chars"}));
  EXPECT_TRUE(log.contains("opponent name on line 3 of Data/names is not UTF-8; left out"));
  EXPECT_TRUE(log.contains("opponent name on line 4 of Data/names is too long; left out"));
  EXPECT_TRUE(log.contains("opponent name on line 5 of Data/names holds control characters; left out"));
  EXPECT_TRUE(log.contains("opponent name on line 8 of Data/names is too long; left out"));
  EXPECT_EQ(log.count(LogLevel::Warning), 4);
}

TEST(OpponentNames, TheShippedListIsWhole) {
  auto text = Resources::LoadText("Data/opponent_names");
  ASSERT_TRUE(text);
  LogCapture log;
  auto names = GameUIManager::OpponentNames(*text, "Data/opponent_names");
  EXPECT_GE(names.size(), 20u);
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

}  // namespace
