// The question over a match taken up after the game was cut off: carry on where it stood, or give
// it up (a defeat, as the settings popup's give-up). The first match can only be carried on.
#pragma once
#include "platform/Component.h"
#include "platform/Ref.h"

class GameManager;

class ResumeOffer : public eng::Component {
 public:
  // The height of the give-up button's row in the panel, reference units.
  static constexpr float GIVE_UP_ROW = 180;
  void Init(GameManager* match, bool canGiveUp);
  void CarryOn();
  void GiveUp();

 private:
  void close();
  eng::Ref<GameManager> match_;
};
