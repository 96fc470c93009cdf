// Replays the scripted first match with a card set: the opponent's nine scripted cards and the
// player's eight guided moves under the placement rules, so a balance change that breaks the lesson
// shows at once. Header-only so that the card-definition test can run the same replay.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class FirstMatchReplay {
 public:
  // The script of the first match: the opponent's cards in order, the tile of each side's move per
  // turn pair, the hand position the player must play, and the player's fixed deck (id + rarity digit).
  static constexpr std::array<const char*, 12> ENEMY_CARDS = {"0609", "0100", "0603", "0609", "0603", "0609",
                                                              "0603", "0100", "0114", "0102", "0103", "0104"};
  static constexpr std::array<int, 9> ENEMY_TILES = {1, 4, 1, 2, 4, 3, 5, 8, 1};
  static constexpr std::array<int, 8> PLAYER_TILES = {0, 5, 3, 6, 7, 4, 6, 3};
  static constexpr std::array<int, 8> HAND_POSITIONS = {0, 2, 2, 2, 2, 0, 0, 2};
  static constexpr const char* PLAYER_DECK =
      "06100,01110,06010,06070,01130,06050,06080,01140,01050,06100,01110,06010,06010,06020,06020,06020,"
      "06100,06100,06040,06120,01040,01120";

  struct Result {
    bool followsScript = false;  // every scripted tile was free on its turn and the board was full after the last
    std::string failure;         // why the script broke; empty when it held
    std::vector<std::string> turns;  // one line per placement
    int playerTiles = 0;
    int enemyTiles = 0;
    int enemyCardsDestroyed = 0;  // opponent heroes and buildings taken off the board (paid in gold)
    int playerCardsDestroyed = 0;
    bool playerWins() const { return followsScript && playerTiles > enemyTiles; }
  };

  explicit FirstMatchReplay(const nlohmann::json& definitions) : definitions_(definitions) {}

  Result run() const {
    Result result;
    board_ = {};
    std::deque<std::string> deck;
    std::stringstream list(PLAYER_DECK);
    for (std::string entry; std::getline(list, entry, ',');) deck.push_back(entry.substr(0, 4));
    std::array<std::optional<std::string>, 3> hand;
    for (auto& slot : hand) slot = pop(deck);
    std::optional<std::string> preview = pop(deck);

    for (size_t pair = 0; pair < ENEMY_TILES.size(); ++pair) {
      // Opponent's turn: the player's emptied hand position takes the preview card first.
      for (auto& slot : hand) {
        if (!slot && preview) {
          slot = preview;
          preview = pop(deck);
          break;
        }
      }
      if (!move(result, "opponent", ENEMY_CARDS[pair], ENEMY_TILES[pair], ENEMY, pair, deck)) return result;
      if (pair == PLAYER_TILES.size()) break;

      auto& slot = hand[HAND_POSITIONS[pair]];
      if (!slot) {
        result.failure = "turn pair " + std::to_string(pair) + ": the player's hand position " +
                         std::to_string(HAND_POSITIONS[pair]) + " is empty";
        return result;
      }
      std::string id = *slot;
      slot.reset();
      if (!move(result, "player", id, PLAYER_TILES[pair], PLAYER, pair, deck)) return result;
    }

    for (const auto& piece : board_) {
      if (!piece) {
        result.failure =
            "the board is not full after the opponent's ninth card: the match would run on past the script";
        return result;
      }
      (piece->owner == PLAYER ? result.playerTiles : result.enemyTiles) += 1;
    }
    result.followsScript = true;
    return result;
  }

  static std::string tileName(int tile) {
    static const char* names[] = {"top left",    "top middle", "top right",    "middle left", "centre",
                                  "middle right", "bottom left", "bottom middle", "bottom right"};
    return std::string("tile ") + std::to_string(tile) + " (" + names[tile] + ")";
  }

 private:
  enum Side { PLAYER = 0, ENEMY = 1 };
  struct Piece {
    std::string id;
    std::string name;
    std::string type;
    int hp = 0;
    int damageTaken = 0;
    std::array<int, 8> values{};
    Side owner = PLAYER;
  };
  static constexpr std::array<std::array<int, 2>, 8> OFFSETS = {
      {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};
  static constexpr std::array<const char*, 8> DIRECTIONS = {"NW", "N", "NE", "E", "SE", "S", "SW", "W"};

  static std::optional<std::string> pop(std::deque<std::string>& deck) {
    if (deck.empty()) return std::nullopt;
    std::string id = deck.front();
    deck.pop_front();
    return id;
  }

  // A card as the scripted match makes it: COMMON, no deck bonus, an opponent's values turned half a turn.
  std::optional<Piece> makePiece(const std::string& id, Side owner) const {
    if (!definitions_.contains("cards") || !definitions_["cards"].is_array()) return std::nullopt;
    for (const auto& entry : definitions_["cards"]) {
      if (!entry.contains("id") || entry["id"] != id) continue;
      Piece piece;
      piece.id = id;
      piece.name = entry.value("name", id);
      piece.type = entry.value("type", "");
      piece.hp = entry.value("hp", 0) + 1;
      piece.owner = owner;
      if (!entry.contains("damage") || !entry["damage"].is_object()) return std::nullopt;
      const auto& damage = entry["damage"];
      for (size_t d = 0; d < 8; ++d) {
        size_t from = owner == ENEMY ? (d + 4) % 8 : d;
        piece.values[d] = damage.value(DIRECTIONS[from], 0);
      }
      return piece;
    }
    return std::nullopt;
  }

  bool move(Result& result, const char* side, const std::string& id, int tile, Side owner, size_t pair,
            std::deque<std::string>& deck) const {
    std::string label = "turn pair " + std::to_string(pair) + ", " + side;
    if (board_[tile]) {
      result.failure = label + ": " + tileName(tile) + " still holds " + board_[tile]->name +
                       ", so the match would end there";
      return false;
    }
    auto piece = makePiece(id, owner);
    if (!piece) {
      result.failure = label + ": card " + id + " is not in the set";
      return false;
    }
    std::string line = label + ": " + piece->name + " (" + id + ") on " + tileName(tile) + ":";
    board_[tile] = *piece;
    line += resolve(result, tile, deck);
    if (piece->type == "spell") board_[tile].reset();  // a spell acts once and leaves the board
    result.turns.push_back(line);
    return true;
  }

  // The placed card's eight values in the order NW..W, under the same-side and heal rules.
  std::string resolve(Result& result, int tile, std::deque<std::string>& deck) const {
    const Piece placed = *board_[tile];
    const bool hitsFriends = placed.type == "spell";
    std::string effects;
    int x = tile % 3, y = tile / 3;
    for (size_t d = 0; d < 8; ++d) {
      int nx = x + OFFSETS[d][0], ny = y + OFFSETS[d][1];
      if (nx < 0 || nx > 2 || ny < 0 || ny > 2) continue;
      int target = nx + 3 * ny;
      auto& other = board_[target];
      if (!other || other->type == "spell") continue;
      int v = placed.values[d];
      if (v == 0) continue;
      bool sameSide = other->owner == placed.owner;
      if (v > 0 && sameSide && !hitsFriends) continue;
      if (v < 0 && !sameSide && placed.type != "spell") continue;  // nobody here lets the other side heal it
      if (v < 0) {
        if (other->type != "hero") continue;  // buildings cannot be healed without the BUILDER bonus
        int before = other->damageTaken;
        other->damageTaken = std::max(0, other->damageTaken + v);
        effects += " heals " + other->name + " on tile " + std::to_string(target) + " by " + std::to_string(before - other->damageTaken) + " (" +
                   std::to_string(other->hp - other->damageTaken) + "/" + std::to_string(other->hp) + ");";
        continue;
      }
      other->damageTaken += v;
      effects += " hits " + std::string(sameSide ? "own " : "") + other->name + " on tile " + std::to_string(target) +
                 " for " + std::to_string(v);
      if (other->hp - other->damageTaken <= 0) {
        effects += ", destroyed;";
        if (other->owner == ENEMY) {
          result.enemyCardsDestroyed += 1;
        } else {
          result.playerCardsDestroyed += 1;
          deck.push_back(other->id);  // back to the end of the player's deck
        }
        other.reset();
      } else {
        effects += " (" + std::to_string(other->hp - other->damageTaken) + "/" + std::to_string(other->hp) + ");";
      }
    }
    if (effects.empty()) return " nothing in reach";
    effects.pop_back();
    return effects;
  }

  const nlohmann::json& definitions_;
  mutable std::array<std::optional<Piece>, 9> board_;
};
