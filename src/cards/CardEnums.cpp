// Printable names of the card enumerations.
#include "cards/CardEnums.h"

namespace {
template <size_t N>
std::string nameOf(int value, int first, const char* const (&names)[N]) {
  int i = value - first;
  if (i >= 0 && i < static_cast<int>(N)) return names[i];
  return std::to_string(value);
}
}  // namespace

std::string ToString(CardType type) {
  static const char* const names[] = {"HERO", "SPELL", "BUILDING"};
  return nameOf(static_cast<int>(type), 0, names);
}

std::string ToString(Factions faction) {
  static const char* const names[] = {"FOLK", "GOBLIN", "HUNTER", "WIZARD", "UNDEAD", "KNIGHT"};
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
