// Cards, tiles and boards as JSON, in the match record's shapes (docs/match-record.md), and a card
// made back from its JSON: the record, the saved match in progress and replays share them.
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "cards/Deck.h"
#include "board/TileModifier.h"

class BoardManager;
class Card;
class Tile;

class CardRecord {
 public:
  // CARD: id, rarity, owner, type, faction, hp, damageTaken, damages, canAttackFriendly,
  // canBeHealedByEnemy, healAllowed; null for no card.
  static nlohmann::ordered_json FromCard(const Card* card);
  // MOD: type and amount; NONE 0 for a tile without a modifier.
  static nlohmann::ordered_json Modifier(const Tile* tile);
  // TILE: owner, mod, card.
  static nlohmann::ordered_json TileState(const Tile* tile);
  // The nine tiles, and the nine modifiers.
  static nlohmann::ordered_json Board(const BoardManager* board);
  static nlohmann::ordered_json Layout(const BoardManager* board);
  static const char* ModifierName(TileModifier::Type type);
  static bool ParseModifier(const std::string& name, TileModifier::Type& out);

  // Whether the JSON is a CARD this game can make (a known id, a rarity 0..3, eight values).
  static bool IsCard(const nlohmann::json& j);
  // A new card object made from a CARD, with the deck bonus's look on its arrows; none (with a
  // warning) for JSON that is not a card. The object is inactive and has no parent yet.
  static Card* MakeCard(const nlohmann::json& j, Deck::BonusName bonus);
};
