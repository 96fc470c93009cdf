// The computer's placement rules: kill and impact estimates, candidate moves, and the cascade that
// picks one (opening, last tile, score tile, kills, damage), with stable orderings so that among
// equal moves the lower hand position and then the lower tile index win.
#include "match/MoveChooser.h"

#include <algorithm>

#include "board/BoardManager.h"
#include "board/Tile.h"
#include "board/TileModifier.h"
#include "cards/Card.h"
#include "platform/Log.h"
#include "platform/Random.h"

using eng::Log;
using eng::Random;

namespace {

// Null counts as not free, so scans over the board can pass each entry straight in without testing
// it first.
bool isFree(const Tile* tile) { return tile && !tile->card && !tile->IsBlocked(); }

// The first move whose card is not a spell, else the first move; none for an empty list.
const AITurn* firstPreferringNonSpell(const std::vector<AITurn>& moves, const MoveChooser::Hand& hand) {
  // The card is read without a null test, so the moves must come from Candidates, which skips
  // empty hand positions. The result points into the list, so it has to be copied before the list
  // is sorted or erased from.
  for (const AITurn& m : moves)
    if (hand[m.cardIndex]->cardType != CardType::SPELL) return &m;
  return moves.empty() ? nullptr : &moves.front();
}

}  // namespace

MoveChooser::MoveChooser(const BoardManager* board, PlayerIndex side, Deck::BonusName activeBonus, bool trace)
    : board_(board), side_(side), activeBonus_(activeBonus), trace_(trace) {}

PlayerIndex MoveChooser::other() const {
  return side_ == PlayerIndex::PLAYER ? PlayerIndex::ENEMY : PlayerIndex::PLAYER;
}

void MoveChooser::trace(const std::string& line) const {
  if (trace_) Log::Info(line);
}

Tile* MoveChooser::getRandomFreeTile() const {
  if (!board_) return nullptr;
  std::vector<Tile*> free;
  for (const auto& t : board_->tiles)
    if (Tile* tile = t.get(); isFree(tile)) free.push_back(tile);
  // Without this exit an empty list would be indexed. The draw advances the shared random
  // generator, so adding, dropping or reordering calls changes later random choices.
  if (free.empty()) return nullptr;
  return free[Random::Range(0, static_cast<int>(free.size()))];
}

bool MoveChooser::IsLastTile() const {
  if (!board_) return false;
  int taken = 0, others = 0, own = 0;
  const int otherSide = static_cast<int>(other());
  for (const auto& t : board_->tiles) {
    Tile* tile = t.get();
    if (!tile) continue;
    bool blocked = tile->IsBlocked();
    // A blocked tile counts as taken but for neither side, and one that is blocked and also holds
    // a card counts once.
    if (tile->card || blocked) ++taken;
    if (blocked || !tile->card) continue;
    (tile->owner == otherSide ? others : own) += 1;
  }
  // A level count passes: with 3 cards each, own >= others holds.
  return taken == BoardManager::TILES_NUM - 1 && own >= others;
}

int MoveChooser::checkPotentionalImpact(const Tile* tile, const Card* card) const {
  if (!board_ || !tile || !card) return 0;
  int impact = 0;
  auto near = board_->GetNearbyTiles(tile->posX, tile->posY);
  for (int i = 0; i < BoardManager::DIRECTIONS; ++i) {
    const Tile* neighbour = near[i];
    if (!neighbour) continue;
    // Direction i serves as index both to the neighbour and to the card's damages, so the two
    // orders must stay the same.
    int d = card->damages[i];
    // Only gains are added up: damage 3 towards an enemy tile and -2 towards an own one give 3 + 2
    // = 5. Hurting the own side or healing the other costs nothing here. Ownership alone decides,
    // not whether the tile holds a card.
    if (neighbour->owner == static_cast<int>(other()) && d >= 1) impact += d;
    else if (neighbour->owner == static_cast<int>(side_) && d < 0) impact -= d;
  }
  return impact;
}

std::pair<int, int> MoveChooser::checkPotentionalKills(const Tile* tile, const Card* card) const {
  std::pair<int, int> kills{0, 0};
  if (!board_ || !tile || !card) return kills;
  // Which of its own cards the mover expects to hurt: spells hit both sides (unless the sorcery
  // bonus spares the own side), heroes only under frenzy.
  bool spell = card->cardType == CardType::SPELL;
  bool hitsOwnSide = (spell && activeBonus_ != Deck::BonusName::SORCERY) ||
                     (!spell && activeBonus_ == Deck::BonusName::FRENZY);
  auto near = board_->GetNearbyTiles(tile->posX, tile->posY);
  for (int i = 0; i < BoardManager::DIRECTIONS; ++i) {
    const Tile* neighbour = near[i];
    if (!neighbour) continue;
    const Card* target = neighbour->card.get();
    if (!target) continue;
    // Reaching hp exactly is a kill: hp 5 with 3 already taken falls to a damage of 2, since 3 + 2
    // >= 5.
    bool kill = target->damageTaken + card->damages[i] >= target->hp;
    if (!kill) continue;
    if (neighbour->owner == static_cast<int>(other())) ++kills.first;
    else if (neighbour->owner == static_cast<int>(side_) && hitsOwnSide) ++kills.second;
  }
  return kills;
}

