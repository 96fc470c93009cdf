// The synthesiser's instruments: each renders one note (pitch, held time, velocity, seed) into
// a buffer of its own, release tail included. Music parts and effect recipes share them.
#pragma once
#include <memory>
#include <vector>

#include "Dsp.h"

namespace synth {

struct Note {
  double freq = 440.0;
  double gate = 0.25;  // seconds the key is held
  float velocity = 0.8f;
  uint64_t seed = 1;
};

class Instrument {
 public:
  virtual ~Instrument() = default;
  virtual Buffer render(const Note& note) const = 0;
};

using InstrumentPtr = std::shared_ptr<const Instrument>;

// Plucked string (Karplus-Strong): lute, guitar, harp and pizzicato.
struct PluckParams {
  double brightness = 0.7;   // 0..1, how bright the pick noise is
  double sustain = 2.0;      // seconds to -60 dB while held
  double damping = 0.35;     // loop filter, 0 bright .. 0.5 dark
  double pickPosition = 0.18;
  double release = 0.12;     // seconds to die once the note is let go
  double toneHz = 7000.0;    // output low-pass
};
class Pluck : public Instrument {
 public:
  explicit Pluck(PluckParams p = {}) : p_(p) {}
  Buffer render(const Note& note) const override;

 private:
  PluckParams p_;
};

// Two-operator FM: electric piano, celesta, glassy bells and zaps.
struct FmParams {
  double ratio = 1.0;          // modulator frequency over carrier
  double index = 2.0;          // modulation depth at full velocity
  double indexDecay = 0.6;     // seconds for the index to fall by 60 dB towards indexSustain
  double indexSustain = 0.1;   // fraction of the index left while held
  Adsr amp{0.003, 1.5, 0.0, 0.3};
  double detuneCents = 0.0;    // a second, detuned carrier for width
  double tineRatio = 0.0;      // optional high partial that barks at the start
  double tineAmount = 0.0;
  double tineDecay = 0.15;
};
class FmVoice : public Instrument {
 public:
  explicit FmVoice(FmParams p = {}) : p_(p) {}
  Buffer render(const Note& note) const override;

 private:
  FmParams p_;
};

// Struck resonator as a sum of decaying partials: marimba, bells, anvils, blades, coins.
struct Partial {
  double ratio;
  double amp;
  double t60;
};
struct ModalParams {
  std::vector<Partial> partials{{1.0, 1.0, 1.0}};
  double strike = 0.2;         // mallet noise level
  double strikeDecay = 0.01;
  double strikeToneHz = 3000.0;
  double damp = 0.0;           // if > 0, seconds to -60 dB once the note is let go
  double attack = 0.0008;
  double brightnessByVelocity = 0.5;  // softer hits lose upper partials
};
class Modal : public Instrument {
 public:
  explicit Modal(ModalParams p = {}) : p_(std::move(p)) {}
  Buffer render(const Note& note) const override;

 private:
  ModalParams p_;
};

// Additive organ with drawbar partials, chorus and a touch of key click.
struct OrganParams {
  std::vector<Partial> drawbars{{0.5, 0.4, 0}, {1.0, 1.0, 0}, {2.0, 0.5, 0}, {3.0, 0.25, 0}, {4.0, 0.2, 0}};
  Adsr amp{0.04, 0.0, 1.0, 0.25};
  double chorusCents = 6.0;
  double tremoloRate = 0.0;
  double tremoloDepth = 0.0;
  double click = 0.05;
  double toneHz = 6000.0;
};
class Organ : public Instrument {
 public:
  explicit Organ(OrganParams p = {}) : p_(std::move(p)) {}
  Buffer render(const Note& note) const override;

 private:
  OrganParams p_;
};

// Subtractive voice: unison saws and pulses through a swept filter. Brass, pads, basses, reeds,
// flutes and choirs (with formants) are all settings of this one.
struct Formant {
  double freq;
  double q;
  double gain;
};
struct AnalogParams {
  double saw = 1.0;
  double pulse = 0.0;
  double pulseWidth = 0.5;
  double sine = 0.0;
  double sub = 0.0;            // sine an octave below
  int unison = 1;
  double detuneCents = 0.0;    // spread of the unison voices
  double cutoffHz = 2000.0;
  double keyTrack = 0.0;       // cutoff follows the pitch (multiples of the note frequency)
  double envHz = 0.0;          // filter envelope depth
  double velocityToCutoff = 0.5;
  double q = 0.7;
  Adsr filterEnv{0.01, 0.3, 0.0, 0.3};
  Adsr amp{0.01, 0.3, 0.8, 0.2};
  double scoopCents = 0.0;     // pitch rises into the note from below
  double scoopTime = 0.06;
  double vibratoCents = 0.0;
  double vibratoRate = 5.5;
  double vibratoDelay = 0.25;
  double breath = 0.0;         // band-passed noise around the pitch
  double chiff = 0.0;          // noise burst at the onset
  std::vector<Formant> formants;
  double formantMix = 0.0;     // 0: plain filter, 1: formants only
};
class Analog : public Instrument {
 public:
  explicit Analog(AnalogParams p = {}) : p_(std::move(p)) {}
  Buffer render(const Note& note) const override;

 private:
  AnalogParams p_;
};

// Drum with a pitch sweep: kicks, toms, frame drums, taiko and low booms. The note's frequency
// is the pitch the skin settles on.
struct DrumParams {
  double sweepRatio = 2.5;     // starting pitch over settled pitch
  double sweepTime = 0.03;
  double decay = 0.4;
  double overtone = 0.0;       // level of a partial at overtoneRatio
  double overtoneRatio = 1.6;
  double click = 0.2;          // beater noise
  double clickToneHz = 4000.0;
  double noise = 0.0;          // skin rattle / snares
  double noiseToneHz = 5000.0;
  double noiseDecay = 0.15;
  double drive = 1.0;          // > 1 rounds the body into a thicker thump
};
class Drum : public Instrument {
 public:
  explicit Drum(DrumParams p = {}) : p_(p) {}
  Buffer render(const Note& note) const override;

 private:
  DrumParams p_;
};

// Filtered noise hit, optionally with a metallic tone: hats, shakers, snares' wires, cymbals,
// swishes and swells (holdForGate: rises over the whole gate, then falls).
enum class FilterMode { Low, Band, High };
struct NoiseParams {
  FilterMode mode = FilterMode::Band;
  double cutoffHz = 6000.0;
  double cutoffEndHz = 0.0;    // 0: no sweep
  double sweepTime = 0.1;
  double q = 0.8;
  double attack = 0.001;
  double decay = 0.1;
  bool holdForGate = false;
  double metallic = 0.0;       // mix of the six-square metal tone
  double metalBaseHz = 300.0;
  double highpassHz = 0.0;     // extra clean-up below this
};
class NoiseHit : public Instrument {
 public:
  explicit NoiseHit(NoiseParams p = {}) : p_(p) {}
  Buffer render(const Note& note) const override;

 private:
  NoiseParams p_;
};

// Several instruments sounding together as one (a snare's shell and wires, a bell and its shimmer).
struct Layer {
  InstrumentPtr instrument;
  double gain = 1.0;
  double pitchRatio = 1.0;
  double delaySeconds = 0.0;
};
class Stack : public Instrument {
 public:
  explicit Stack(std::vector<Layer> layers) : layers_(std::move(layers)) {}
  Buffer render(const Note& note) const override;

 private:
  std::vector<Layer> layers_;
};

template <typename T, typename P>
InstrumentPtr make(P params) {
  return std::make_shared<const T>(std::move(params));
}

}  // namespace synth
