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
  // How far below the pulse object's position the hand cursor's fingertip rests (reference units).
  static constexpr float HAND_OFFSET = 20;
  // The hand's tap: its picture dips this far and back, over this many seconds each way.
  static constexpr float HAND_TAP_DEPTH = 26;
  static constexpr float HAND_TAP_TIME = 0.45f;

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
  // The popup of a phase while it can still be shown (not closed in this menu), or null.
  TutorialClown* popup(TutorialPhase phase) const;

  void Start() override;
  void LateUpdate() override;

 private:
  void placeHand(TutorialClown* owner);
  void pointHandAt(eng::GameObject* target);
  std::vector<TutorialPhase> activations_;
  eng::Ref<TutorialClown> handOwner_;  // the popup whose pulse object the hand points at
};
