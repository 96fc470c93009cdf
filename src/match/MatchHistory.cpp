// The match history in the store and its win rates.
#include "match/MatchHistory.h"

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "board/BoardManager.h"
#include "cards/Deck.h"
#include "match/GameManager.h"
#include "match/MatchRecorder.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "profile/PlayerData.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using eng::Log;
using eng::PrefsStore;

namespace {

// Keeps finished matches as one JSON list under a single store key and counts win rates from it.
// Settled turns a match into an entry and passes it to Add, which appends it, drops the oldest
// entries over the limit and writes the whole list back; Load parses that text again and leaves
// out entries that fail the checks. The rate counters use faction and arena directly as array
// indexes, so they depend on the ranges that Settled and fromJson enforce. Replay paths stay empty
// until SetReplayFolder has been called.
std::string& replayFolder() {
  static std::string f;
  return f;
}

const char* resultName(MatchHistory::Result r) {
  switch (r) {
    case MatchHistory::Result::WON: return "won";
    case MatchHistory::Result::LOST: return "lost";
    case MatchHistory::Result::LEFT: return "left";
  }
  return "lost";
}

json toJson(const MatchHistory::Entry& e) {
  json j;
  j["date"] = e.date;
  j["arena"] = e.arena;
  j["faction"] = e.faction;
  j["opponentStars"] = e.opponentStars;
  j["result"] = resultName(e.result);
  j["score"] = {e.playerScore, e.enemyScore};
  j["gold"] = e.gold;
  j["stars"] = e.stars;
  // Written only when set; fromJson takes a missing firstMatch as false and a missing replay as an
  // empty name.
  if (e.firstMatch) j["firstMatch"] = true;
  if (!e.replay.empty()) j["replay"] = e.replay;
  return j;
}

bool fromJson(const json& j, MatchHistory::Entry& e) {
  if (!j.is_object()) return false;
  // Reads into a long long and checks the range before narrowing, so 3000000000 for gold is
  // refused rather than wrapped into an int.
  auto integer = [&](const char* key, int& out, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    long long v = it->get<long long>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
  };
  auto date = j.find("date");
  auto result = j.find("result");
  auto score = j.find("score");
  if (date == j.end() || !date->is_string() || result == j.end() || !result->is_string()) return false;
  e.date = date->get<std::string>();
  std::string r = result->get<std::string>();
  if (r == "won") e.result = MatchHistory::Result::WON;
  else if (r == "lost") e.result = MatchHistory::Result::LOST;
  else if (r == "left") e.result = MatchHistory::Result::LEFT;
  else return false;
  if (score == j.end() || !score->is_array() || score->size() != 2 || !(*score)[0].is_number_integer() ||
      !(*score)[1].is_number_integer())
    return false;
  e.playerScore = (*score)[0].get<int>();
  e.enemyScore = (*score)[1].get<int>();
  // The upper bounds match the rate arrays: arena stops at ARENAS - 1, while faction may equal
  // FACTIONS because 0 stands for no faction and ByFaction has one slot more.
  if (!integer("arena", e.arena, 0, MatchHistory::ARENAS - 1) ||
      !integer("faction", e.faction, 0, MatchHistory::FACTIONS) ||
      !integer("opponentStars", e.opponentStars, 0, 1 << 30) || !integer("gold", e.gold, 0, 1 << 30) ||
      !integer("stars", e.stars, 0, 3))
    return false;
  auto first = j.find("firstMatch");
  if (first != j.end() && !first->is_boolean()) return false;
  e.firstMatch = first != j.end() && first->get<bool>();
  auto replay = j.find("replay");
  // A replay that is not a string costs the entry only its replay; the match itself still counts.
  e.replay = replay != j.end() && replay->is_string() ? replay->get<std::string>() : std::string();
  // Only a plain file name is ever a replay (the key may have been changed by hand).
  if (e.replay.find('/') != std::string::npos || e.replay.find("..") != std::string::npos) e.replay.clear();
  return true;
}

// An entry is one object of plain values; anything nested deeper is not written into the log
// (writing recurses once per level).
constexpr int MAX_SHOWN_NESTING = 8;

// The list as Add last wrote it and what reading it back gives, so that the next settlement need
// not read the whole list again; used only while the store holds exactly that text, and kept only
// when every entry written reads back as itself.
struct Written {
  bool valid = false;
  std::string text;
  std::vector<MatchHistory::Entry> entries;
};
Written& written() {
  static Written w;
  return w;
}

// Compares the JSON forms, which covers every stored field. An entry with 4 stars fails the range
// check, and one whose replay name holds a slash comes back without it, so neither is kept in
// memory as written.
bool readsBackAsItself(const MatchHistory::Entry& e) {
  MatchHistory::Entry back;
  const json j = toJson(e);
  return fromJson(j, back) && toJson(back) == j;
}

std::vector<MatchHistory::Entry> readHistory(const std::string& text) {
  std::vector<MatchHistory::Entry> out;
  if (text.empty()) return out;
  // With exceptions turned off, broken text gives a discarded value, which the next check turns
  // into an empty history. Empty text has already returned without a warning.
  json list = json::parse(text, nullptr, false);
  if (list.is_discarded() || !list.is_array()) {
    Log::Warning("the match history does not read; it starts again");
    return out;
  }
  for (const json& j : list) {
    MatchHistory::Entry e;
    if (fromJson(j, e))
      out.push_back(std::move(e));
    else if (eng::JsonReader::Nesting(j, MAX_SHOWN_NESTING) > MAX_SHOWN_NESTING)
      Log::Warning("a match history entry does not read and is left out: it nests deeper than an entry does");
    else
      Log::Warning("a match history entry does not read and is left out: " + j.dump());
  }
  return out;
}
}  // namespace

