// Printable names of the card enumerations.
#include "cards/CardEnums.h"

namespace {
// N is deduced from the table, so the bounds check follows its length. `first` is the enumerator
// value that names[0] stands for: with first 1, value 3 reads names[2], while value 0 gives -1 and
// prints "0".
template <size_t N>
std::string nameOf(int value, int first, const char* const (&names)[N]) {
  int i = value - first;
  if (i >= 0 && i < static_cast<int>(N)) return names[i];
  return std::to_string(value);
}
// Returns a string literal, valid for the whole run, or null, which must be tested before building
// a std::string.
template <size_t N>
const char* keyOf(int value, int first, const char* const (&keys)[N]) {
  int i = value - first;
  return i >= 0 && i < static_cast<int>(N) ? keys[i] : nullptr;
}
}  // namespace

// Tables are read by position, so their order must match the enumerators; a swap would mislabel
// silently.
std::string ToString(CardType type) {
  static const char* const names[] = {"HERO", "SPELL", "BUILDING"};
  return nameOf(static_cast<int>(type), 0, names);
}

std::string ToString(Factions faction) {
  static const char* const names[] = {"FOLK", "GOBLIN", "HUNTER", "WIZARD", "UNDEAD", "KNIGHT"};
  // Factions start at 1, so an unloaded card's 0 doesn't print as FOLK.
  return nameOf(static_cast<int>(faction), 1, names);
}

std::string ToString(Rarity rarity) {
  static const char* const names[] = {"COMMON", "RARE", "EPIC", "LEGENDARY"};
  return nameOf(static_cast<int>(rarity), 0, names);
}

std::string ToString(PlayerIndex player) {
  static const char* const names[] = {"PLAYER", "ENEMY"};
  return nameOf(static_cast<int>(player), 0, names);
}

const char* NameKey(CardType type) {
  static const char* const keys[] = {"card_type_hero", "card_type_spell", "card_type_building"};
  return keyOf(static_cast<int>(type), 0, keys);
}

const char* NameKey(Factions faction) {
  // A new faction needs an entry here and in ToString's table.
  static const char* const keys[] = {"faction_folk",   "faction_goblin", "faction_hunter",
                                     "faction_wizard", "faction_undead", "faction_knight"};
  return keyOf(static_cast<int>(faction), 1, keys);
}

const char* NameKey(Rarity rarity) {
  static const char* const keys[] = {"rarity_common", "rarity_rare", "rarity_epic", "rarity_legendary"};
  return keyOf(static_cast<int>(rarity), 0, keys);
}
