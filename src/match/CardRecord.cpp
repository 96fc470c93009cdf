// The record's JSON shapes of cards, tiles and boards, and cards made back from them.
#include "match/CardRecord.h"

#include <nlohmann/json.hpp>

#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using json = nlohmann::ordered_json;
using eng::Log;

namespace {
// Converts cards, tiles and boards to JSON and turns card JSON back into card objects. Writing
// nests: a board collects tile states, and each tile state holds its modifier and its card.
// Reading goes through MakeCard, which lets IsCard check the fields it needs before it creates
// anything. The names written for sides and modifiers are also what the reading side compares
// against, so changing one makes existing records unreadable.
const char* sideName(PlayerIndex side) { return side == PlayerIndex::ENEMY ? "ENEMY" : "PLAYER"; }
}  // namespace

const char* CardRecord::ModifierName(TileModifier::Type type) {
  switch (type) {
    case TileModifier::Type::HEALTH: return "HEALTH";
    case TileModifier::Type::SCORE: return "SCORE";
    case TileModifier::Type::BLOCKED: return "BLOCKED";
    case TileModifier::Type::NONE: return "NONE";
  }
  // Reached only by a value outside the enum, for instance one cast from a number.
  return "NONE";
}

// The match is exact and case-sensitive; on failure `out` keeps its old value.
bool CardRecord::ParseModifier(const std::string& name, TileModifier::Type& out) {
  for (TileModifier::Type t : {TileModifier::Type::HEALTH, TileModifier::Type::SCORE, TileModifier::Type::BLOCKED,
                               TileModifier::Type::NONE})
    if (name == ModifierName(t)) {
      out = t;
      return true;
    }
  return false;
}

json CardRecord::FromCard(const Card* c) {
  if (!c) return nullptr;
  // The ordered JSON type keeps keys in insertion order, so the order of these assignments is the
  // order in the output.
  json j;
  j["id"] = c->id;
  j["rarity"] = static_cast<int>(c->rarity);
  j["owner"] = sideName(c->owner);
  j["type"] = ToString(c->cardType);
  j["faction"] = static_cast<int>(c->fraction);
  j["hp"] = c->hp;
  j["damageTaken"] = c->damageTaken;
  j["damages"] = c->damages;
  j["canAttackFriendly"] = c->canAttackFriendly;
  j["canBeHealedByEnemy"] = c->canBeHealedByEnemy;
  j["healAllowed"] = c->healAllowed;
  return j;
}

json CardRecord::Modifier(const Tile* t) {
  json j;
  const TileModifier* m = t ? t->tileBonus.get() : nullptr;
  j["type"] = m ? ModifierName(m->type) : "NONE";
  j["amount"] = m ? m->ammount : 0;
  return j;
}

json CardRecord::TileState(const Tile* t) {
  json j;
  // A null tile still gives a complete entry: no owner, a NONE modifier with amount 0, and a null
  // card.
  j["owner"] = t ? t->owner : Tile::NO_OWNER;
  j["mod"] = Modifier(t);
  j["card"] = FromCard(t ? t->card.get() : nullptr);
  return j;
}

json CardRecord::Board(const BoardManager* b) {
  json tiles = json::array();
  for (int i = 0; i < BoardManager::TILES_NUM; ++i) {
    // A missing board or a short tile list is padded with null tiles, so the array has TILES_NUM
    // entries and an entry's position is its tile index.
    const Tile* t = b && i < static_cast<int>(b->tiles.size()) ? b->tiles[i].get() : nullptr;
    tiles.push_back(TileState(t));
  }
  return tiles;
}

json CardRecord::Layout(const BoardManager* b) {
  json mods = json::array();
  for (int i = 0; i < BoardManager::TILES_NUM; ++i) {
    const Tile* t = b && i < static_cast<int>(b->tiles.size()) ? b->tiles[i].get() : nullptr;
    mods.push_back(Modifier(t));
  }
  return mods;
}

bool CardRecord::IsCard(const nlohmann::json& j) {
  if (!j.is_object()) return false;
  auto str = [&](const char* k) { return j.contains(k) && j[k].is_string(); };
  auto num = [&](const char* k) { return j.contains(k) && j[k].is_number_integer(); };
  auto flag = [&](const char* k) { return j.contains(k) && j[k].is_boolean(); };
  // Presence and type are tested first, because the typed reads below rely on them. The type and
  // faction that FromCard writes are not required, since MakeCard does not read them.
  if (!str("id") || !num("rarity") || !str("owner") || !num("hp") || !num("damageTaken") || !flag("canAttackFriendly") ||
      !flag("canBeHealedByEnemy") || !flag("healAllowed"))
    return false;
  int rarity = j["rarity"].get<int>();
  if (rarity < 0 || rarity > CardLoader::MAX_UPGRADE) return false;
  if (j["owner"] != "PLAYER" && j["owner"] != "ENEMY") return false;
  // MakeCard reads one value per direction by index, so the count must match exactly.
  if (!j.contains("damages") || !j["damages"].is_array() || j["damages"].size() != Card::DIRECTIONS) return false;
  for (const auto& v : j["damages"])
    if (!v.is_number_integer()) return false;
  std::string id = j["id"].get<std::string>();
  // The empty card's id is accepted without looking up a definition.
  return id == Card::EMPTY_ID || CardLoader::FindDefinition(id) != nullptr;
}

Card* CardRecord::MakeCard(const nlohmann::json& j, Deck::BonusName bonus) {
  if (!IsCard(j)) {
    Log::Warning("a saved card does not read: " + j.dump());
    return nullptr;
  }
  Card* c = CardLoader::GetEmptyCard();
  if (!c) return nullptr;
  bool friendly = j["owner"] == "PLAYER";
  // Init gets only the id, side and rarity, so it has to come before the recorded values are
  // written over the card; the other way round it could replace them.
  c->Init(j["id"].get<std::string>(), friendly, static_cast<Rarity>(j["rarity"].get<int>()));
  // What the deck bonus, the tile and the match did to it since.
  for (int i = 0; i < Card::DIRECTIONS; ++i) c->damages[i] = j["damages"][i].get<int>();
  c->hp = j["hp"].get<int>();
  c->damageTaken = j["damageTaken"].get<int>();
  c->canAttackFriendly = j["canAttackFriendly"].get<bool>();
  c->canBeHealedByEnemy = j["canBeHealedByEnemy"].get<bool>();
  c->healAllowed = j["healAllowed"].get<bool>();
  c->UpdateDamageValues();
  Deck::ShowBonusLook(c, bonus);
  c->UpdateHealth();
  c->gameObject()->SetActive(false);
  return c;
}
