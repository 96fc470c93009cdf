// Simulated matches: set the profile up, load the match scene, let the computer player take the
// player's turns, close interstitials like a player, and count the results.
#include "match/MatchSimulator.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "board/BoardManager.h"
#include "board/Tile.h"
#include "cards/CardLoader.h"
#include "cards/CardSlot.h"
#include "cards/Deck.h"
#include "match/ComputerPlayer.h"
#include "match/GameManager.h"
#include "match/MatchSnapshot.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/SceneManager.h"
#include "platform/ScriptDriver.h"
#include "platform/Time.h"

using namespace eng;

std::string MatchSimulator::FactionDeck(int faction) {
  // Nine heroes, both spells and the building, at the first rarity.
  std::string deck;
  const int numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14};
  for (int n : numbers) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "0%d%02d0", faction, n);
    deck += std::string(entry) + ",";
  }
  return deck;
}

namespace {
GameManager* findManager() {
  GameObject* o = SceneManager::Find("GameManager");
  return o ? o->GetComponent<GameManager>() : nullptr;
}

// Presses the interstitial's close button once it is offered, as a player would.
bool closeInterstitial(bool& pressed) {
  Engine& e = Engine::Get();
  GameObject* ad = e.persistentRoot()->Find("HouseAd");
  if (!ad || !ad->activeInHierarchy()) {
    pressed = false;
    return false;
  }
  GameObject* close = ad->FindDeep("Close");
  Button* b = close ? close->GetComponent<Button>() : nullptr;
  if (!b || !close->activeInHierarchy() || !b->IsInteractable()) return true;
  Vec2 p = ScriptDriver::centreOf(close);
  if (!pressed) {
    Input::InjectPointerMove(p);
    Input::InjectPointerDown(p);
    pressed = true;
  } else {
    Input::InjectPointerUp(p);
    pressed = false;
  }
  return true;
}
}  // namespace

MatchSimulator::Result MatchSimulator::Run(Engine& engine, const Options& opt) {
  Result r;
  auto wallStart = std::chrono::steady_clock::now();
  int errorsBefore = Log::ErrorCount();
  long placements = 0;
  bool won = false, settled = false;
  GameManager::forceBlockTutorial = true;
  // Simulated matches are neither saved as they go nor taken up.
  bool snapshots = MatchSnapshot::enabled;
  MatchSnapshot::enabled = false;
  GameManager::onSettled = [&](GameManager& gm, bool playerWon, bool) {
    won = playerWon;
    settled = true;
    placements += gm.turn;
  };
  ComputerPlayer player;
  CardLoader::SetCardReuse(opt.reuseCards);
  for (int m = 0; m < opt.matches && !engine.quitRequested(); ++m) {
    PrefsStore::SetInt("tutorialCompleted", 1);
    if (opt.playerFaction >= 1 && opt.playerFaction <= 6) {
      PrefsStore::SetString("ownedCards", FactionDeck(opt.playerFaction));
      PrefsStore::SetInt("stars", 0);
      PrefsStore::SetInt("skillDiff", 0);
    }
    settled = false;
    // The last match's cards, still as built, go to the next match's decks instead of with its scene.
    if (m > 0) CardLoader::TakeBackCards(engine.sceneRoot());
    if (!SceneManager::LoadSceneNow("GamePlay")) {
      Log::Error("simulation: the match scene could not be loaded");
      break;
    }
    double start = Time::time();
    // Frames in which nothing happens (the pauses between turns, the opponent thinking) pass at once.
    if (opt.skipIdleFrames) engine.skipIdleFramesUntil(start + opt.matchTimeLimit);
    bool adPressed = false;
    while (!settled && Time::time() - start < opt.matchTimeLimit && !engine.quitRequested()) {
      engine.setTargetFrameRate(opt.framesPerSecond);
      GameManager* gm = findManager();
      if (gm && !closeInterstitial(adPressed) && gm->GameOn && gm->playerOnTurn == PlayerIndex::PLAYER &&
          gm->turnAvailable && gm->timeIsRunnig && !gm->hoveringSlot) {
        player.activeBonus = gm->playerDeck ? gm->playerDeck->activeBonus : Deck::BonusName::NONE;
        if (auto move = player.ChooseMove(*gm, gm->handSlots)) {
          Tile* tile = move->tile.get();
          int index = -1;
          for (size_t i = 0; i < gm->board->tiles.size(); ++i)
            if (gm->board->tiles[i].get() == tile) index = static_cast<int>(i);
          // The same calls a press on the hand card, the pointer entering the tile and the release make.
          gm->SelectHoveringSlot(move->handSlot);
          gm->StartTileHoover(index);
          gm->DeselectHover();
          gm->ExitTileHoover();
        }
      }
      engine.Frame(false);
    }
    if (!settled && engine.quitRequested()) break;  // stopped from outside: not a match that hung
    if (!settled) {
      ++r.timeouts;
      GameManager* gm = findManager();
      // An unfinished match still made its placements.
      if (gm) placements += gm->turn;
      std::string state = gm ? " after " + std::to_string(gm->turn) + " placements, " +
                                   (gm->playerOnTurn == PlayerIndex::PLAYER ? "player" : "opponent") + " on turn, " +
                                   (gm->turnAvailable ? "turn open" : "turn closed") +
                                   (gm->timeIsRunnig ? ", countdown running" : ", countdown stopped")
                             : std::string();
      Log::Error("simulation: match " + std::to_string(m + 1) + " did not end" + state);
    }
    ++r.matches;
    if (settled) (won ? r.playerWins : r.enemyWins) += 1;
  }
  engine.stopSkippingIdleFrames();
  CardLoader::SetCardReuse(false);
  GameManager::onSettled = nullptr;
  GameManager::forceBlockTutorial = false;
  MatchSnapshot::enabled = snapshots;
  r.errors = Log::ErrorCount() - errorsBefore;
  r.avgPlacements = r.matches ? static_cast<double>(placements) / r.matches : 0;
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  r.simulatedSeconds = Time::time();
  return r;
}

std::string MatchSimulator::ToJson(const Result& r, const Options& o) {
  nlohmann::ordered_json j;
  j["matches"] = r.matches;
  j["playerWins"] = r.playerWins;
  j["enemyWins"] = r.enemyWins;
  j["errors"] = r.errors;
  j["avgPlacements"] = std::round(r.avgPlacements * 100) / 100;
  j["wallSeconds"] = std::round(r.wallSeconds * 1000) / 1000;
  j["timeouts"] = r.timeouts;
  j["seed"] = o.seed;
  if (o.playerFaction) j["playerFaction"] = o.playerFaction;
  j["winRate"] = r.matches ? std::round(1000.0 * r.playerWins / r.matches) / 1000 : 0.0;
  j["matchesPerSecond"] = r.wallSeconds > 0 ? std::round(100 * r.matches / r.wallSeconds) / 100 : 0.0;
  return j.dump();
}
