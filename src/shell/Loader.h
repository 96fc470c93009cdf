// Holds one loading text on screen that any scene event can replace through a static operation.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"

class Loader : public eng::Component {
 public:
  eng::Ref<eng::Text> loadingTextObject;
  // Outlives its scene; once the scene is gone it reads empty and writes are ignored.
  static inline eng::Ref<eng::Text> loadingText;

  void Start() override;
  static void SetLoadingText(const std::string& text);
  // The bindable form of SetLoadingText for scene events.
  void SetText(const std::string& text) { SetLoadingText(text); }
};
