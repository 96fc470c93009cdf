// The game's sound effects: one recipe of synthesiser voices per effect, named as the sound
// board's effect table names them.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Dsp.h"

namespace synth {

// Every effect name, in the order of the sound board's effect table.
const std::vector<std::string>& effectNames();
// The finished effect (levelled, edges faded); throws std::invalid_argument for an unknown name.
Buffer renderEffect(std::string_view name);

}  // namespace synth
