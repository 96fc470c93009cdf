// Prints the balance figures: sums per faction and level, budgets by card number side by side,
// and every card's figures, so that a faction drifting ahead of the others shows at a glance.
#include "BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Designer's estimates of what each deck bonus is worth to one card, in budget points; the
// mechanical part (FRENZY's +1 per damage arrow, DEFENSE's +1 hp) is exact, the rest judged:
constexpr double BUILDER_WORTH = 2.0;    // a building that its own heroes can repair
constexpr double FRENZY_KEPT = 0.4;      // the +1 on each damage arrow, most of it paid back in friendly
                                         // fire once the board fills up
constexpr double STEALTH_WORTH = 0.5;    // the card itself can be healed by the enemy and beyond full
                                         // health; and its own heals now always pay, as lasting hp
constexpr double SORCERY_SHARE = 0.25;   // a spell that spares its own side hits a quarter harder in effect
constexpr double PLAGUE_WORTH = 1.0;     // regaining 1 hp a turn while damaged and alive
constexpr double DEFENSE_WORTH = 1.0;    // +1 hp on every hero

// The width is a minimum, so a longer number pushes the column out instead of being cut. For
// example fixed(6.667, 5) gives "  6.7", rounded to one decimal and filled with spaces on the
// left.
std::string fixed(double value, int width, int decimals = 1) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

// Cuts as well as fills, so the result has exactly width bytes and the next column stays in line.
// The width must not be negative, since the cast would turn it into a huge size.
std::string padded(const std::string& text, int width) {
  std::string out = text.substr(0, static_cast<size_t>(width));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string number(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%*d", width, value);
  return buffer;
}

// Adds the plain values without direction weights, unlike budget(). Heals are stored as negative
// values and count as 0 here, so 2, -1, 0, 3 gives 5.
int damageSum(const CardEntry& card, int level) {
  int sum = 0;
  for (int v : card.values[level]) sum += std::max(v, 0);
  return sum;
}

int healSum(const CardEntry& card, int level) {
  int sum = 0;
  for (int v : card.values[level]) sum += std::max(-v, 0);
  return sum;
}

// Values are joined without padding, so the length varies. Eight values of two characters each and
// seven spaces make 23, the width printFactionCards() gives this column; anything longer is cut
// there.
std::string pattern(const std::array<int, 8>& values) {
  std::string out;
  for (size_t d = 0; d < values.size(); ++d) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%s%d", d ? " " : "", values[d]);
    out += buffer;
  }
  return out;
}

}  // namespace

double BalanceReport::directionWeight(int direction) {
  return direction % 2 == 1 ? STRAIGHT_WEIGHT : DIAGONAL_WEIGHT;  // odd indices are N, E, S, W
}

// The level indexes hp and values unchecked and must be 0 to 3. A hero with 3 hp, 2 damage to N, 1
// to NW and a heal of 2 to S scores 3 + 2 + 0.67 + 1 = 6.67.
double BalanceReport::budget(const CardEntry& card, int level) {
  double total = card.isSpell() ? 0.0 : card.hp[level];
  for (int d = 0; d < 8; ++d) {
    int v = card.values[level][d];
    // The minus turns a stored heal into a positive amount, so healing raises the budget just as
    // damage does. A value of 0 takes the heal branch too and adds nothing.
    total += directionWeight(d) * (v > 0 ? v : HEAL_WEIGHT * -v);
  }
  return total;
}

double BalanceReport::bonusWorth(const CardEntry& card, int level) {
  switch (card.faction) {
    case 1:
      return card.isBuilding() ? BUILDER_WORTH : 0.0;
    case 2: {
      if (!card.isHero()) return 0.0;
      double arrows = 0.0;
      for (int d = 0; d < 8; ++d) {
        if (card.values[level][d] > 0) arrows += directionWeight(d);
      }
      // Arrows are counted by direction weight and not by size, because the bonus adds 1 to each
      // whatever its strength. Damage of 3 to N and 1 to NE gives 0.4 x 1.67 = 0.67.
      return FRENZY_KEPT * arrows;
    }
    case 3: {
      double heals = 0.0;
      for (int d = 0; d < 8; ++d) {
        // This is the same amount budget() already holds for the heal, so with the bonus added a
        // heal counts in full: -2 to N is worth 1 in the budget and 1 more here.
        if (card.values[level][d] < 0) heals += HEAL_WEIGHT * directionWeight(d) * -card.values[level][d];
      }
      return (card.isSpell() ? 0.0 : STEALTH_WORTH) + heals;
    }
    case 4:
      return card.isSpell() ? SORCERY_SHARE * budget(card, level) : 0.0;
    case 5:
      return card.isHero() ? PLAGUE_WORTH : 0.0;
    case 6:
      return card.isHero() ? DEFENSE_WORTH : 0.0;
  }
  return 0.0;
}

// Slot 0 is the fallback, which lets the faction number index the table directly. The numbers must
// stay in step with bonusName() and with the cases in bonusWorth().
const char* BalanceReport::factionName(int faction) {
  static const char* names[] = {"?", "FOLK", "GOBLIN", "HUNTER", "WIZARD", "UNDEAD", "KNIGHT"};
  return faction >= 1 && faction <= 6 ? names[faction] : names[0];
}

const char* BalanceReport::bonusName(int faction) {
  static const char* names[] = {"NONE", "BUILDER", "FRENZY", "STEALTH", "SORCERY", "PLAGUE", "DEFENSE"};
  return faction >= 1 && faction <= 6 ? names[faction] : names[0];
}

const char* BalanceReport::levelName(int level) {
  static const char* names[] = {"COMMON", "RARE", "EPIC", "LEGENDARY"};
  return level >= 0 && level < CardEntry::LEVELS ? names[level] : "?";
}

