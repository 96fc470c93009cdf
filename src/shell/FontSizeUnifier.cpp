// One font size for a group of texts.
#include "shell/FontSizeUnifier.h"

#include <algorithm>

#include "platform/ComponentRegistry.h"
#include "platform/Routine.h"

void FontSizeUnifier::OnEnable() {
  StartCoroutine([](FontSizeUnifier* self) -> eng::Routine {
    // The texts size themselves in the frame they appear.
    co_await eng::NextFrame();
    self->Unify();
  }(this));
}

float FontSizeUnifier::Unify() {
  std::vector<eng::Text*> texts;
  for (const auto& t : unifiedTexts)
    if (eng::Text* text = t.get()) texts.push_back(text);
  if (texts.empty()) return 0;
  // The size each text chooses by itself, with the room its own largest size gives.
  float chosen = texts.front()->fontSizeUsed();
  for (eng::Text* t : texts) {
    const float used = t->fontSizeUsed();
    chosen = matchSize == TargetSize::SMALLEST ? std::min(chosen, used) : std::max(chosen, used);
  }
  for (eng::Text* t : texts) t->fontSizeMax = chosen;
  return chosen;
}

namespace {
const bool registered = [] {
  using F = FontSizeUnifier;
  eng::ComponentType<F>("FontSizeUnifier")
      .field("unifiedTexts", &F::unifiedTexts)
      .field("matchSize", &F::matchSize)
      .method("Unify", &F::Unify);
  return true;
}();
}  // namespace
