// A recorded match played back on the match screen: the board of its arena, each turn's banner and
// plague heals, each card placed where it was (and resolved by the board's own rules), the
// recorded hands, and the result popup - at any animation speed, with no saved key written.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class GameManager;

class MatchReplay : public eng::Component {
 public:
  static constexpr const char* CONTROLS_PREFAB = "Prefabs/ReplayControls";
  // Pauses that the record does not hold (it keeps what happened, not when).
  static constexpr float OPENING_PAUSE = 1.0f;
  static constexpr float THINKING_PAUSE = 1.2f;
  static constexpr float HAND_TO_TILE = 0.35f;

  // One match of a record file, read and checked: a match_start first, then its placements and
  // turn starts, and its match_end if it has one.
  struct Match {
    std::vector<nlohmann::json> events;
    std::string source;
  };
  // The match numbered `match` in the file (0: the first one there that ended); an error text when the file
  // cannot be read or holds no such match.
  static std::shared_ptr<Match> Read(const std::string& path, int match, std::string& error);

  // The next match scene plays this match back instead of dealing a new one.
  static void Request(std::shared_ptr<Match> match);
  static bool Requested();
  // The arena the requested match was played on (0 for one that never chose one).
  static int RequestedArena();
  // The match scene's start-up: takes the requested match over (the dealt cards go).
  static void Begin(GameManager& gm);
  // True once the playback has shown the result; the game time it did (-1 before).
  static bool Finished();
  static double FinishedAt();
  // Placements whose board came out other than recorded (each is set to the recorded board).
  static int Mismatches();

  void OnDestroy() override;

 private:
  eng::Routine play();
  void setUp();
  void placeRecorded(const nlohmann::json& placement);
  void matchRecorded(const nlohmann::json& placement);
  void showEnd(const nlohmann::json& end);
  void showControls();
  void showHand(const nlohmann::json& hand, int skip);
  GameManager* gm_ = nullptr;
  eng::Ref<GameManager> gmRef_;
  std::shared_ptr<Match> match_;
  bool resolved_ = false;
  int resolvedListener_ = 0;
};
