// A match in progress, saved at the end of every frame in which a placement resolved or a turn began
// (a turn that begins after the pause that follows a placement is already in the save of that
// placement, pause included), so that a game killed mid-match takes it up again exactly where it
// stood: the board, hands,
// decks, turn, countdown, scores, bonuses, arena, the first match's step, the random generator and
// every timer still running (a landing, the pause before the next turn, the opponent's thinking,
// its emotes). The settlement removes it in its own transaction.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

class GameManager;

class MatchSnapshot {
 public:
  static constexpr const char* KEY = "matchInProgress";
  static constexpr int VERSION = 1;

  // A saved match that reads is waiting to be taken up.
  static bool Exists();
  // The match scene starting now takes up the saved match (instead of dealing a new one).
  static bool Resuming();
  static void Clear();

  // Writes the match as it stands at the end of this frame.
  static void Save(GameManager& match);
  // The match scene's start-up, when Resuming(): puts the saved board, decks, hands, scores and
  // screen in place, with play held. False when the saved match does not fit this game (it is then
  // dropped and a new match is dealt).
  static bool Restore(GameManager& match);
  // Play goes on from the saved moment: the random generator, the countdown and every timer. Run
  // at the end of a frame (it stands for the end of the saved frame): ContinueAtFrameEnd asks for it.
  static void Continue(GameManager& match);
  static void ContinueAtFrameEnd(GameManager& match);
  // The saved match is given up: it ends as a defeat at once.
  static void GiveUp(GameManager& match);

  // Ask the player first (a popup over the restored match) or go on at once (tests).
  static inline bool askFirst = true;
  // Off in simulations: nothing is saved and nothing taken up.
  static inline bool enabled = true;
  static constexpr const char* OFFER_PREFAB = "Prefabs/ResumeOffer";
};
