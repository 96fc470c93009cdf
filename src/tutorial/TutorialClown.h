// One guide popup of the menu tutorial: the guide with a message over a dimmed screen, the controls
// it lifts above the dimming (the only ones that can be tapped), the one it points at with a pulse,
// and how it closes - by a tap on a lifted control or on the popup. Closing saves its phase as the
// tutorial's stage and removes the popup for the rest of the menu's life.
#pragma once
#include <functional>
#include <vector>

#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class TutorialClown : public eng::Component {
 public:
  static constexpr float PULSE_SCALE = 1.2f;
  static constexpr float PULSE_HALF_PERIOD = 1.0f;  // seconds to grow, and again to shrink back
  static constexpr float APPEAR_TIME = 0.2f;         // the dimming fades in, the guide pops up
  static constexpr float GUIDE_POP_SCALE = 0.85f;

  // The controls lifted above the dimming while the popup is shown.
  std::vector<eng::Ref<eng::GameObject>> highlightedObjects;
  // Lift the first child of each listed object instead of the object.
  bool highlightChildren = false;
  // Not interactable while the popup is shown.
  std::vector<eng::Ref<eng::Button>> disableButtons;
  // Made interactable when the popup starts.
  std::vector<eng::Ref<eng::Button>> allowButtons;
  // Pulses while the popup is shown; the tutorial's hand cursor points at it.
  eng::Ref<eng::GameObject> pulseObject;
  // A tap on it closes the popup (once the unlock delay has passed).
  eng::Ref<eng::GameObject> tapToClose;
  // False only while the tutorial holds the popup open.
  bool canBeClosed = true;
  // Where each lifted control was before it was lifted (index for index).
  std::vector<eng::Ref<eng::GameObject>> oldParent;
  // The popup's tutorial phase.
  int id = 0;
  eng::Event<> OnActivated;
  eng::Event<> OnDeactivated;
  // Seconds during which a tap on tapToClose does nothing (0: none).
  float unlockDelay = 0;
  bool closeUnlocked = true;
  // Runs when the popup closes.
  std::function<void()> onClose;

  // Shows the popup and its backdrop; the first showing lifts the controls and starts the pulse.
  void ActivateClown();
  // Closes the popup for good (unless it is held open): saves the stage, runs onClose.
  void CloseClown();
  // A tap on a lifted button, after the button's own action: puts everything back and closes.
  void OnClick();

  // Holds the popup open for `seconds` (the tutorial's forced-open time).
  void HoldOpen(float seconds);
  // Another popup is shown on top: this one is not drawn meanwhile (it still takes no presses
  // away from the one on top, which covers it).
  void SetCovered(bool covered);
  bool covered() const { return covered_; }
  bool closed() const { return closed_; }
  bool shown() const;
  // The controls currently lifted (their stand-ins keep their places on the screens).
  const std::vector<eng::Ref<eng::GameObject>>& lifted() const { return lifted_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void startUp();
  void lift(eng::GameObject* control);
  void putBack(size_t index);
  void putEverythingBack();
  void stopPulse();
  bool liftedControlUsable() const;
  void onBackdropTap();
  void applyAlpha();
  eng::GameObject* backdrop() const;

  std::vector<eng::Ref<eng::GameObject>> lifted_;
  std::vector<eng::Ref<eng::GameObject>> standIns_;  // empty copies holding each lifted control's place
  std::vector<int> oldSiblingIndex_;
  std::vector<int> clickListeners_;                  // OnClick's listener on each lifted button (0: none)
  bool startedUp_ = false;
  bool closed_ = false;
  bool holding_ = false;
  bool covered_ = false;
  float appear_ = 1;
};
