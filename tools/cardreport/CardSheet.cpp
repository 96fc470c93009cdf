// Reads the card definitions strictly: a typo in a key would be silently ignored by the game,
// so here it is a problem that names the entry.
#include "CardSheet.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

// The position in this list is the index into a card's values, running clockwise from NW.
// BalanceReport::directionWeight() relies on the straight directions having odd indices, so a new
// order would change every budget.
const std::array<const char*, 8> CardSheet::DIRECTIONS = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};

namespace {

// The match is exact, including upper case. Callers must test for -1 before using the result as an
// index.
int directionIndex(const std::string& name) {
  for (size_t i = 0; i < CardSheet::DIRECTIONS.size(); ++i) {
    if (name == CardSheet::DIRECTIONS[i]) return static_cast<int>(i);
  }
  return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits the fifteen numbers into twelve heroes (00-11), two spells (12 and 13) and one building
// (14). The number must already be within 0 to 14, as readEntry() makes sure.
std::string expectedType(int number) {
  if (number <= 11) return "hero";
  if (number <= 13) return "spell";
  return "building";
}

}  // namespace

// When the file cannot be opened, the results of an earlier load are dropped here, because
// loadText() is not reached to clear them.
bool CardSheet::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    cards_.clear();
    problems_ = {"cannot open " + path};
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return loadText(text.str());
}

// Returns true only without a single problem. After a false result cards() may still hold the
// entries that passed, so callers must go by the return value or problems().
bool CardSheet::loadText(const std::string& text) {
  cards_.clear();
  problems_.clear();
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    problems_.push_back(std::string("not valid JSON: ") + e.what());
    return false;
  }
  if (!root.is_object() || !root.contains("cards") || !root["cards"].is_array()) {
    problems_.push_back("the root must be an object with a \"cards\" array");
    return false;
  }
  const auto& entries = root["cards"];
  for (size_t i = 0; i < entries.size(); ++i) readEntry(entries[i], i);
  // Must come after the loop, since it compares the accepted cards and the problems of all entries
  // against the full set.
  checkCompleteness();
  return problems_.empty();
}

// The first match wins when an id occurs twice. The pointer leads into cards_ and is no longer
// valid after the next load.
const CardEntry* CardSheet::find(int faction, int number) const {
  for (const auto& card : cards_) {
    if (card.faction == faction && card.number == number) return &card;
  }
  return nullptr;
}

void CardSheet::problem(const std::string& where, const std::string& what) {
  problems_.push_back(where + ": " + what);
}

