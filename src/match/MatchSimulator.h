// Plays whole matches headless: the real match scene on the simulated clock, the computer opponent
// against a computer player who acts through the same operations the hand slots and tiles give a
// person. Prints one JSON summary; used to soak the match and to measure the card set's balance.
#pragma once
#include <cstdint>
#include <string>

namespace eng {
class Engine;
}

class MatchSimulator {
 public:
  struct Options {
    int matches = 1;
    // 1..6: the player's deck is twelve cards of that faction and every match starts from the same
    // profile (no stars, no skill difference), so faction decks meet the same opponents.
    int playerFaction = 0;
    uint64_t seed = 0;
    // Frames per simulated second; the game logic does not depend on it.
    int framesPerSecond = 20;
    // A match that has not ended after this much game time counts as an error.
    double matchTimeLimit = 900;
    // Frames in which nothing is due pass at once (the same matches on the same clock, only faster).
    bool skipIdleFrames = true;
    // A match's cards are built on the last match's card objects (the same cards, made faster).
    bool reuseCards = true;
  };
  struct Result {
    int matches = 0;
    int playerWins = 0;
    int enemyWins = 0;
    int errors = 0;
    int timeouts = 0;
    double avgPlacements = 0;
    double wallSeconds = 0;
    double simulatedSeconds = 0;
  };

  // The twelve-card deck of one faction, in the saved owned-card form.
  static std::string FactionDeck(int faction);
  static Result Run(eng::Engine& engine, const Options& options);
  static std::string ToJson(const Result& r, const Options& o);
};
