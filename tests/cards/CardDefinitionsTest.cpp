// Checks the shipped card set: every faction's fifteen cards in the catalogue's format, types by card
// number, upgrades for every level, values small enough to read, and a first match that still plays out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "../../tools/cardreport/FirstMatchReplay.h"

namespace fs = std::filesystem;

namespace {

// The path climbs two levels from the fixtures folder. lexically_normal folds the ".." parts as
// text without touching the disk, so the path also reads well in the message when the file is
// missing.
const fs::path kCardsFile = fs::path(NINEFOLD_FIXTURES_DIR "/../../resources/Data/cards.json").lexically_normal();
// The position of a name is its direction index, and the list also serves as the set of permitted
// damage keys.
const std::array<const char*, 8> kDirections = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};
// A card is read at a glance on a phone: arrows up to 5 either way, hit points up to 15.
constexpr int kMaxValue = 5;
constexpr int kMaxHp = 15;

// Parsed on first use and then shared by the tests. A file that can't be opened fails the test
// that asked first and yields an empty object, so later tests see no entries; malformed JSON
// throws out of parse.
const nlohmann::json& shippedCards() {
  static const nlohmann::json cards = [] {
    std::ifstream in(kCardsFile, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << kCardsFile;
    return in ? nlohmann::json::parse(in) : nlohmann::json::object();
  }();
  return cards;
}

// Returns a reference, so the empty fallback is static too. The contains check must come first,
// because the const operator[] may not be used with a key that is absent.
const nlohmann::json& entries() {
  static const nlohmann::json none = nlohmann::json::array();
  const auto& root = shippedCards();
  return root.contains("cards") && root["cards"].is_array() ? root["cards"] : none;
}

// The "?" lets the other tests name an entry without a usable id instead of throwing on it.
std::string idOf(const nlohmann::json& entry) {
  return entry.contains("id") && entry["id"].is_string() ? entry["id"].get<std::string>() : "?";
}

// Drops the two faction characters: "0103" gives 3 and "0114" gives 14. An id without digits after
// them makes stoi throw.
int cardNumber(const std::string& id) { return std::stoi(id.substr(2)); }

}  // namespace

// Six factions of fifteen cards allow exactly 90 ids in this format, so 90 different matching ids
// mean that none is absent.
TEST(CardDefinitions, EveryFactionHoldsCardsZeroToFourteenExactlyOnce) {
  ASSERT_EQ(entries().size(), 90u);
  const std::regex idFormat("0[1-6](0[0-9]|1[0-4])");
  std::set<std::string> ids;
  for (const auto& entry : entries()) {
    // Fatal, because the conversion to a string on the next line throws for any other JSON type.
    ASSERT_TRUE(entry.contains("id") && entry["id"].is_string()) << entry.dump();
    const std::string id = entry["id"];
    EXPECT_TRUE(std::regex_match(id, idFormat)) << id;
    EXPECT_TRUE(ids.insert(id).second) << id << " appears twice";
    if (entry.contains("faction")) {
      // The second character is the faction's digit, so "0412" must say 4 if it names a faction at
      // all.
      EXPECT_EQ(entry["faction"], id[1] - '0') << id;
    }
  }
  EXPECT_EQ(ids.size(), 90u);
}

TEST(CardDefinitions, TypeFollowsTheCardNumber) {
  for (const auto& entry : entries()) {
    const std::string id = idOf(entry);
    if (id == "?") continue;
    const int number = cardNumber(id);
    const char* expected = number <= 11 ? "hero" : number <= 13 ? "spell" : "building";
    // A missing type reads as an empty text and fails as a mismatch instead of throwing.
    EXPECT_EQ(entry.value("type", std::string()), expected) << id;
  }
}

TEST(CardDefinitions, EveryCardHasHpAndEightIntegerDirections) {
  for (const auto& entry : entries()) {
    const std::string id = idOf(entry);
    ASSERT_TRUE(entry.contains("hp") && entry["hp"].is_number_integer()) << id;
    // Zero is allowed since a loaded card has one hit point more than its entry says.
    EXPECT_GE(entry["hp"].get<int>(), 0) << id;
    ASSERT_TRUE(entry.contains("damage") && entry["damage"].is_object()) << id;
    // Eight keys in total, together with the eight names found below, leave no room for a misspelt
    // one.
    EXPECT_EQ(entry["damage"].size(), 8u) << id << " has a key besides the eight directions";
    for (const char* direction : kDirections) {
      ASSERT_TRUE(entry["damage"].contains(direction)) << id << " lacks " << direction;
      EXPECT_TRUE(entry["damage"][direction].is_number_integer()) << id << " " << direction;
    }
  }
}