void BalanceReport::print(std::ostream& out) const {
  out << "Card set: " << sheet_.cards().size() << " cards, " << CardSheet::FACTIONS << " factions\n\n"
      << "Budget = hp + damage + heal x " << HEAL_WEIGHT << ", each value weighted by how often its neighbour\n"
      << "exists on the 3x3 board (N E S W from 6 of 9 tiles: x1; diagonals from 4 of 9: x0.67).\n"
      << "Spells count no hp: they never hold a tile. '+bonus' adds the estimated worth of the faction's\n"
      << "deck bonus in a single-faction deck (FRENZY and DEFENSE exactly, the others judged).\n\n";
  printFactionTotals(out);
  printBudgetsByNumber(out);
  for (int faction = 1; faction <= CardSheet::FACTIONS; ++faction) printFactionCards(out, faction);
}

void BalanceReport::printFactionTotals(std::ostream& out) const {
  out << "Faction totals per level: damage = sum of positive values, heal = sum of heal sizes,\n"
      << "hp = heroes and buildings, budget = sum over all 15 cards (with bonus in brackets)\n\n";
  std::string header = "faction  bonus   ";
  for (int level = 0; level < CardEntry::LEVELS; ++level) header += " | " + padded(levelName(level), 28);
  // The last level name is filled up to 28 characters, and this drops those trailing spaces. The
  // search finds a character in every case because the header starts with text.
  header.erase(header.find_last_not_of(' ') + 1);
  out << header << "\n                 ";
  for (int level = 0; level < CardEntry::LEVELS; ++level) out << " |  dmg heal  hp budget (bonus)";
  out << "\n";
  for (int faction = 1; faction <= CardSheet::FACTIONS; ++faction) {
    out << padded(factionName(faction), 8) << " " << padded(bonusName(faction), 8);
    for (int level = 0; level < CardEntry::LEVELS; ++level) {
      int damage = 0, heal = 0, hp = 0;
      double budgetTotal = 0.0, withBonus = 0.0;
      for (const auto& card : sheet_.cards()) {
        if (card.faction != faction) continue;
        damage += damageSum(card, level);
        heal += healSum(card, level);
        // Spells are left out here as in budget(), so the hp column shows just the hit points that
        // went into the budget beside it.
        if (!card.isSpell()) hp += card.hp[level];
        budgetTotal += budget(card, level);
        withBonus += budget(card, level) + bonusWorth(card, level);
      }
      // The widths 4 + 5 + 4 + 7, the brackets with their space and the 5 inside them add up to
      // 28, matching the level headings above. Change one and the headings must follow.
      out << " | " << number(damage, 4) << number(heal, 5) << number(hp, 4) << fixed(budgetTotal, 7)
          << " (" << fixed(withBonus, 5) << ")";
    }
    out << "\n";
  }
  out << "\n";
}

void BalanceReport::printBudgetsByNumber(std::ostream& out) const {
  out << "Budget by card number at COMMON (with bonus in brackets); spread = highest - lowest with bonus\n\n";
  out << "no  type     ";
  for (int faction = 1; faction <= CardSheet::FACTIONS; ++faction) out << padded(factionName(faction), 13);
  out << "spread\n";
  for (int number = 0; number < CardSheet::CARDS_PER_FACTION; ++number) {
    char label[8];
    // Inside this loop the name number means the card number and hides the helper function, so the
    // label is formatted directly.
    std::snprintf(label, sizeof label, "%02d", number);
    const CardEntry* any = nullptr;
    std::string row;
    // Both start beyond any realistic budget, so the first card found replaces them. If no faction
    // has the number they are not used, and the spread prints as a dash.
    double lowest = 1e9, highest = -1e9;
    for (int faction = 1; faction <= CardSheet::FACTIONS; ++faction) {
      const CardEntry* card = sheet_.find(faction, number);
      if (!card) {
        row += padded("-", 13);
        continue;
      }
      // The last card found supplies the type for the whole row. That holds for a checked sheet,
      // where the card number alone decides the type.
      any = card;
      double base = budget(*card, 0);
      // Despite its name this is the total with the bonus included, and the spread is measured on
      // it.
      double bonus = base + bonusWorth(*card, 0);
      lowest = std::min(lowest, bonus);
      highest = std::max(highest, bonus);
      row += padded(fixed(base, 4) + " (" + fixed(bonus, 4) + ")", 13);
    }
    out << label << "  " << padded(any ? any->type : "?", 9) << row
        << (any ? fixed(highest - lowest, 5) : std::string("    -")) << "\n";
  }
  out << "\n";
}

void BalanceReport::printFactionCards(std::ostream& out, int faction) const {
  out << factionName(faction) << " (deck bonus " << bonusName(faction) << "), budget at COMMON, RARE, EPIC, LEGENDARY\n";
  out << "id    name              type      hp  NW N NE E SE S SW W        dmg heal |"
         "     C     R     E     L | +bonus\n";
  // Cards come out in the order of the definitions file, not sorted by number. Hit points,
  // pattern, damage, heal and bonus are the COMMON figures; only the budget is shown for all four
  // levels.
  for (const auto& card : sheet_.cards()) {
    if (card.faction != faction) continue;
    out << card.id << "  " << padded(card.name.empty() ? "-" : card.name, 17) << " " << padded(card.type, 9)
        << (card.isSpell() ? std::string("  -") : number(card.hp[0], 3)) << "  " << padded(pattern(card.values[0]), 23)
        << number(damageSum(card, 0), 4) << number(healSum(card, 0), 5) << " |";
    for (int level = 0; level < CardEntry::LEVELS; ++level) out << " " << fixed(budget(card, level), 5);
    out << " ";
    out << "| " << fixed(bonusWorth(card, 0), 5) << "\n";
  }
  out << "\n";
}
