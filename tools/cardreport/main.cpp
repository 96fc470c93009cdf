// card_report: checks a card definitions file and prints its balance figures; with --first-match it
// also replays the scripted first match with those cards.
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "BalanceReport.h"
#include "CardSheet.h"
#include "FirstMatchReplay.h"

namespace {

// Settles every argument before touching a file, loads the card sheet, and stops there if loading
// fails or only a check was asked for. Otherwise the balance report is printed, and the optional
// replay follows it. Load problems and usage errors go to standard error, reports and requested
// help to standard output, and the exit status carries the outcome.
void usage(std::ostream& out) {
  out << "usage: card_report [--first-match] [--check] [cards.json]\n"
         "  Checks the card definitions (default: " CARD_REPORT_DEFAULT_FILE ")\n"
         "  and prints the balance figures per faction and per card.\n"
         "  --check        only check the file; print nothing when it is sound\n"
         "  --first-match  also replay the scripted first match with these cards\n"
         "Exit status: 0 sound, 1 a problem in the file (each one named), 2 bad arguments.\n";
}

int replayFirstMatch(const std::string& path) {
  // The replay takes the raw JSON, not the loaded CardSheet, so the file is read a second time.
  // main calls this only after sheet.load has accepted the same path.
  std::ifstream in(path, std::ios::binary);
  nlohmann::json definitions = nlohmann::json::parse(in);
  FirstMatchReplay::Result result = FirstMatchReplay(definitions).run();
  std::cout << "Scripted first match (all cards COMMON, no deck bonus; the opponent's cards mirrored)\n\n";
  for (const auto& line : result.turns) std::cout << "  " << line << "\n";
  std::cout << "\n";
  // The turns are already printed here, so a broken script still shows how far it got before the
  // reason.
  if (!result.followsScript) {
    std::cout << "The script breaks: " << result.failure << "\n";
    return 1;
  }
  std::cout << "Board full: player " << result.playerTiles << " tiles, opponent " << result.enemyTiles << " -> "
            << (result.playerWins() ? "the player wins" : "the player LOSES") << "; opponent cards destroyed "
            << result.enemyCardsDestroyed << ", player cards destroyed " << result.playerCardsDestroyed << "\n";
  // A script that runs to its end but leaves the player losing also gives status 1.
  return result.playerWins() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = CARD_REPORT_DEFAULT_FILE;
  bool firstMatch = false, checkOnly = false, pathGiven = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--first-match")) {
      firstMatch = true;
    } else if (!std::strcmp(argv[i], "--check")) {
      checkOnly = true;
    } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      usage(std::cout);
      // Known options are matched above, so this catches unknown ones as well as a second path:
      // "a.json b.json" ends with status 2.
      return 0;
    } else if (argv[i][0] == '-' || pathGiven) {
      usage(std::cerr);
      return 2;
    } else {
      path = argv[i];
      pathGiven = true;
    }
  }

  CardSheet sheet;
  if (!sheet.load(path)) {
    std::cerr << path << ": " << sheet.problems().size() << " problem(s)\n";
    for (const auto& problem : sheet.problems()) std::cerr << "  " << problem << "\n";
    return 1;
  }
  // Comes before the report and the replay, so --check wins when --first-match is given too.
  if (checkOnly) return 0;
  BalanceReport(sheet).print(std::cout);
  return firstMatch ? replayFirstMatch(path) : 0;
}
