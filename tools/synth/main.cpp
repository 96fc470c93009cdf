// The sound synthesiser's command line: renders the game's effects and music as WAV files.
// Run by the build; see docs/assets-sound.md for running it by hand.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "Dsp.h"
#include "Effects.h"
#include "Music.h"
#include "Wav.h"

namespace {

// The buffer is mono, so its size over SAMPLE_RATE is its length: SAMPLE_RATE samples print as
// 1.00 s.
void report(const std::string& name, const synth::Buffer& b) {
  std::printf("%-14s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name.c_str(),
              static_cast<double>(b.size()) / synth::SAMPLE_RATE, synth::gainToDb(synth::peakOf(b)),
              synth::gainToDb(synth::rmsOf(b)));
}

// The report line appears only once the file is in place; failures go to stderr, leaving stdout to
// the listing.
bool save(const std::string& path, const std::string& name, const synth::Buffer& b) {
  if (!synth::writeWav(path, b)) {
    std::fprintf(stderr, "ninefold_synth: cannot write %s\n", path.c_str());
    return false;
  }
  report(name, b);
  return true;
}

// Stops at the first effect that cannot be saved; those already written stay on disk.
bool writeEffects(const std::string& dir) {
  for (const std::string& name : synth::effectNames())
    if (!save(dir + "/" + name + ".wav", name, synth::renderEffect(name))) return false;
  return true;
}

bool writeTrack(const std::string& name, const std::string& path) {
  return save(path, name, synth::renderMusic(name));
}

// Returns 2 so that main can pass it on as the exit status, distinct from the 1 of a failed render
// or write.
int usage() {
  std::fprintf(stderr,
               "usage: ninefold_synth effects <dir>          every effect as <dir>/<NAME>.wav\n"
               "       ninefold_synth music <NAME> <file>    one music loop\n"
               "       ninefold_synth all <dir>              <dir>/Effects/*.wav and <dir>/Music/*.wav\n"
               "       ninefold_synth list                   the effect and track names\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // Each command tests its exact argument count before reading further, so "effects" with no
    // directory matches nothing and falls through to usage.
    if (args.size() == 1 && args[0] == "list") {
      for (const auto& n : synth::effectNames()) std::printf("effect %s\n", n.c_str());
      for (const auto& n : synth::musicNames()) std::printf("music %s\n", n.c_str());
      return 0;
    }
    if (args.size() == 2 && args[0] == "effects") return writeEffects(args[1]) ? 0 : 1;
    if (args.size() == 3 && args[0] == "music") return writeTrack(args[1], args[2]) ? 0 : 1;
    if (args.size() == 2 && args[0] == "all") {
      // Effects come first, and a failure there ends the run before a single track is rendered.
      if (!writeEffects(args[1] + "/Effects")) return 1;
      for (const auto& n : synth::musicNames())
        if (!writeTrack(n, args[1] + "/Music/" + n + ".wav")) return 1;
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ninefold_synth: %s\n", e.what());
    return 1;
  }
  return usage();
}