std::vector<MatchHistory::Entry> MatchHistory::Load() { return readHistory(PrefsStore::GetString(KEY, "")); }

void MatchHistory::Add(const Entry& entry) {
  const std::string text = PrefsStore::GetString(KEY, "");
  Written& w = written();
  std::vector<Entry> all = w.valid && text == w.text ? std::move(w.entries) : readHistory(text);
  // The entries may just have been moved out, so the kept copy must not count as valid until it is
  // filled again below.
  w.valid = false;
  all.push_back(entry);
  // New entries go to the back, so the oldest are cut from the front. The size check keeps end() -
  // MAX_ENTRIES from pointing before the start of a shorter list.
  if (all.size() > static_cast<size_t>(MAX_ENTRIES)) all.erase(all.begin(), all.end() - MAX_ENTRIES);
  json list = json::array();
  for (const Entry& e : all) list.push_back(toJson(e));
  std::string out = list.dump();
  PrefsStore::SetString(KEY, out);
  // Entries read from the store read back as themselves; the new one is checked.
  if (readsBackAsItself(entry) && PrefsStore::GetString(KEY, "") == out) {
    // Reached only if the store gives back exactly the text just written; otherwise the next Add
    // parses the store's text.
    w.text = std::move(out);
    w.entries = std::move(all);
    w.valid = true;
  }
}

// Slot 0 collects the matches played without a faction bonus; each entry's faction must lie in 0
// to FACTIONS.
std::array<MatchHistory::Rate, MatchHistory::FACTIONS + 1> MatchHistory::ByFaction(const std::vector<Entry>& entries) {
  std::array<Rate, FACTIONS + 1> rates{};
  for (const Entry& e : entries) {
    Rate& r = rates[e.faction];
    ++r.played;
    if (e.won()) ++r.won;
  }
  return rates;
}

std::array<MatchHistory::Rate, MatchHistory::ARENAS> MatchHistory::ByArena(const std::vector<Entry>& entries) {
  std::array<Rate, ARENAS> rates{};
  for (const Entry& e : entries) {
    Rate& r = rates[e.arena];
    ++r.played;
    if (e.won()) ++r.won;
  }
  return rates;
}

void MatchHistory::Settled(const GameManager& match, bool won, bool leftMatch, int gold, int stars) {
  Entry e;
  e.date = PlayerData::FormatTime(std::time(nullptr));
  // The board lays out and the settlement pays an arena outside 0..9 as the plain one.
  int arena = match.board ? match.board->arena : 0;
  e.arena = arena >= 0 && arena < ARENAS ? arena : 0;
  Deck* deck = match.playerDeck.get();
  int bonus = deck ? static_cast<int>(deck->activeBonus) : 0;
  e.faction = bonus >= 1 && bonus <= FACTIONS ? bonus : 0;
  e.opponentStars = match.enemyStars();
  // A win takes precedence over leftMatch; leaving is recorded only for a match that was not won.
  e.result = won ? Result::WON : leftMatch ? Result::LEFT : Result::LOST;
  e.playerScore = match.playerScore;
  e.enemyScore = match.enemyScore;
  e.gold = gold;
  e.stars = stars;
  e.firstMatch = match.tutorialActive;
  e.replay = MatchRecorder::CurrentReplayName();
  Add(e);
}

void MatchHistory::SetReplayFolder(const std::string& folder) { replayFolder() = folder; }
const std::string& MatchHistory::ReplayFolder() { return replayFolder(); }

// Gives an empty path when the entry has no replay, no folder is set or the file is no longer
// there. The error_code overload reports a failed lookup as false instead of throwing.
std::string MatchHistory::ReplayPath(const Entry& entry) {
  if (entry.replay.empty() || replayFolder().empty()) return {};
  fs::path p = fs::path(replayFolder()) / entry.replay;
  std::error_code ec;
  return fs::is_regular_file(p, ec) ? p.string() : std::string();
}
