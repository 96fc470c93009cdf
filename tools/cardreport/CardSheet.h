// The card definitions as the balance report sees them: every entry checked against the format the
// catalogue reads, and its values worked out at each of the four levels.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <vector>

struct CardEntry {
  static constexpr int LEVELS = 4;  // COMMON, RARE, EPIC, LEGENDARY

  std::string id;
  std::string name;
  int faction = 0;  // 1..6
  int number = 0;   // 0..14 within the faction
  std::string type; // "hero", "spell" or "building"
  // Hit points as the card carries them (the file's "hp" plus one) and the eight values in
  // direction order NW, N, NE, E, SE, S, SW, W, both with the upgrades of each level added.
  std::array<int, LEVELS> hp{};
  std::array<std::array<int, 8>, LEVELS> values{};

  bool isSpell() const { return type == "spell"; }
  bool isHero() const { return type == "hero"; }
  bool isBuilding() const { return type == "building"; }
};

class CardSheet {
 public:
  static constexpr int FACTIONS = 6;
  static constexpr int CARDS_PER_FACTION = 15;
  static const std::array<const char*, 8> DIRECTIONS;

  // Reads and checks a definitions file. Problems are collected, each naming its entry;
  // the sheet is usable only when there are none.
  bool load(const std::string& path);
  bool loadText(const std::string& text);

  const std::vector<std::string>& problems() const { return problems_; }
  const std::vector<CardEntry>& cards() const { return cards_; }
  // The entry of a faction's card number, or nullptr.
  const CardEntry* find(int faction, int number) const;

 private:
  void readEntry(const nlohmann::json& entry, size_t index);
  void checkCompleteness();
  void problem(const std::string& where, const std::string& what);

  std::vector<CardEntry> cards_;
  std::vector<std::string> problems_;
};