std::vector<Tile*> MoveChooser::GetBestScoreBonusTile(bool includeHealth) const {
  std::vector<Tile*> best;
  if (!board_) return best;
  // The board order of equal values is kept, so the best tiles come out in board order. Blocked
  // tiles never take a card, whatever amount their modifier still carries.
  int bestValue = 0;
  bool anyFree = false;
  for (const auto& t : board_->tiles) {
    Tile* tile = t.get();
    if (!isFree(tile)) continue;
    int value = tile->GetBonusValue();
    // The first free tile sets the mark whatever its value, so a board with only negative values
    // still yields its true maximum. For values 2, 4, 4, 1 the list starts with the 2, is cleared
    // at the first 4 and ends with both 4s.
    if (!anyFree || value > bestValue) {
      bestValue = value;
      best.clear();
    }
    anyFree = true;
    if (value == bestValue) best.push_back(tile);
  }
  if (!anyFree) return {};
  trace(std::to_string(bestValue));
  if (bestValue == 0 || (bestValue < SCORE_BONUS_VALUE && !includeHealth)) return {};
  return best;
}

int MoveChooser::getWeakestCardIdx(const Hand& hand) {
  // Starting from 0 lets only negative values win, and the strict comparison keeps the first of
  // equals: -3, -5, -5 gives position 1.
  int lowest = 0, result = 0;
  for (int h = 0; h < HAND_SIZE; ++h)
    if (hand[h] && hand[h]->GetMaxDamage() < lowest) {
      lowest = hand[h]->GetMaxDamage();
      result = h;
    }
  return result;
}

std::vector<AITurn> MoveChooser::Candidates(const Hand& hand, bool* killPossible) const {
  std::vector<AITurn> turns;
  bool kill = false;
  if (board_) {
    bool lastTile = IsLastTile();
    for (int h = 0; h < HAND_SIZE; ++h) {
      Card* c = hand[h];
      if (!c || (c->cardType == CardType::SPELL && lastTile)) continue;
      for (const auto& t : board_->tiles) {
        Tile* tile = t.get();
        if (!isFree(tile)) continue;
        AITurn turn(checkPotentionalImpact(tile, c), 0, h, tile);
        auto [enemyKills, friendlyKills] = checkPotentionalKills(tile, c);
        turn.enemyKills = enemyKills;
        turn.friendlyKills = std::max(friendlyKills, 0);
        // Only enemy kills raise the flag; a move that destroys nothing but own cards leaves it
        // false.
        if (enemyKills > 0) kill = true;
        turns.push_back(std::move(turn));
      }
    }
  }
  if (killPossible) *killPossible = kill;
  return turns;
}

