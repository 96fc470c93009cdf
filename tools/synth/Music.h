// The game's music: one seamless loop per faction plus the menu's, composed as patterns for the
// sequencer and named as the sound board's music table names them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Dsp.h"

namespace synth {

// Every track name, in the order of the sound board's music table.
const std::vector<std::string>& musicNames();
// The finished, mastered loop; throws std::invalid_argument for an unknown name.
Buffer renderMusic(std::string_view name);

}  // namespace synth
