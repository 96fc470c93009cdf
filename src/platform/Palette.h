// The game's named colours, read from one palette file ("Data/palette"): scene and prefab colour
// fields, rich-text colour tags and code name a colour there instead of writing its value.
#pragma once
#include <string>

#include "platform/Math.h"

namespace eng {

class Palette {
 public:
  static constexpr const char* RESOURCE = "Data/palette";

  // "#RRGGBB", "#RRGGBBAA", a palette name ("gold") or a name with an opacity in percent
  // ("white/25"). False for anything else, or a name the palette does not have.
  static bool Parse(const std::string& text, Color& out);
  // The colour of a name (with an optional opacity) for code. An unknown name is logged once and
  // gives white, so that a missing colour shows up plainly instead of hiding something.
  static Color Get(const std::string& name);
  // Reads the file again on the next lookup.
  static void ClearCache();
};

}  // namespace eng