// Builds all candidates, prepares a random default move, then tries the situations in order: empty
// board, last tile, score tile, and finally kills or damage. The first that applies returns, so
// their order is their priority.
AITurn MoveChooser::ChooseMove(const Hand& hand, int ownScore, int otherScore) const {
  bool killPossible = false;
  std::vector<AITurn> turns = Candidates(hand, &killPossible);

  // Taken whenever a rule finds nothing to choose from (every hand position empty, or only spells
  // while the last tile is left).
  int defaultIndex = Random::Range(0, HAND_SIZE);
  AITurn move(0, 0, defaultIndex, getRandomFreeTile());

  auto typeOf = [&hand](const AITurn& t) { return static_cast<int>(hand[t.cardIndex]->cardType); };
  auto order = [&turns](auto less) { std::stable_sort(turns.begin(), turns.end(), less); };
  // Copies the chosen move out of the list; null leaves the default standing.
  auto take = [&move](const AITurn* chosen) {
    if (chosen) move = *chosen;
  };

  // Without a board this is 0 and the candidates are empty, so control falls through to the
  // default move, which has no tile.
  const int empty = board_ ? board_->GetEmptyTilesCount() : 0;
  if (empty == BoardManager::TILES_NUM) {
    trace("empty tile");
    std::vector<Tile*> bonusTiles = GetBestScoreBonusTile(true);
    if (!bonusTiles.empty())
      move.tile = bonusTiles[Random::Range(0, static_cast<int>(bonusTiles.size()))]->ref<Tile>();
    // The strict hp comparison keeps the lower hand position on a tie: hp 4, 7, 7 picks position
    // 1.
    int strongest = -1;
    for (int h = 0; h < HAND_SIZE; ++h)
      if (hand[h] && (strongest < 0 || hand[h]->hp > hand[strongest]->hp)) strongest = h;
    if (strongest >= 0) move.cardIndex = strongest;
    return move;
  }

  if (empty == 1) {
    trace("last tile available");
    Tile* last = getRandomFreeTile();
    int weight = 1;
    if (TileModifier* m = last ? last->tileBonus.get() : nullptr; m && m->type == TileModifier::Type::SCORE)
      weight = m->ammount;
    // A tie is not a win. With own 3, other 4 and a tile weight of 2, 4 < 5 holds; with weight 1,
    // 4 < 4 fails.
    if (otherScore < ownScore + weight) {
      trace("win possible");
      // Fewest cards destroyed: the board stays full and the match ends on this placement.
      order([](const AITurn& a, const AITurn& b) {
        return a.enemyKills + a.friendlyKills < b.enemyKills + b.friendlyKills;
      });
      take(firstPreferringNonSpell(turns, hand));
    } else {
      // Enemy kills come first and friendly ones only break ties. Spells are not held back here,
      // though Candidates has already dropped them if IsLastTile holds.
      order([](const AITurn& a, const AITurn& b) {
        if (a.enemyKills != b.enemyKills) return a.enemyKills > b.enemyKills;
        return a.friendlyKills < b.friendlyKills;
      });
      take(turns.empty() ? nullptr : &turns.front());
      trace("win not possible");
    }
    return move;
  }

  std::vector<Tile*> scoreTiles = GetBestScoreBonusTile(false);
  if (!scoreTiles.empty()) {
    // Erasing keeps the remaining moves in candidate order, which the stable sort relies on for
    // ties.
    std::erase_if(turns, [&scoreTiles](const AITurn& t) {
      return std::find(scoreTiles.begin(), scoreTiles.end(), t.tile.get()) == scoreTiles.end();
    });
    order([](const AITurn& a, const AITurn& b) {
      if (a.killDifference() != b.killDifference()) return a.killDifference() > b.killDifference();
      return a.possibleImpact > b.possibleImpact;
    });
    take(firstPreferringNonSpell(turns, hand));
    Tile* tile = move.tile.get();
    trace(std::to_string(tile ? tile->GetBonusValue() : 0) + " <<<");
    trace("AI sees score bonus");
    return move;
  }

  if (killPossible) {
    trace("Ai tries to get many kills");
    order([&typeOf](const AITurn& a, const AITurn& b) {
      if (a.killDifference() != b.killDifference()) return a.killDifference() > b.killDifference();
      if (a.friendlyKills != b.friendlyKills) return a.friendlyKills < b.friendlyKills;
      return typeOf(a) < typeOf(b);
    });
  } else {
    trace("Ai tries to get many dmg");
    order([&typeOf](const AITurn& a, const AITurn& b) {
      // No enemy kill exists in this branch, so sparing own cards outranks impact: impact 2 with
      // no friendly kill beats impact 6 with one.
      if (a.friendlyKills != b.friendlyKills) return a.friendlyKills < b.friendlyKills;
      if (a.possibleImpact != b.possibleImpact) return a.possibleImpact > b.possibleImpact;
      return typeOf(a) < typeOf(b);
    });
  }
  take(turns.empty() ? nullptr : &turns.front());
  return move;
}

MoveChooser::Placement MoveChooser::Settle(const AITurn& move, const Hand& hand) const {
  Placement p;
  if (trace_) move.GetReport();
  p.handIndex = move.cardIndex;
  p.tile = move.tile.get();
  p.card = p.handIndex >= 0 && p.handIndex < HAND_SIZE ? hand[p.handIndex] : nullptr;
  if (p.tile && p.card) {
    p.outcome = Placement::Outcome::PLACE;
    return p;
  }
  // The move's own tile is given up even if only its card was missing. With no free tile left,
  // card may still be set, so callers must go by outcome.
  p.tile = getRandomFreeTile();
  if (!p.tile) {
    p.outcome = Placement::Outcome::NO_FREE_TILE;
    return p;
  }
  Log::Warning("Card cant deal damage");
  p.handIndex = getWeakestCardIdx(hand);
  p.card = hand[p.handIndex];
  // The weakest position may itself be empty (no negative sums and position 0 used up): any card
  // in hand will do rather than placing nothing.
  for (int h = 0; !p.card && h < HAND_SIZE; ++h)
    if (hand[h]) {
      p.handIndex = h;
      p.card = hand[h];
    }
  p.outcome = p.card ? Placement::Outcome::PLACE : Placement::Outcome::NO_CARD;
  return p;
}
