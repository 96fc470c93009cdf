// The splash scene's component: spins the clock and loads the menu in the background while the
// text shows how far the loading has come.
#pragma once
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Text.h"

class SplashConnector : public eng::Component {
 public:
  static constexpr float CLOCK_TURN_DEGREES = 720;
  static constexpr float CLOCK_TURN_SECONDS = 1;
  static constexpr const char* MENU_SCENE = "Menu";

  eng::Ref<eng::GameObject> clock;
  eng::Ref<eng::Text> loadingText;

  void Start() override;
  void LoadMenuAsync();
  // Chooses another scene than the menu to load (empty: the menu); set by the match subsystem.
  static std::function<std::string()>& SceneChooser();

 private:
  eng::Routine loadRoutine();
};
