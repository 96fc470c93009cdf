// Decks: drawing, shuffling with early spells moved back, the computer opponent's deck by tier and
// the faction bonus of a one-faction deck.
#include "cards/Deck.h"

#include <algorithm>
#include <cstdio>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace eng;

namespace {
// Builds, shuffles and draws from a list of card references, and gives the cards in it a bonus.
// For the computer opponent, GenerateEnemyDeck rolls a faction and the numbers of spells and
// buildings, GetCardsCount settles the rarities, and GenerateDeck creates the cards and appends
// them to the list. ApplyBonus works on the cards present when it is called and changes their
// values in place, so it belongs after the deck is filled, and a second call would add the hero
// bonuses again.
constexpr int FIRST_SPELL_NUMBER = 12;
constexpr int SPELL_NUMBERS_END = 14;  // spells are 12 and 13
constexpr int BUILDING_NUMBER = 14;
constexpr int HERO_NUMBERS = 12;       // heroes are 00 to 11
constexpr int EARLY_PLACES = 3;        // a spell among the first three draws is moved back
}  // namespace

std::string ToString(Deck::BonusName bonus) {
  static const char* const names[] = {"NONE", "BUILDER", "FRENZY", "STEALTH", "SORCERY", "PLAGUE", "DEFENSE"};
  // The names stand in the order of the enum's values; a number outside 0 to 6 is returned as
  // digits.
  int i = static_cast<int>(bonus);
  return i >= 0 && i < 7 ? names[i] : std::to_string(i);
}

int Deck::clampTier(int tier) {
  if (tier >= 0 && tier < TIERS) return tier;
  int clamped = std::clamp(tier, 0, TIERS - 1);
  Log::Warning("enemy deck tier " + std::to_string(tier) + " is outside 0 to " + std::to_string(TIERS - 1) +
               "; using tier " + std::to_string(clamped));
  return clamped;
}

void Deck::FillDeck(std::vector<Ref<Card>> list) { cards = std::move(list); }

void Deck::ShuffleDeck() { Shuffle(cards); }

void Deck::Shuffle(std::vector<Ref<Card>>& ts) {
  int count = static_cast<int>(ts.size());
  for (int index = 0; index < count - 1; ++index) {
    // Each place gets a random card from those not yet settled, itself included; the upper bound
    // of Range is exclusive.
    int j = Random::Range(index, count);
    std::swap(ts[index], ts[j]);
  }
  // Spells are kept out of the opening hand: each one found there goes back to places 4-5, 6-7, 8-9.
  int n = 0;
  for (int place = 0; place < EARLY_PLACES && place < count; ++place) {
    Card* c = ts[place].get();
    if (!c || c->cardType != CardType::SPELL) continue;
    // Each spell found gets its own pair of target places, counted from zero, so a later one
    // cannot swap an earlier one forward again. In a short deck a target past the end leaves the
    // spell where it is.
    int target = n + 4 + Random::Range(0, 2);
    if (target < count) std::swap(ts[place], ts[target]);
    n += 2;
  }
}

// Takes the front card, so the draw is only as random as the last shuffle made it.
Card* Deck::GetRandomCard() {
  if (cards.empty()) {
    Log::Warning("a card was drawn from the empty deck " + gameObject()->name);
    return nullptr;
  }
  Ref<Card> front = cards.front();
  cards.erase(cards.begin());
  return front.get();
}

void Deck::Swap(int indexA, int indexB) {
  int count = availableCards();
  if (indexA < 0 || indexB < 0 || indexA >= count || indexB >= count) return;
  std::swap(cards[indexA], cards[indexB]);
}

void Deck::GenerateEnemyDeck(bool friendly, int tier) {
  tier = clampTier(tier);
  int r = Random::Range(1, 11);
  // From tier 2 up, rolls 1 to 6 out of 10 give a one-faction deck; otherwise the deck is mixed.
  int faction = (r <= 6 && tier >= 2) ? r : MIXED_FACTIONS;
  int spellMax = 3, buildingMax = 2;
  if (faction == static_cast<int>(Factions::FOLK)) buildingMax = 3;
  if (faction == static_cast<int>(Factions::WIZARD)) spellMax = 4;
  // A preset bonus also serves as the faction number and replaces the rolled one, even below tier
  // 2.
  int chosen = presetBonus != BonusName::NONE ? static_cast<int>(presetBonus) : faction;
  // The maxima are exclusive: usually 1 or 2 spells and 0 or 1 building.
  int numberOfSpells = Random::Range(1, spellMax);
  int buildingPresent = Random::Range(0, buildingMax);
  // A second roll lowers the usual chance of having no building from a half to a quarter.
  if (buildingPresent == 0 && chosen != static_cast<int>(Factions::FOLK)) buildingPresent = Random::Range(0, 2);
  auto counts = GetCardsCount(tier);
  if (!counts) return;
  GenerateDeck(friendly, chosen, numberOfSpells, buildingPresent, *counts);
}

