// The high-contrast row: saving the choice and showing which one is chosen.
#include "menu/HighContrastChoice.h"

#include "cards/HighContrast.h"
#include "platform/ComponentRegistry.h"

// Stores the tapped choice through HighContrast and then repaints the row from the stored setting,
// so the buttons show what HighContrast reports and not merely what was tapped.
void HighContrastChoice::Choose(int choice) {
  if (choice != 0 && choice != 1) return;
  HighContrast::SetEnabled(choice == 1);
  show();
}

void HighContrastChoice::show() {
  // The setting becomes a button index, which is why the order of the buttons matters.
  const int chosen = HighContrast::Enabled() ? 1 : 0;
  for (size_t i = 0; i < buttons.size(); ++i)
    if (eng::Image* image = buttons[i].get()) image->setSprite(static_cast<int>(i) == chosen ? chosenSprite : otherSprite);
}

namespace {
const bool registered = [] {
  using H = HighContrastChoice;
  eng::ComponentType<H>("HighContrastChoice")
      .field("buttons", &H::buttons)
      .field("chosenSprite", &H::chosenSprite)
      .field("otherSprite", &H::otherSprite)
      .method("Choose", &H::Choose);
  return true;
}();
}  // namespace
