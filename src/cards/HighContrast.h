// The high-contrast option: the numbers on cards (the eight values, the health, the floating hit
// and heal numbers) drawn with outlines twice as thick, for players who find them hard to pick out
// from the pictures behind them. Off by default; with it off the cards look as they always have.
#pragma once

class HighContrast {
 public:
  // The saved key: 1 on, anything else off.
  static constexpr const char* KEY = "highContrast";
  static constexpr float OUTLINE_FACTOR = 2.0f;

  static bool Enabled();
  // Saves the option; the cards on screen follow it in their next frame.
  static void SetEnabled(bool enabled);
  // Counts the changes made through SetEnabled, for cards to notice one.
  static int Generation();
  // An outline width of the card template as the option draws it.
  static float Outline(float templateWidth, bool enabled) { return enabled ? templateWidth * OUTLINE_FACTOR : templateWidth; }
};