// Starts from the tier's limits and takes off one card at a time, at a random rarity, until twelve
// remain. Tier 2 starts with 9, 9, 1 and 0, which is 19 cards, so seven are removed out of the
// thirteen its reductions allow.
std::optional<std::array<int, 4>> Deck::GetCardsCount(int tier) {
  tier = clampTier(tier);
  if (tier == 0) {
    Log::Info("tier == 0");
    return std::array<int, 4>{DECK_SIZE, 0, 0, 0};
  }
  std::array<int, 4> counts{};
  // Column 0 of the limits is the star count, so the rarities start at column 1.
  for (int i = 0; i < 4; ++i) counts[i] = enemyDeckLimits[tier][i + 1];
  std::array<int, 4> reductions = rarityReductions[tier];
  std::vector<int> reducible;
  for (int i = 0; i < 4; ++i)
    if (reductions[i] > 0) reducible.push_back(i);

  auto sum = [&] { return counts[0] + counts[1] + counts[2] + counts[3]; };
  int steps = 0;
  while (sum() != DECK_SIZE) {
    if (steps >= SAFETY_LOCK || reducible.empty()) {
      char text[160];
      std::snprintf(text, sizeof text, "Safety lock Reached while generating deck with tier %d and CardsCount %d", tier,
                    sum());
      Log::Error(text);
      return std::nullopt;
    }
    ++steps;
    int pick = Random::Range(0, static_cast<int>(reducible.size()));
    int rarity = reducible[pick];
    counts[rarity] -= 1;
    reductions[rarity] -= 1;
    // A rarity whose allowance is used up leaves the draw, so it never loses more than its
    // reduction.
    if (reductions[rarity] == 0) reducible.erase(reducible.begin() + pick);
  }
  return counts;
}

void Deck::GenerateDeck(bool friendly, int fraction, int numberOfSpells, int buildingPresent,
                        const std::array<int, 4>& cardsCount) {
  std::vector<int> numbers;
  for (int i = 0; i < numberOfSpells; ++i) numbers.push_back(Random::Range(FIRST_SPELL_NUMBER, SPELL_NUMBERS_END));
  for (int i = 0; i < buildingPresent; ++i) numbers.push_back(BUILDING_NUMBER);
  int heroes = std::max(0, DECK_SIZE - numberOfSpells - buildingPresent);
  if (fraction == MIXED_FACTIONS) {
    Log::Info("MIX OFF CARDS FOR AI");
    for (int i = 0; i < heroes; ++i) numbers.push_back(Random::Range(0, HERO_NUMBERS));
  } else {
    // Heroes of a single faction are numbered upwards from 0, so none repeats; the mixed branch
    // can draw the same number twice.
    for (int i = 0; i < heroes; ++i) numbers.push_back(i);
  }

  std::vector<Rarity> rarities;
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < cardsCount[r]; ++i) rarities.push_back(static_cast<Rarity>(r));

  // Rarities are handed out in order while numbers are drawn at random, so which card gets which
  // rarity varies.
  for (int i = 0; i < DECK_SIZE && !numbers.empty(); ++i) {
    Card* card = CardLoader::GetEmptyCard();
    // Cards added before this point stay, leaving a shorter deck.
    if (!card) return;
    int faction = fraction == MIXED_FACTIONS ? Random::Range(1, 7) : fraction;
    int place = Random::Range(0, static_cast<int>(numbers.size()));
    int number = numbers[place];
    numbers.erase(numbers.begin() + place);
    char cardId[8];
    // Faction 3 with number 7 gives "0307".
    std::snprintf(cardId, sizeof cardId, "0%d%02d", faction, number);
    card->Init(cardId, friendly, i < static_cast<int>(rarities.size()) ? rarities[i] : Rarity::COMMON);
    card->gameObject()->SetParent(gameObject(), false);
    cards.push_back(card->ref<Card>());
    card->gameObject()->SetActive(false);
  }
}

void Deck::ShowBonusLook(Card* c, BonusName bonus) {
  if (!c) return;
  if ((bonus == BonusName::FRENZY && c->cardType == CardType::HERO) ||
      (bonus == BonusName::SORCERY && c->cardType == CardType::SPELL))
    c->SetIndicatorsColor(bonus, true);
}

void Deck::ApplyBonus(bool friendly) {
  activeBonus = BonusName::NONE;
  if (!cards.empty() && cards.front()) {
    Factions first = cards.front()->fraction;
    for (const Ref<Card>& ref : cards) {
      Card* c = ref.get();
      // One missing card or one of another faction is enough to lose the faction bonus.
      if (!c || c->fraction != first) {
        activeBonus = BonusName::NONE;
        break;
      }
      activeBonus = BonusOf(first);
    }
  }
  // The preset wins over whatever the cards gave, even in a mixed deck.
  if (presetBonus != BonusName::NONE) activeBonus = presetBonus;

  for (const Ref<Card>& ref : cards) {
    Card* c = ref.get();
    if (!c) continue;
    switch (activeBonus) {
      case BonusName::BUILDER:
        if (c->cardType == CardType::BUILDING) c->healAllowed = true;
        break;
      case BonusName::FRENZY:
        if (c->cardType == CardType::HERO) {
          c->canAttackFriendly = true;
          // Only directions that already deal damage grow: 2 becomes 3, while 0 stays 0.
          for (int& v : c->damages)
            if (v > 0) v += 1;
          ShowBonusLook(c, activeBonus);
        }
        break;
      case BonusName::STEALTH:
        c->canBeHealedByEnemy = true;
        break;
      case BonusName::SORCERY:
        if (c->cardType == CardType::SPELL) {
          c->canAttackFriendly = false;
          ShowBonusLook(c, activeBonus);
        }
        break;
      case BonusName::DEFENSE:
        if (c->cardType == CardType::HERO) {
          c->hp += 1;
          c->UpdateHealth();
        }
        break;
      case BonusName::NONE:
      case BonusName::PLAGUE:
        break;
    }
    c->UpdateDamageValues();
  }
}

namespace {
// Initialising this constant runs the lambda, which registers the class without an explicit call.
const bool registered = [] {
  ComponentType<Deck>("Deck").field("presetBonus", &Deck::presetBonus).method("ShuffleDeck", &Deck::ShuffleDeck);
  return true;
}();
}  // namespace
