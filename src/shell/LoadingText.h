// The loading line of the splash and of the match's way back to the menu: "Loading N%" in the
// player's language, written in that language's face.
#pragma once
#include <string>

#include "platform/Text.h"

class LoadingText {
 public:
  static constexpr const char* LOADING_KEY = "ui_loading";
  static constexpr const char* FALLBACK_LOADING = "Loading";

  // "Loading N%" for a progress of 0 to 1 in the current language ("Загрузка N%"), the English
  // line when the tables have no word for it; N is truncated, so 0.899 reads 89.
  static std::string Of(float progress);
  // Writes the progress into a loading text, in the face of the current language.
  static void Show(eng::Text* text, float progress);
};
