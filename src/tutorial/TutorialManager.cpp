// The tutorial's saved stage and checkpoints, and the opening of its guide popups.
#include "tutorial/TutorialManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

using eng::Log;
using eng::PrefsStore;

std::string ToString(TutorialPhase phase) {
  switch (phase) {
    case TutorialPhase::PLAY: return "PLAY";
    case TutorialPhase::CLAIM_STAR: return "CLAIM_STAR";
    case TutorialPhase::EDIT_DECK: return "EDIT_DECK";
    case TutorialPhase::UPGRADE: return "UPGRADE";
    case TutorialPhase::SAME_CARDS: return "SAME_CARDS";
    case TutorialPhase::MERGE: return "MERGE";
    case TutorialPhase::SHOP: return "SHOP";
    case TutorialPhase::WELCOME: return "WELCOME";
    case TutorialPhase::CLAIM_DAILY: return "CLAIM_DAILY";
    case TutorialPhase::PACK: return "PACK";
  }
  return std::to_string(static_cast<int>(phase));
}

std::string ToString(TutorialCheckpoint checkpoint) {
  switch (checkpoint) {
    case TutorialCheckpoint::REWARD: return "REWARD";
    case TutorialCheckpoint::MERGE: return "MERGE";
    case TutorialCheckpoint::SHOP: return "SHOP";
    case TutorialCheckpoint::PACK: return "PACK";
    case TutorialCheckpoint::ALL: return "ALL";
  }
  return std::to_string(static_cast<int>(checkpoint));
}

bool TutorialManager::isActive() const {
  if (BlockTutorial) return false;
  return PrefsStore::GetInt(STAGE_KEY, STARTING_STAGE) != FINAL_STAGE;
}

bool TutorialManager::tutorialGameCompleted() const { return PrefsStore::GetInt(COMPLETED_KEY, 0) == 1; }

TutorialPhase TutorialManager::GetCurrentPhase() const {
  return static_cast<TutorialPhase>(PrefsStore::GetInt(STAGE_KEY, STARTING_STAGE) + 1);
}

bool TutorialManager::IsCheckPointReached(TutorialCheckpoint checkpoint) const {
  if (checkpoint == TutorialCheckpoint::ALL) {
    for (auto c : {TutorialCheckpoint::REWARD, TutorialCheckpoint::MERGE, TutorialCheckpoint::SHOP,
                   TutorialCheckpoint::PACK})
      if (!IsCheckPointReached(c)) return false;
    return true;
  }
  return PrefsStore::GetInt(ToString(checkpoint), 0) == 1;
}

void TutorialManager::SetCheckpoint(TutorialCheckpoint checkpoint) {
  if (checkpoint != TutorialCheckpoint::ALL) {
    PrefsStore::SetInt(ToString(checkpoint), 1);
    return;
  }
  for (auto c : {TutorialCheckpoint::REWARD, TutorialCheckpoint::MERGE, TutorialCheckpoint::SHOP,
                 TutorialCheckpoint::PACK}) {
    PrefsStore::SetInt(ToString(c), 1);
    Log::Info(ToString(c) + " reached");
  }
}

void TutorialManager::ActivateTutorial(TutorialPhase phase, std::function<void()> onClose, float forceOpenTime) {
  activations_.push_back(phase);
  // Opening the popup (hand cursor, close action, forced-open time) comes with the guide popups.
  Log::Warning("[gap] tutorial guide popups: no popup for phase " + ToString(phase) + " yet");
}

namespace {
const bool registered = [] {
  using T = TutorialManager;
  eng::ComponentType<T>("TutorialManager")
      .field("BlockTutorial", &T::BlockTutorial)
      .field("SkipFirstMatch", &T::SkipFirstMatch)
      .field("HandCursor", &T::HandCursor);
  return true;
}();
}  // namespace