TEST(CardDefinitions, EveryCardHasThreeUpgradesThatEachAddSomething) {
  for (const auto& entry : entries()) {
    const std::string id = idOf(entry);
    ASSERT_TRUE(entry.contains("upgrades") && entry["upgrades"].is_object()) << id;
    EXPECT_EQ(entry["upgrades"].size(), 3u) << id;
    for (const char* level : {"1", "2", "3"}) {
      ASSERT_TRUE(entry["upgrades"].contains(level) && entry["upgrades"][level].is_object()) << id << " level " << level;
      const auto& up = entry["upgrades"][level];
      bool addsSomething = false;
      for (const auto& [key, value] : up.items()) {
        if (key == "hp") {
          ASSERT_TRUE(value.is_number_integer()) << id << " level " << level;
          // Any change other than zero counts, including a negative delta, which is what makes a
          // heal stronger.
          addsSomething |= value.get<int>() != 0;
        } else if (key == "damage") {
          for (const auto& [direction, delta] : value.items()) {
            // The key is a std::string, so the search compares the text of the names and not their
            // addresses.
            EXPECT_NE(std::find(kDirections.begin(), kDirections.end(), direction), kDirections.end())
                << id << " level " << level << " raises an unknown direction " << direction;
            ASSERT_TRUE(delta.is_number_integer()) << id << " level " << level << " " << direction;
            addsSomething |= delta.get<int>() != 0;
          }
        } else {
          ADD_FAILURE() << id << " level " << level << " has an unknown key " << key;
        }
      }
      EXPECT_TRUE(addsSomething) << id << " level " << level << " costs three cards and adds nothing";
    }
  }
}

TEST(CardDefinitions, ValuesStayReadableAtEveryLevel) {
  for (const auto& entry : entries()) {
    const std::string id = idOf(entry);
    if (!entry.contains("damage") || !entry.contains("upgrades")) continue;  // reported above
    const bool spell = entry.value("type", std::string()) == "spell";
    // The entry's number is one below the card's hit points: 4 stands for a card of 5.
    int hp = entry.value("hp", 0) + 1;
    std::array<int, 8> values{};
    for (size_t d = 0; d < kDirections.size(); ++d) values[d] = entry["damage"].value(kDirections[d], 0);
    // The deltas build on the level before. A base value of 3 with +1 and then +2 is 3, 4 and 6,
    // and would first fail at level 2.
    for (int level = 0; level <= 3; ++level) {
      if (level > 0) {
        const auto& up = entry["upgrades"].value(std::to_string(level), nlohmann::json::object());
        hp += up.value("hp", 0);
        const auto& deltas = up.value("damage", nlohmann::json::object());
        for (size_t d = 0; d < kDirections.size(); ++d) values[d] += deltas.value(kDirections[d], 0);
      }
      for (size_t d = 0; d < kDirections.size(); ++d) {
        // The absolute value holds heals to the same limit, so -6 fails just as 6 does.
        EXPECT_LE(std::abs(values[d]), kMaxValue) << id << " level " << level << " " << kDirections[d];
      }
      // Spells leave the board as soon as they have acted, so their hit points are not held to the
      // limits.
      if (!spell) {
        EXPECT_GE(hp, 1) << id << " level " << level;
        EXPECT_LE(hp, kMaxHp) << id << " level " << level;
      }
    }
  }
}

// The guided first match blocks every tile but the scripted one, so each scripted tile must be free
// on its turn and the board must be full after the opponent's ninth card; otherwise the match ends
// early or runs past the script. The player's cards do the destroying, and the player wins.
TEST(CardDefinitions, ScriptedFirstMatchPlaysOutAndIsWon) {
  FirstMatchReplay::Result result = FirstMatchReplay(shippedCards()).run();
  std::string turns;
  for (const auto& line : result.turns) turns += line + "\n";
  // Fatal, since the tile counts and losses below say nothing about a match that left its script;
  // the turns are printed to show where it did.
  ASSERT_TRUE(result.followsScript) << result.failure << "\n" << turns;
  EXPECT_TRUE(result.playerWins()) << "player " << result.playerTiles << ", opponent " << result.enemyTiles;
  EXPECT_GT(result.enemyCardsDestroyed, result.playerCardsDestroyed) << turns;
}
