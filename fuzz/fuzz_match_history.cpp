// Fuzzes the saved match history: any text under "matchHistory" reads as entries within their
// ranges (hand-changed or damaged ones left out), the win rates count only those, and a match
// settled on top of it is kept as the newest of at most fifty - never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "match/MatchHistory.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    eng::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  eng::PrefsStore::SetString(MatchHistory::KEY, std::string(reinterpret_cast<const char*>(data), size));
  std::vector<MatchHistory::Entry> entries = MatchHistory::Load();
  for (const MatchHistory::Entry& e : entries) {
    if (e.arena < 0 || e.arena >= MatchHistory::ARENAS || e.faction < 0 || e.faction > MatchHistory::FACTIONS ||
        e.stars < 0 || e.stars > 3 || e.gold < 0 || e.opponentStars < 0 ||
        e.replay.find('/') != std::string::npos || e.replay.find("..") != std::string::npos)
      std::abort();
  }
  int played = 0;
  for (const MatchHistory::Rate& r : MatchHistory::ByFaction(entries)) {
    if (r.won < 0 || r.won > r.played || r.rate() < 0 || r.rate() > 1) std::abort();
    played += r.played;
  }
  if (played != static_cast<int>(entries.size())) std::abort();

  MatchHistory::Entry newest;
  newest.date = "25.12.2026 13:45:00";
  newest.arena = 3;
  newest.result = MatchHistory::Result::WON;
  newest.gold = 120;
  MatchHistory::Add(newest);
  std::vector<MatchHistory::Entry> after = MatchHistory::Load();
  if (after.empty() || after.size() > static_cast<size_t>(MatchHistory::MAX_ENTRIES) || after.back().arena != 3 ||
      after.back().gold != 120)
    std::abort();
  return 0;
}
