// Signal-processing building blocks of the sound synthesiser (see Dsp.h).
#include "Dsp.h"

#include <algorithm>
#include <array>

namespace synth {

// Supplies pitch and level conversions, seeded noise, filter and envelope mathematics, delay-based
// effects and whole-buffer level tools, all at one fixed sample rate. Filters and effects carry
// state from sample to sample, so samples must be fed in order and each independent sound needs
// its own object. The buffer functions change their first argument in place.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
double gainToDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-12)); }
int samplesFor(double seconds) { return static_cast<int>(std::lround(std::max(0.0, seconds) * SAMPLE_RATE)); }

// An xorshift state of zero would stay zero for good, hence the replacement. The first four
// outputs are thrown away so that the seed is well stirred before use.
Rng::Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
  if (state_ == 0) state_ = 0x853C49E6748FEA9Bull;
  for (int i = 0; i < 4; ++i) next();
}

uint32_t Rng::next() {
  // xorshift64*: small, fast and good enough for noise and humanising.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

// Divides by 2^32, so even the largest output stays just below 1.
double Rng::uniform() { return next() / 4294967296.0; }
double Rng::bipolar() { return uniform() * 2.0 - 1.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
int Rng::pick(int count) { return count <= 0 ? 0 : static_cast<int>(uniform() * count) % count; }

// a and b are treated differently, so swapping them generally gives another seed.
uint64_t mixSeed(uint64_t a, uint64_t b) {
  uint64_t x = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return x;
}

namespace {
// The extra last entry lets sine() read i + 1 at i = 4095 without wrapping.
const std::array<float, SINE_TABLE_SIZE + 1> SINE_VALUES = [] {
  std::array<float, SINE_TABLE_SIZE + 1> t{};
  for (int i = 0; i <= SINE_TABLE_SIZE; ++i) t[i] = static_cast<float>(std::sin(TWO_PI * i / SINE_TABLE_SIZE));
  return t;
}();
}  // namespace

const float* const SINE_TABLE = SINE_VALUES.data();

void Svf::set(double cutoffHz, double q) {
  // The upper bound, 19845 Hz, keeps tan() away from its pole at half the sample rate.
  double fc = std::clamp(cutoffHz, 10.0, SAMPLE_RATE * 0.45);
  double g = std::tan(PI * fc / SAMPLE_RATE);
  k_ = static_cast<float>(1.0 / std::max(q, 0.05));
  // Only coefficients change here; the filter's memory stays, so the cutoff can be moved in the
  // middle of a sound.
  a1_ = static_cast<float>(1.0 / (1.0 + g * (g + k_)));
  a2_ = static_cast<float>(g * a1_);
  a3_ = static_cast<float>(g * a2_);
}

void OnePole::set(double cutoffHz) {
  double fc = std::clamp(cutoffHz, 1.0, SAMPLE_RATE * 0.49);
  // The share of the distance to the input covered per sample: 1000 Hz gives about 0.133.
  a_ = static_cast<float>(1.0 - std::exp(-TWO_PI * fc / SAMPLE_RATE));
}

// The release scales the level reached at gate, not the sustain level. With attack 0.1 and gate
// 0.05 the rise has reached 0.5, and the release starts from there without a jump.
double Adsr::level(double t, double gate) const {
  auto held = [this](double u) {
    if (u < 0.0) return 0.0;
    if (u < attack) {
      double x = u / attack;
      return x * x * (3.0 - 2.0 * x);
    }
    if (decay <= 0.0) return sustain;
    return sustain + (1.0 - sustain) * decay60(u - attack, decay);
  };
  if (t < gate) return held(t);
  if (release <= 0.0 || t >= gate + release) return 0.0;
  // Exponential release bent to land exactly on zero at its end.
  double u = (t - gate) / release;
  double tail = (std::exp(-LN1000 * u) - 0.001) / 0.999;
  return held(gate) * tail;
}

Reverb::Reverb(double roomSize, double damping, double preDelaySeconds) {
  static constexpr int COMB_TUNING[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int ALLPASS_TUNING[] = {556, 441, 341, 225};
  for (int n : COMB_TUNING) combs_.push_back(Comb{std::vector<float>(n, 0.0f)});
  for (int n : ALLPASS_TUNING) allpasses_.push_back(Allpass{std::vector<float>(n, 0.0f)});
  // At least one slot, because process reads and writes the line even when no pre-delay is wanted.
  pre_.assign(std::max(1, samplesFor(preDelaySeconds)), 0.0f);
  // Maps room size 0..1 to 0.7..0.98; staying below 1 is what makes the combs die away.
  feedback_ = static_cast<float>(std::clamp(roomSize, 0.0, 1.0) * 0.28 + 0.7);
  damp_ = static_cast<float>(std::clamp(damping, 0.0, 1.0) * 0.4);
}

float Reverb::process(float x) {
  // The old sample is read before its slot is overwritten, so the delay equals the line's full
  // length.
  float delayed = pre_[prePos_];
  pre_[prePos_] = x;
  if (++prePos_ == pre_.size()) prePos_ = 0;
  float in = delayed * 0.015f;
  float sum = 0.0f;
  for (Comb& c : combs_) {
    float out = c.line[c.pos];
    // The tiny constant keeps decaying tails out of the slow denormal range.
    c.store = out * (1.0f - damp_) + c.store * damp_ + 1e-20f;
    c.line[c.pos] = in + c.store * feedback_;
    if (++c.pos == c.line.size()) c.pos = 0;
    sum += out;
  }
  // The allpasses run in series: each one's output becomes the next one's input through sum.
  for (Allpass& a : allpasses_) {
    float buffered = a.line[a.pos];
    float out = buffered - sum;
    a.line[a.pos] = sum + buffered * 0.5f;
    if (++a.pos == a.line.size()) a.pos = 0;
    sum = out;
  }
  return sum * 3.0f;
}

Echo::Echo(double delaySeconds, double feedback, double lowpassHz)
    : line_(std::max(1, samplesFor(delaySeconds)), 0.0f), feedback_(static_cast<float>(feedback)) {
  tone_.set(lowpassHz);
}

float Echo::process(float x) {
  float out = line_[pos_];
  // Filtering inside the loop makes every repeat duller than the last. Only the delayed signal is
  // returned, so the caller has to add the dry sound itself.
  line_[pos_] = x + tone_.lowpass(out) * feedback_ + 1e-20f;
  if (++pos_ == line_.size()) pos_ = 0;
  return out;
}

void mixInto(Buffer& dst, const Buffer& src, long offset, float gain) {
  if (offset < 0) offset = 0;
  size_t end = static_cast<size_t>(offset) + src.size();
  if (dst.size() < end) dst.resize(end, 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void mixIntoLoop(Buffer& dst, const Buffer& src, long offset, float gain) {
  const long n = static_cast<long>(dst.size());
  if (n == 0) return;
  // % keeps the sign of a negative offset, so n is added back: offset -3 in a loop of 10 lands on
  // 7.
  long pos = ((offset % n) + n) % n;
  for (float s : src) {
    dst[pos] += s * gain;
    if (++pos == n) pos = 0;
  }
}

double peakOf(const Buffer& b) {
  double p = 0.0;
  for (float s : b) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

double rmsOf(const Buffer& b) {
  if (b.empty()) return 0.0;
  double sum = 0.0;
  for (float s : b) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / b.size());
}

void softLimit(Buffer& b, float knee) {
  const float room = 1.0f - knee;
  for (float& s : b) {
    float a = std::fabs(s);
    if (a > knee) {
      // The curve leaves the knee with slope 1, so there is no corner: with knee 0.8 an input of
      // 1.0 becomes about 0.952.
      float shaped = knee + room * std::tanh((a - knee) / room);
      s = s < 0 ? -shaped : shaped;
    }
  }
}

void scale(Buffer& b, double gain) {
  for (float& s : b) s = static_cast<float>(s * gain);
}

void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
  const size_t n = b.size();
  // Capped at the buffer's length; in a short sound the two fades may overlap, and their gains
  // multiply.
  size_t fin = std::min(n, static_cast<size_t>(samplesFor(inSeconds)));
  size_t fout = std::min(n, static_cast<size_t>(samplesFor(outSeconds)));
  for (size_t i = 0; i < fin; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(PI * i / fin));
  for (size_t i = 0; i < fout; ++i) b[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(PI * i / fout));
}

void trimTail(Buffer& b, double thresholdDb) {
  double limit = peakOf(b) * dbToGain(thresholdDb);
  size_t last = 0;
  for (size_t i = 0; i < b.size(); ++i)
    if (std::fabs(b[i]) > limit) last = i;
  // Keeps 0.02 s (882 samples) after the last sample above the limit; min() stops the resize from
  // lengthening the buffer.
  b.resize(std::min(b.size(), last + static_cast<size_t>(samplesFor(0.02)) + 1));
}

namespace {
struct DcBlocker {
  float x1 = 0.0f, y1 = 0.0f;
  float process(float x) {
    // The difference cancels a constant input, while the factor just below 1 lets the remainder
    // leak away slowly, a high-pass at about 3.5 Hz.
    float y = x - x1 + 0.9995f * y1;
    x1 = x;
    y1 = y;
    return y;
  }
};
}  // namespace

void dcBlock(Buffer& b) {
  DcBlocker d;
  for (float& s : b) s = d.process(s);
}

void dcBlockLooped(Buffer& b) {
  DcBlocker d;
  // Warming the filter on the loop's end first avoids a step where the end meets the start.
  b = processLooped(d, b);
}

}  // namespace synth
