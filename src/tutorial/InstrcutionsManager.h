// The help pages opened from the settings: shows one page at a time and always opens on the first.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class InstrcutionsManager : public eng::Component {
 public:
  // The pages in order; page 0 is the first.
  std::vector<eng::Ref<eng::GameObject>> infoScreens;

  void ShowInstructions();
  // Shows page `screen` and hides the others (a number outside the pages hides them all).
  void SwitchScreen(int screen);
  void HideScreen();
};
