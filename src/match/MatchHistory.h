// The player's match history: the last matches with their date, arena, deck faction, opponent,
// result, score and winnings, kept in the store (written with the settlement, in its transaction),
// the win rates per deck faction and per arena, and the recorded matches kept for replays.
#pragma once
#include <array>
#include <string>
#include <vector>

class GameManager;

class MatchHistory {
 public:
  static constexpr const char* KEY = "matchHistory";
  static constexpr int MAX_ENTRIES = 50;
  // The folder beside the store that keeps the recorded matches, and how many it keeps.
  static constexpr const char* REPLAY_FOLDER = "replays";
  static constexpr int MAX_REPLAYS = 10;
  static constexpr int FACTIONS = 6;
  static constexpr int ARENAS = 10;

  enum class Result { WON, LOST, LEFT };

  struct Entry {
    std::string date;  // the saved date-time form, local time
    int arena = 0;
    // The faction whose deck bonus the player's deck had (1..6), 0 for a mixed deck.
    int faction = 0;
    int opponentStars = 0;
    Result result = Result::LOST;
    int playerScore = 0, enemyScore = 0;
    int gold = 0, stars = 0;
    bool firstMatch = false;
    // The recorded match's file name in the replay folder; empty when none was kept.
    std::string replay;
    bool won() const { return result == Result::WON; }
  };

  struct Rate {
    int played = 0, won = 0;
    // 0..1; 0 when nothing was played.
    double rate() const { return played > 0 ? static_cast<double>(won) / played : 0.0; }
  };

  // Oldest first. Entries that do not read are left out (with a warning), never a failure.
  static std::vector<Entry> Load();
  // Appends the entry and drops the oldest beyond MAX_ENTRIES; written in the caller's transaction.
  static void Add(const Entry& entry);
  // Index 0 is a mixed deck, 1..6 the factions.
  static std::array<Rate, FACTIONS + 1> ByFaction(const std::vector<Entry>& entries);
  static std::array<Rate, ARENAS> ByArena(const std::vector<Entry>& entries);

  // The settlement of `match` has just been decided: adds its entry (inside the settlement's
  // transaction). `gold` and `stars` are what it paid.
  static void Settled(const GameManager& match, bool won, bool leftMatch, int gold, int stars);

  // Where the recorded matches are kept; empty (tests, no data folder) keeps none.
  static void SetReplayFolder(const std::string& folder);
  static const std::string& ReplayFolder();
  // The full path of an entry's recorded match, empty when it has none or its file is gone.
  static std::string ReplayPath(const Entry& entry);
};
