// Writes finished sounds as 16-bit PCM WAV files, the format the game's audio player loads.
#pragma once
#include <string>

#include "Dsp.h"

namespace synth {

// Mono, SAMPLE_RATE, 16-bit. Returns false (and leaves no partial file) if writing failed.
bool writeWav(const std::string& path, const Buffer& samples);

}  // namespace synth
