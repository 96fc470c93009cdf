// Signal-processing building blocks of the sound synthesiser: noise, oscillators, filters,
// envelopes, reverb and echo, and the level stage that every finished sound goes through.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;
// exp(-LN1000 * t / T60) falls by 60 dB over T60 seconds.
constexpr double LN1000 = 6.907755278982137;

using Buffer = std::vector<float>;

double midiToHz(double midi);
double dbToGain(double db);
double gainToDb(double gain);
int samplesFor(double seconds);

// Exponential decay that reaches -60 dB after t60 seconds.
inline double decay60(double t, double t60) { return t60 <= 0.0 ? 0.0 : std::exp(-LN1000 * t / t60); }

// Deterministic noise: every sound is given its own seed so that a rebuild writes the same bytes.
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint32_t next();
  double uniform();  // [0, 1)
  double bipolar();  // [-1, 1)
  double range(double lo, double hi);
  int pick(int count);  // 0 .. count-1

 private:
  uint64_t state_;
};

// Mixes a few numbers into one seed, so each note of each part gets noise of its own.
uint64_t mixSeed(uint64_t a, uint64_t b);

// Sine of a phase given in cycles, from a table: the synthesiser calls it hundreds of millions
// of times per build, so it and the oscillators below are inline.
constexpr int SINE_TABLE_SIZE = 4096;
extern const float* const SINE_TABLE;  // SINE_TABLE_SIZE + 1 entries

inline float sine(double phaseCycles) {
  double pos = phaseCycles * SINE_TABLE_SIZE;
  // Rounds towards minus infinity by hand: cheaper than floor(), and FM phases do go negative.
  long long whole = static_cast<long long>(pos);
  if (pos < static_cast<double>(whole)) --whole;
  float f = static_cast<float>(pos - static_cast<double>(whole));
  int i = static_cast<int>(whole & (SINE_TABLE_SIZE - 1));
  return SINE_TABLE[i] + (SINE_TABLE[i + 1] - SINE_TABLE[i]) * f;
}

// Band-limited saw and pulse (polyBLEP): plain ones alias badly on high brass and pad notes.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

struct SawOsc {
  double phase = 0.0;
  float next(double increment) {
    double v = 2.0 * phase - 1.0 - polyBlep(phase, increment);
    phase += increment;
    if (phase >= 1.0) phase -= 1.0;
    return static_cast<float>(v);
  }
};

struct PulseOsc {
  double phase = 0.0;
  float next(double increment, double width) {
    double v = phase < width ? 1.0 : -1.0;
    v += polyBlep(phase, increment);
    double shifted = phase + 1.0 - width;
    if (shifted >= 1.0) shifted -= 1.0;
    v -= polyBlep(shifted, increment);
    phase += increment;
    if (phase >= 1.0) phase -= 1.0;
    // Centred, so that narrow pulses carry no DC.
    return static_cast<float>(v - (2.0 * width - 1.0));
  }
};

// State-variable filter (topology-preserving transform): stays stable while the cutoff sweeps.
class Svf {
 public:
  void set(double cutoffHz, double q);
  struct Out {
    float low, band, high;
  };
  Out process(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
  }
  float lowpass(float x) { return process(x).low; }
  float bandpass(float x) { return process(x).band; }
  float highpass(float x) { return process(x).high; }
  void reset() { ic1_ = ic2_ = 0.0f; }

 private:
  float ic1_ = 0.0f, ic2_ = 0.0f;
  float k_ = 1.0f, a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f;
};

class OnePole {
 public:
  void set(double cutoffHz);
  float lowpass(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }
  float highpass(float x) { return x - lowpass(x); }

 private:
  float a_ = 1.0f, y_ = 0.0f;
};

// Attack-decay-sustain-release. Attack is a smooth rise; decay and release are given as the time
// to fall by 60 dB, which is how a struck or released tone dies away.
struct Adsr {
  double attack = 0.005;
  double decay = 0.3;
  double sustain = 1.0;
  double release = 0.2;

  double level(double t, double gate) const;
  double length(double gate) const { return gate + release; }
};

// Freeverb-style room: eight damped combs into four allpasses.
class Reverb {
 public:
  Reverb(double roomSize, double damping, double preDelaySeconds = 0.0);
  float process(float x);

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0.0f;
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
  std::vector<float> pre_;
  size_t prePos_ = 0;
  float feedback_, damp_;
};

// Feedback echo with a darkening filter in the loop, as a tape echo sounds.
class Echo {
 public:
  Echo(double delaySeconds, double feedback, double lowpassHz);
  float process(float x);

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
  float feedback_;
  OnePole tone_;
};

// Runs a processor over the end of a loop first and then over the whole loop, so that the state
// at the start of the loop is the state its end leaves behind: reverb and echo tails wrap around
// seamlessly. Tails die long before warmSeconds, so warming on more than that changes nothing.
template <typename Processor>
Buffer processLooped(Processor& p, const Buffer& in, double warmSeconds = 20.0) {
  size_t warm = std::min(in.size(), static_cast<size_t>(samplesFor(warmSeconds)));
  for (size_t i = in.size() - warm; i < in.size(); ++i) p.process(in[i]);
  Buffer out(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = p.process(in[i]);
  return out;
}

// Runs a processor over a one-shot sound and lets it ring out for tailSeconds more.
template <typename Processor>
Buffer processWithTail(Processor& p, const Buffer& in, double tailSeconds) {
  Buffer out(in.size() + samplesFor(tailSeconds));
  for (size_t i = 0; i < out.size(); ++i) out[i] = p.process(i < in.size() ? in[i] : 0.0f);
  return out;
}

// Adds src into dst starting at offset (scaled); dst grows as needed.
void mixInto(Buffer& dst, const Buffer& src, long offset, float gain = 1.0f);
// Same, but positions wrap around a loop of dst.size() samples.
void mixIntoLoop(Buffer& dst, const Buffer& src, long offset, float gain = 1.0f);

double peakOf(const Buffer& b);
double rmsOf(const Buffer& b);

// Smooth saturation above the knee (0..1), approaching but never reaching 1.0.
void softLimit(Buffer& b, float knee);
void scale(Buffer& b, double gain);
// Raised-cosine fades at both ends: no sound may start or stop with a click.
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);
// Cuts the silent end of a one-shot once it has fallen below thresholdDb of its peak.
void trimTail(Buffer& b, double thresholdDb);
// Removes any DC offset with a gentle high-pass (looped variant for music).
void dcBlock(Buffer& b);
void dcBlockLooped(Buffer& b);

}  // namespace synth
