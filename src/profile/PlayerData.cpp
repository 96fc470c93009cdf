// Profile loading, the owned-card list and the profile's saved keys.
#include "profile/PlayerData.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "cards/Card.h"
#include "cards/CardLoader.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "shell/LocalizationManager.h"

using namespace eng;

namespace {
// The player's profile is held in memory here and mirrored to PrefsStore under one key per value.
// The constructor reads the keys, filling in defaults, and the changing operations update a member
// and write its key in the same call. Owned cards are stored as comma-separated entries;
// OwnedEntries is the one reader of that list, both for loading and before a card is added. Times
// are stored as local-time text through FormatTime and ParseTime, and the shop queries read that
// text again instead of using newRewardTime.
constexpr int DECK_SIZE = 12;

// Empty pieces are kept: "a,,b" gives three pieces, "a," gives two and "" gives one empty piece,
// so the result is never an empty vector.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// Runs on every profile load, even with a name stored, because it is evaluated as an argument.
// Catching the exception keeps a failed localization from stopping the load.
std::string defaultName() {
  try {
    return LocalizationManager::Localize("player");
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return "Player";
  }
}
}  // namespace

std::string PlayerData::FormatTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  return std::string(buf, std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm));
}

std::optional<std::time_t> PlayerData::ParseTime(const std::string& text) {
  int d, mo, y, h, mi, s;
  char tail;
  // The %c catches text after the seconds: a seventh match makes the count differ from 6, and the
  // text is refused.
  if (text.size() != 19 ||
      std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%c", &d, &mo, &y, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1900) return std::nullopt;
  std::tm tm{};
  tm.tm_mday = d;
  tm.tm_mon = mo - 1;
  tm.tm_year = y - 1900;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // -1 lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // mktime normalises impossible dates (31.02.): refuse them.
  if (t == -1 || tm.tm_mday != d || tm.tm_mon != mo - 1) return std::nullopt;
  return t;
}

// Id "0610" with level 0 gives "06100"; initOwnedCard takes the two apart again.
std::string PlayerData::Entry(const Card& card) {
  return card.GetId() + std::to_string(static_cast<int>(card.GetLevel()));
}

PlayerData::PlayerData(bool initOwnedCards) {
  name = PrefsStore::GetString("name", defaultName());
  gold = PrefsStore::GetIntInRange("gold", STARTING_GOLD, 0, MAX_GOLD);
  stars = PrefsStore::GetIntInRange("stars", 0, 0, MAX_STARS);
  skillDifference = PrefsStore::GetIntInRange("skillDiff", 0, 0, MAX_SKILL_DIFFERENCE);
  std::time_t now = std::time(nullptr);
  std::string reset = PrefsStore::GetString("resetTime", FormatTime(now));
  if (auto t = ParseTime(reset)) {
    newRewardTime = *t;
  } else {
    Log::Error(reset + " is bad format");
    newRewardTime = now;
  }
  initOwnedCard(PrefsStore::GetString("ownedCards", DEFAULT_OWNED_CARDS), initOwnedCards);
  // The deck has no key of its own: it is the first twelve owned cards, so the order of the stored
  // list decides what is played. Fewer cards give a shorter deck.
  for (size_t i = 0; i < ownedCards.size() && i < DECK_SIZE; ++i) activeDeckCards.push_back(ownedCards[i]);
}

std::vector<std::string> PlayerData::OwnedEntries(const std::string& cardsString, bool initInventoryCards) {
  std::vector<std::string> out;
  // Without this test "none" would be read as one bad entry and take a deck place.
  if (cardsString == "none") return out;
  for (const std::string& entry : split(cardsString, SEPARATOR)) {
    // Counts the entries accepted so far. A bad deck entry still adds a placeholder, so later
    // cards keep their positions; from the thirteenth place on, bad entries add nothing.
    const bool deckPlace = out.size() < static_cast<size_t>(DECK_SIZE);
    if (!initInventoryCards && !deckPlace) break;
    if (entry.empty()) break;
    // Saved data the game did not write in this form is skipped rather than trusted.
    std::string id = entry.substr(0, entry.size() - 1);
    char digit = entry.back();
    bool knownId = id == Card::EMPTY_ID || CardLoader::FindDefinition(id) != nullptr;
    // Five characters are an id of four and a rarity digit from 0 to 3, so "06123" is id "0612"
    // with rarity 3.
    if (entry.size() != 5 || digit < '0' || digit > '3' || !knownId) {
      if (deckPlace) {
        Log::Warning("owned card \"" + entry + "\" is not a card the game knows; its deck place stays empty");
        out.push_back(EMPTY_DECK_ENTRY);
      } else {
        Log::Warning("owned card \"" + entry + "\" is not a card the game knows; it is skipped");
      }
      continue;
    }
    out.push_back(entry);
  }
  return out;
}

void PlayerData::initOwnedCard(const std::string& cardsString, bool initInventoryCards) {
  for (const std::string& entry : OwnedEntries(cardsString, initInventoryCards)) {
    Card* card = CardLoader::GetEmptyCard();
    // When no card object is to be had, loading stops with the cards made so far; the stored list
    // is not touched.
    if (!card) break;
    // OwnedEntries has already limited the last character to '0'..'3', which keeps the cast within
    // 0 to 3.
    card->Init(entry.substr(0, entry.size() - 1), true, static_cast<Rarity>(entry.back() - '0'));
    ownedCards.push_back(card->ref<Card>());
  }
}

int PlayerData::Add(int value, long long change, int max) {
  // The sum is made in long long, so two ints cannot overflow it: 999,999,990 + 20 is cut to
  // 999,999,999.
  long long sum = static_cast<long long>(value) + change;
  return static_cast<int>(std::clamp<long long>(sum, -static_cast<long long>(max), max));
}

void PlayerData::AddGold(int ammount) {
  gold = Add(gold, ammount, MAX_GOLD);
  PrefsStore::SetInt("gold", gold);
}

void PlayerData::AddStars(int s) {
  stars = Add(stars, s, MAX_STARS);
  PrefsStore::SetInt("stars", stars);
}

void PlayerData::AddOwnedCard(Card* card) {
  if (!card || card->GetId() == Card::EMPTY_ID) return;
  ownedCards.push_back(card->ref<Card>());
  // The list is rebuilt from the entries a profile loads from it, so it never holds an empty entry
  // (a stored list ending in "," would otherwise hide the new card at the next load) and entries
  // the game cannot read are dropped. With no list stored, the profile started from the default.
  std::string stored = PrefsStore::HasKey("ownedCards") ? PrefsStore::GetString("ownedCards", "")
                                                        : std::string(DEFAULT_OWNED_CARDS);
  // Each kept entry brings its separator and the new card comes last without one, so "06100" plus
  // "01110" becomes "06100,01110". A stored "none" yields no entries, leaving just the new card.
  std::string list;
  for (const std::string& entry : OwnedEntries(stored)) list += entry + SEPARATOR;
  PrefsStore::SetString("ownedCards", list + Entry(*card));
}

void PlayerData::ChangeName(const std::string& n) {
  name = n;
  PrefsStore::SetString("name", name);
}

void PlayerData::ChangeSkillDifference(bool playerWon) {
  // A win weighs more than a loss, so one of each moves the value up by 1.
  int change = playerWon ? 3 : -2;
  Log::Info("oldSkillDiff: " + std::to_string(skillDifference) + ". The change is " + std::to_string(change) +
            " because playerWon == *" + (playerWon ? "True" : "False") + "*.");
  skillDifference = Add(skillDifference, change, MAX_SKILL_DIFFERENCE);
  if (skillDifference < 0) skillDifference = 1;
  Log::Info("new skill dif is " + std::to_string(skillDifference));
  PrefsStore::SetInt("skillDiff", skillDifference);
}

// The argument is in seconds from now, with any fraction dropped. Key and member are set together
// so that both name the same moment.
std::time_t PlayerData::setShopResetTime(double time) {
  std::time_t t = std::time(nullptr) + static_cast<std::time_t>(time);
  PrefsStore::SetString("resetTime", FormatTime(t));
  newRewardTime = t;
  return t;
}

// With no key stored, the current time is the default and counts as passed. A text that cannot be
// read counts as not passed.
bool PlayerData::ShopResetTimePassed() const {
  std::time_t now = std::time(nullptr);
  std::string stored = PrefsStore::GetString("resetTime", FormatTime(now));
  auto t = ParseTime(stored);
  if (!t) {
    Log::Error(stored + " is bad format");
    return false;
  }
  return *t <= now;
}

std::time_t PlayerData::GetResetTime() const {
  std::time_t now = std::time(nullptr);
  std::string stored = PrefsStore::GetString("resetTime", FormatTime(now));
  auto t = ParseTime(stored);
  if (!t) {
    Log::Error(stored + " is bad format");
    return now;
  }
  return *t;
}

std::array<bool, 3> PlayerData::GetClaimedShopSlots() const {
  auto parts = split(PrefsStore::GetString("shopClaims", "False,False,False"), SEPARATOR);
  std::array<bool, 3> out{false, false, false};
  // Only the exact word "False" means unclaimed, and slots absent from the text are unclaimed too:
  // "True,False" gives true, false, false.
  for (size_t i = 0; i < 3; ++i) out[i] = i < parts.size() ? parts[i] != "False" : false;
  return out;
}

void PlayerData::SetClaimedShopsSlots(const std::array<bool, 3>& c) {
  // GetClaimedShopSlots compares with "False" letter for letter, so this spelling must stay.
  auto word = [](bool b) { return b ? "True" : "False"; };
  PrefsStore::SetString("shopClaims", std::string(word(c[0])) + "," + word(c[1]) + "," + word(c[2]));
}

void PlayerData::PrintOwnedCards() const {
  for (auto& c : ownedCards)
    if (Card* card = c.get()) card->PrintInfo();
}
