// Arena layouts: every shipped layout parses to its tile modifiers, bad tokens are reported and
// left plain, and each arena pays its win bonus.
#include <gtest/gtest.h>

#include <string>

#include "board/ArenaManager.h"
#include "platform/Log.h"

namespace {

using T = TileModifier::Type;

// The layout written back in the tokens it was read from.
std::string tokens(const Arena& a) {
  std::string out;
  for (int i = 0; i < Arena::TILES; ++i) {
    if (i) out += ",";
    switch (a.specialities[i]) {
      case T::NONE: out += "00"; break;
      case T::BLOCKED: out += "BB"; break;
      case T::HEALTH: out += "+" + std::to_string(a.ammounts[i]); break;
      case T::SCORE: out += "x" + std::to_string(a.ammounts[i]); break;
    }
  }
  return out;
}

}  // namespace

TEST(ArenaManager, EveryArenaParsesBackToItsLayoutString) {
  for (int id = 0; id < ArenaManager::ARENAS_NUM; ++id) {
    eng::LogCapture log;
    EXPECT_EQ(tokens(ArenaManager::GetArena(id)), ArenaManager::GetString(id)) << "arena " << id;
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 0) << "arena " << id;
  }
}

TEST(ArenaManager, LayoutsOfChosenArenas) {
  struct Case {
    int id;
    const char* layout;
  } cases[] = {
      {-1, "00,00,00,00,00,00,00,00,00"}, {0, "00,00,00,00,00,00,00,00,00"},
      {10, "00,00,00,00,00,00,00,00,00"}, {5, "+2,+1,+2,BB,00,BB,+2,+1,+2"},
      {6, "x3,00,x3,00,+3,00,x3,00,x3"},  {9, "BB,x2,BB,x2,x3,x2,BB,x2,BB"},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(ArenaManager::GetArena(c.id)), c.layout) << "arena " << c.id;

  Arena nine = ArenaManager::GetArena(9);
  for (int corner : {0, 2, 6, 8}) EXPECT_EQ(nine.specialities[corner], T::BLOCKED);
  EXPECT_EQ(nine.specialities[4], T::SCORE);
  EXPECT_EQ(nine.ammounts[4], 3);
  EXPECT_EQ(nine.ammounts[0], 0);
}

TEST(ArenaManager, TokensAreReadByTheirFirstCharacter) {
  eng::LogCapture log;
  // "B?" is a block and any other first character is a plain tile, whatever follows.
  EXPECT_EQ(tokens(ArenaManager::ParseArena("Bx,-1,x9,+0,a5,00,BB,+9,x1")), "BB,00,x9,+0,00,00,BB,+9,x1");
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
}

TEST(ArenaManager, BadTokensAreReportedAndLeftPlain) {
  struct Case {
    const char* layout;
    const char* parsed;
    const char* reported;  // a piece of the warning
  } cases[] = {
      {"+a,00,00,00,00,00,00,00,00", "00,00,00,00,00,00,00,00,00", "\"+a\""},
      {"00,x,00,00,00,00,00,00,+2", "00,00,00,00,00,00,00,00,+2", "tile 1 token \"x\""},
      {"00,00,+12,00,00,00,00,00,00", "00,00,00,00,00,00,00,00,00", "\"+12\""},
      {"x2,,00,00,00,00,00,00,00", "x2,00,00,00,00,00,00,00,00", "tile 1 token \"\""},
      {"+1,+2,+3", "+1,+2,+3,00,00,00,00,00,00", "tile 3"},
      {"", "00,00,00,00,00,00,00,00,00", "tile 0"},
      {"00,00,00,00,00,00,00,00,x2,BB", "00,00,00,00,00,00,00,00,x2", "10 tokens"},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    EXPECT_EQ(tokens(ArenaManager::ParseArena(c.layout)), c.parsed) << c.layout;
    EXPECT_TRUE(log.containsSubstring(c.reported)) << c.layout;
    EXPECT_GE(log.count(eng::LogLevel::Warning), 1) << c.layout;
  }
}

TEST(ArenaManager, WinBonusPerArena) {
  const int gold[ArenaManager::ARENAS_NUM] = {100, 250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2500};
  for (int id = 0; id < ArenaManager::ARENAS_NUM; ++id) EXPECT_EQ(ArenaManager::GetWinBonus(id), gold[id]) << id;
  // A damaged saved arena lays out the plain board and pays like it.
  EXPECT_EQ(ArenaManager::GetWinBonus(-1), 100);
  EXPECT_EQ(ArenaManager::GetWinBonus(12), 100);
}
