// The card enumerations every subsystem shares: card type, faction, rarity (also the upgrade level)
// and the side a card or tile belongs to.
#pragma once
#include <string>

enum class CardType { HERO = 0, SPELL = 1, BUILDING = 2 };

// A card that was never loaded holds 0, which is no faction.
enum class Factions { FOLK = 1, GOBLIN = 2, HUNTER = 3, WIZARD = 4, UNDEAD = 5, KNIGHT = 6 };

enum class Rarity { COMMON = 0, RARE = 1, EPIC = 2, LEGENDARY = 3 };

enum class PlayerIndex { PLAYER = 0, ENEMY = 1 };

// Names as the log and the debug output print them; a value outside the enumeration prints as its
// number.
std::string ToString(CardType type);
std::string ToString(Factions faction);
std::string ToString(Rarity rarity);
std::string ToString(PlayerIndex player);

// Keys of the names players read, in the localization tables ("faction_folk", "rarity_rare",
// "card_type_spell"); null for a value outside the enumeration.
const char* NameKey(CardType type);
const char* NameKey(Factions faction);
const char* NameKey(Rarity rarity);
