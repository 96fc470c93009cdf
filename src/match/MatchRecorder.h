// The match record: one JSON object a line for every match start, placement, turn start and match
// end, appended to a file given at launch (--record) and flushed line by line (docs/match-record.md).
// Every match is also recorded on its own into the replay folder, when one is set, for replays.
#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "cards/CardEnums.h"

class Card;
class GameManager;
class Tile;

// A process-wide sink. The match code calls the hooks at the moments the rules act; each hook is a
// no-op while no record is open, and none of them changes the match (they only read it: no random
// numbers, no saved keys, no objects).
class MatchRecorder {
 public:
  static constexpr int HAND_SIZE = 3;
  using Hand = std::array<Card*, HAND_SIZE>;

  // Opens the file for appending; `seed` is the run's random seed, written with every match start.
  // False (and nothing recorded) when the file cannot be opened.
  static bool Open(const std::string& path, uint64_t seed);
  // Writes what is still held back (a placement whose landing never finished, a match end waiting
  // for it) and closes the file.
  static void Close();
  static bool IsOpen();
  // The path given to Open, empty when closed.
  static const std::string& path();

  // Every match is also written to its own file in `folder` (empty: none): while it plays into
  // "current.jsonl", then under its own name once it has ended, the last `keep` of them kept. A
  // match whose record outgrows `maxBytes` keeps none.
  static constexpr const char* CURRENT_REPLAY = "current.jsonl";
  static constexpr long MAX_REPLAY_BYTES = 512 * 1024;
  static void SetReplayFolder(const std::string& folder, int keep, long maxBytes = MAX_REPLAY_BYTES);
  // The file name the match now playing will be kept under; empty when it will not be kept.
  static std::string CurrentReplayName();

  // The match is set up and the side to begin is known (before its first turn starts).
  static void MatchStarted(GameManager& match, PlayerIndex first);
  // The opponent has chosen its move from this hand; handIndex -1 when the card came from elsewhere
  // (the scripted first match).
  static void MoveChosen(PlayerIndex side, const Hand& hand, int handIndex);
  // The match is about to hand the card to the board for `side` (the board as it is now is the
  // placement's "before").
  static void PlacementStarted(GameManager& match, Tile* tile, Card* card, PlayerIndex side);
  // The turn start now running gave the card on `tile` its plague heal; it counts as healed when
  // its damage dropped below `damageBefore` (a card that takes no heals is treated but not healed).
  static void PlagueHealed(GameManager& match, const Tile* tile, int damageBefore);
  // GameOver: from here on the match takes no more placements or turn starts into its record.
  static void MatchOver(GameManager& match, bool adShown);

  // The profile as the settlement finds it, taken before it pays out.
  struct Settlement {
    int goldBefore = 0;
    int starsBefore = 0;
    int skillDiffBefore = 0;
  };
  static Settlement BeforeSettling(const GameManager& match);
  // The settlement is done: the winner, the stars and kills it paid for; the profile after it is
  // read from the match and the saved gold.
  static void MatchSettled(GameManager& match, const Settlement& before, bool playerWon, bool leftMatch, int stars,
                           int kills);

  // What the record holds back for the match now (a placement still landing, the replay file so
  // far), saved with a match in progress; and the same taken up when the match is resumed (the
  // --record file gets a match_resume line, the replay file goes on where the saved match stood).
  static nlohmann::ordered_json Snapshot(const GameManager& match);
  static void MatchResumed(GameManager& match, const nlohmann::ordered_json& saved);

  // Spans one turn start (StartEnemyTurn / StartPlayerTurn): the turn_start line, with the plague
  // heals made inside the span, is written when the span closes, whichever way the turn start
  // returns; a match end reached inside it follows that line.
  class TurnStart {
   public:
    TurnStart(GameManager& match, PlayerIndex side);
    ~TurnStart();
    TurnStart(const TurnStart&) = delete;
    TurnStart& operator=(const TurnStart&) = delete;

   private:
    bool open_ = false;
  };
};
