// Paging through the help pages.
#include "tutorial/InstrcutionsManager.h"

#include "platform/ComponentRegistry.h"

// Pages through help screens by switching their objects on and off under one host object.
// ShowInstructions only wakes the host; HideScreen goes back to page 0 before it switches the host
// off, which prepares the next opening.
void InstrcutionsManager::ShowInstructions() { gameObject()->SetActive(true); }

void InstrcutionsManager::SwitchScreen(int screen) {
  // Comparing as int lets a negative number match no page.
  for (size_t i = 0; i < infoScreens.size(); ++i)
    if (eng::GameObject* page = infoScreens[i].get()) page->SetActive(static_cast<int>(i) == screen);
}

void InstrcutionsManager::HideScreen() {
  SwitchScreen(0);
  gameObject()->SetActive(false);
}

namespace {
const bool registered = [] {
  using I = InstrcutionsManager;
  eng::ComponentType<I>("InstrcutionsManager")
      .field("infoScreens", &I::infoScreens)
      .method("ShowInstructions", &I::ShowInstructions)
      .method("SwitchScreen", &I::SwitchScreen)
      .method("HideScreen", &I::HideScreen);
  return true;
}();
}  // namespace
