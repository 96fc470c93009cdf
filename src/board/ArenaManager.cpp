// Arena layouts and win bonuses.
#include "board/ArenaManager.h"

#include <vector>

#include "platform/Log.h"
#include "platform/PrefsStore.h"

namespace {

// The position in the string is the tile index, so order matters: in arena 3 the BB tokens are
// tiles 1 and 7, the middle of the top and bottom rows.
const char* const LAYOUTS[ArenaManager::ARENAS_NUM] = {
    "00,00,00,00,00,00,00,00,00",  // 0: the plain board of the first match
    "00,x2,00,x2,00,x2,00,x2,00",  // 1
    "+1,00,+1,00,+2,00,+1,00,+1",  // 2
    "00,BB,00,00,00,00,00,BB,00",  // 3
    "00,+1,00,+1,x3,+1,00,+1,00",  // 4
    "+2,+1,+2,BB,00,BB,+2,+1,+2",  // 5
    "x3,00,x3,00,+3,00,x3,00,x3",  // 6
    "+1,BB,+1,00,x3,00,+1,BB,+1",  // 7
    "+1,+2,+1,+2,+3,+2,+1,+2,+1",  // 8
    "BB,x2,BB,x2,x3,x2,BB,x2,BB",  // 9
};

// Empty pieces are kept so that later tokens hold their tile index. An empty text gives one empty
// token, and a trailing comma adds one more.
std::vector<std::string> splitTokens(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

void reportBadToken(const std::string& layout, int index, const std::string& token, const char* reason) {
  eng::Log::Warning("Arena layout \"" + layout + "\": tile " + std::to_string(index) + " token \"" + token +
                    "\" " + reason + "; the tile stays plain");
}

}  // namespace

std::string ArenaManager::GetString(int id) {
  if (id < 1 || id >= ARENAS_NUM) return LAYOUTS[0];
  return LAYOUTS[id];
}

Arena ArenaManager::GetArena(int arenaID) { return ParseArena(GetString(arenaID)); }

Arena ArenaManager::ParseArena(const std::string& layout) {
  // Starts plain, so a token that is skipped below needs no clean-up: its tile keeps NONE and 0.
  Arena arena;
  std::vector<std::string> tokens = splitTokens(layout);
  if (static_cast<int>(tokens.size()) > Arena::TILES)
    eng::Log::Warning("Arena layout \"" + layout + "\" has " + std::to_string(tokens.size()) +
                      " tokens; only the first " + std::to_string(Arena::TILES) + " are used");
  // Runs over the tiles rather than the tokens, so a short layout is reported for each tile it
  // lacks.
  for (int i = 0; i < Arena::TILES; ++i) {
    if (i >= static_cast<int>(tokens.size())) {
      reportBadToken(layout, i, "", "is missing");
      continue;
    }
    const std::string& token = tokens[i];
    if (token.size() != 2) {
      reportBadToken(layout, i, token, "is not two characters long");
      continue;
    }
    char kind = token[0];
    char amount = token[1];
    if (kind == 'x' || kind == '+') {
      if (amount < '0' || amount > '9') {
        reportBadToken(layout, i, token, "has no digit for its amount");
        continue;
      }
      // "x3" becomes SCORE with 3 and "+2" becomes HEALTH with 2; the character's distance from
      // '0' is the amount.
      arena.specialities[i] = kind == 'x' ? TileModifier::Type::SCORE : TileModifier::Type::HEALTH;
      arena.ammounts[i] = amount - '0';
    } else if (kind == 'B') {
      // Only the first letter decides, and the amount stays 0. Other two-character tokens, "00"
      // among them, leave the tile plain without a warning.
      arena.specialities[i] = TileModifier::Type::BLOCKED;
    }
  }
  return arena;
}

int ArenaManager::SelectedArena(int defaultValue) {
  return eng::PrefsStore::GetIntInRange("mapSelected", defaultValue, 0, ARENAS_NUM - 1);
}

int ArenaManager::GetWinBonus(int arena) {
  // A number outside the ten arenas (a damaged save) lays out the plain board, so it pays like it
  // rather than a negative or oversized bonus.
  if (arena <= 0 || arena >= ARENAS_NUM) return 100;
  if (arena == 9) return 2500;
  // Arena 1 pays 250 and arena 8 pays 2000; arena 9 is handled above because this step would give
  // 2250.
  return 250 * arena;
}
