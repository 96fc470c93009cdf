// The "reset progress" button: asks first, then erases every saved key and starts the scene again,
// so that no screen writes the old values back.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class ValuesChanger : public eng::Component {
 public:
  // The question shown before anything is erased; without one the button erases at once.
  eng::Ref<eng::GameObject> confirmPopup;
  // The scene started again after erasing.
  std::string sceneToReload = "Menu";

  void Start() override;
  void AskToReset();
  void ConfirmReset();
  void CancelReset();
};
