// The menu tutorial's progress: whether it still runs, the saved stage and checkpoints, and opening
// the guide popup of a phase.
#pragma once
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "tutorial/TutorialCheckpoint.h"
#include "tutorial/TutorialPhase.h"

class TutorialClown;

class TutorialManager : public eng::Component {
 public:
  static constexpr int STARTING_STAGE = -1;
  static constexpr int FINAL_STAGE = 9;  // the PACK popup closed: the tutorial is over
  static constexpr const char* STAGE_KEY = "tutorialStage";
  static constexpr const char* COMPLETED_KEY = "tutorialCompleted";

  // The guide popups, indexed by phase value.
  std::vector<eng::Ref<TutorialClown>> tutorialClowns;
  bool BlockTutorial = false;
  bool SkipFirstMatch = false;
  eng::Ref<eng::GameObject> HandCursor;

  // False when blocked; otherwise true until the saved stage is the final one.
  bool isActive() const;
  // The scripted first match has ended (or was skipped).
  bool tutorialGameCompleted() const;
  // The phase after the last closed popup (PLAY when nothing was saved).
  TutorialPhase GetCurrentPhase() const;
  // Opens the guide popup of the phase; onClose (optional) becomes its close action; the popup
  // cannot be closed for forceOpenTime seconds (0 for no wait).
  void ActivateTutorial(TutorialPhase phase, std::function<void()> onClose = nullptr, float forceOpenTime = 0);
  bool IsCheckPointReached(TutorialCheckpoint checkpoint) const;
  void SetCheckpoint(TutorialCheckpoint checkpoint);

  // The phases asked for, oldest first (what the menu and the screens requested, popup or not).
  const std::vector<TutorialPhase>& activations() const { return activations_; }

 private:
  std::vector<TutorialPhase> activations_;
};
