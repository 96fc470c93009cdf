// The splash scene's component: spins the clock and loads the menu in the background while the
// text shows how far the loading has come.
#pragma once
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
  static constexpr const char* LOADING_KEY = "ui_loading";
  static constexpr const char* FALLBACK_LOADING = "Loading";

  // "Loading N%" for a progress of 0 to 1 in the current language ("Загрузка N%"), the English
  // line when the tables have no word for it; N is truncated, so 0.899 reads 89.
  static std::string ProgressText(float progress);
  // Writes the progress into a loading text, in the face of the current language.
  static void ShowProgress(eng::Text* text, float progress);

 private:
  eng::Routine loadRoutine();
};