// After the id is accepted, checking goes on past each problem, so one run reports everything
// wrong with the entry. A bad id ends it at once, because the later checks need the faction and
// number.
void CardSheet::readEntry(const nlohmann::json& entry, size_t index) {
  std::string where = "entry " + std::to_string(index);
  if (!entry.is_object()) {
    problem(where, "is not an object");
    return;
  }
  if (!entry.contains("id") || !entry["id"].is_string()) {
    problem(where, "has no \"id\" text");
    return;
  }
  CardEntry card;
  card.id = entry["id"].get<std::string>();
  where = "card " + card.id + " (entry " + std::to_string(index) + ")";
  const std::string& id = card.id;
  // The order matters: the length is tested before the characters are indexed, and both digits
  // before std::stoi, which would throw on other text. "0214" passes, while "0215" and "0702" do
  // not.
  if (id.size() != 4 || id[0] != '0' || id[1] < '1' || id[1] > '6' || !isDigit(id[2]) || !isDigit(id[3]) ||
      std::stoi(id.substr(2)) > 14) {
    problem(where, "id must be \"0\", a faction digit 1-6 and a card number 00-14");
    return;
  }
  card.faction = id[1] - '0';
  card.number = std::stoi(id.substr(2));
  // Remembers the count so that the end of the method can tell whether this entry added a problem.
  size_t before = problems_.size();

  for (const auto& [key, value] : entry.items()) {
    static const std::set<std::string> known = {"id", "name", "faction", "type", "hp", "damage", "upgrades"};
    if (!known.count(key)) problem(where, "unknown key \"" + key + "\"");
  }
  if (entry.contains("name")) {
    if (entry["name"].is_string()) card.name = entry["name"].get<std::string>();
    else problem(where, "\"name\" must be a text");
  }
  if (entry.contains("faction") &&
      (!entry["faction"].is_number_integer() || entry["faction"].get<int>() != card.faction)) {
    problem(where, "\"faction\" must be the id's faction digit " + std::to_string(card.faction));
  }
  if (!entry.contains("type") || !entry["type"].is_string()) {
    problem(where, "has no \"type\" text");
  } else {
    card.type = entry["type"].get<std::string>();
    if (card.type != expectedType(card.number)) {
      problem(where, "\"type\" is \"" + card.type + "\" but card number " + id.substr(2) + " is a " +
                         expectedType(card.number));
    }
  }
  if (!entry.contains("hp") || !entry["hp"].is_number_integer()) {
    problem(where, "\"hp\" must be an integer");
  } else if (entry["hp"].get<int>() < 0) {
    problem(where, "\"hp\" below 0 gives a card that dies on landing");
  } else {
    // Fills all four levels. Level 0 is final with this, and the upgrade loop below overwrites the
    // others.
    card.hp.fill(entry["hp"].get<int>() + 1);
  }
  if (!entry.contains("damage") || !entry["damage"].is_object()) {
    problem(where, "has no \"damage\" object");
  } else {
    const auto& damage = entry["damage"];
    // Unknown and missing directions are checked separately, so a misspelt "NW" is reported twice:
    // once as unknown and once as missing.
    for (const auto& [key, value] : damage.items()) {
      if (directionIndex(key) < 0) problem(where, "\"damage\" has an unknown direction \"" + key + "\"");
    }
    for (size_t d = 0; d < DIRECTIONS.size(); ++d) {
      const char* name = DIRECTIONS[d];
      if (!damage.contains(name)) {
        problem(where, std::string("\"damage\" is missing \"") + name + "\"");
      } else if (!damage[name].is_number_integer()) {
        problem(where, std::string("\"damage\".\"") + name + "\" must be an integer");
      } else {
        for (auto& level : card.values) level[d] = damage[name].get<int>();
      }
    }
  }
  if (!entry.contains("upgrades") || !entry["upgrades"].is_object()) {
    problem(where, "has no \"upgrades\" object");
  } else {
    const auto& upgrades = entry["upgrades"];
    for (const auto& [key, value] : upgrades.items()) {
      if (key != "1" && key != "2" && key != "3") problem(where, "\"upgrades\" has an unknown level \"" + key + "\"");
    }
    // Must run upwards, because each level copies the finished one below. With "hp" 3 in the file
    // and upgrades of +1, none and +2, the levels carry 4, 5, 5 and 7.
    for (int level = 1; level < CardEntry::LEVELS; ++level) {
      const std::string key = std::to_string(level);
      const std::string at = "upgrade \"" + key + "\"";
      if (!upgrades.contains(key) || !upgrades[key].is_object()) {
        problem(where, "is missing " + at);
        continue;
      }
      const auto& up = upgrades[key];
      // Levels are cumulative: each one starts from the level below.
      card.hp[level] = card.hp[level - 1];
      card.values[level] = card.values[level - 1];
      bool addsSomething = false;
      for (const auto& [upKey, upValue] : up.items()) {
        if (upKey != "hp" && upKey != "damage") problem(where, at + " has an unknown key \"" + upKey + "\"");
      }
      if (up.contains("hp")) {
        if (!up["hp"].is_number_integer()) {
          problem(where, at + " \"hp\" must be an integer");
        } else {
          card.hp[level] += up["hp"].get<int>();
          // A delta of 0 does not count as a change, so an upgrade that lists only zeros is
          // reported like an empty one. A negative delta does count.
          addsSomething |= up["hp"].get<int>() != 0;
        }
      }
      if (up.contains("damage")) {
        if (!up["damage"].is_object()) {
          problem(where, at + " \"damage\" must be an object");
        } else {
          for (const auto& [dir, delta] : up["damage"].items()) {
            int d = directionIndex(dir);
            if (d < 0) {
              problem(where, at + " has an unknown direction \"" + dir + "\"");
            } else if (!delta.is_number_integer()) {
              problem(where, at + " \"" + dir + "\" must be an integer");
            } else {
              card.values[level][d] += delta.get<int>();
              addsSomething |= delta.get<int>() != 0;
            }
          }
        }
      }
      if (!addsSomething) problem(where, at + " changes nothing, yet costs the player three cards");
      if (!card.isSpell() && card.hp[level] < 1) problem(where, at + " leaves the card without hit points");
    }
  }
  // A card enters the set only if its entry raised no problem, so half-filled values from the
  // branches above never reach the report.
  if (problems_.size() == before) cards_.push_back(card);
}

void CardSheet::checkCompleteness() {
  std::set<std::string> seen;
  std::vector<std::string> duplicates;
  for (const auto& card : cards_) {
    // The insert fails for an id already seen, so a card present three times is reported twice.
    if (!seen.insert(card.id).second) duplicates.push_back(card.id);
  }
  for (const auto& id : duplicates) {
    problem("card " + id, "appears more than once (the game would only ever use the first)");
  }
  for (int faction = 1; faction <= FACTIONS; ++faction) {
    for (int number = 0; number < CARDS_PER_FACTION; ++number) {
      char id[5];
      std::snprintf(id, sizeof id, "0%d%02d", faction, number);
      // An entry rejected by readEntry() is absent from seen, but its problem starts with "card",
      // the id and a space, so it is not also called missing. An entry with a malformed id has no
      // such match, and the card it was meant to be is reported as missing too.
      if (!seen.count(id) && std::none_of(problems_.begin(), problems_.end(), [&](const std::string& p) {
            return p.rfind(std::string("card ") + id + " ", 0) == 0;
          })) {
        problem(std::string("card ") + id, "is missing from the set");
      }
    }
  }
}
