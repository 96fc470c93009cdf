// The synthesiser's instruments (see Voices.h).
#include "Voices.h"

#include <algorithm>

namespace synth {

namespace {

// Renders one note at a time into a fresh buffer, using a different synthesis method per
// instrument. Each render sizes its buffer from the note's gate, its envelope or its decay times,
// seeds whatever noise or random phases it needs from note.seed, and runs a per-sample loop with
// phases counted in cycles. Slow controls are refreshed every CONTROL_RATE samples or tracked as
// running products. The sound sources finish with taperEnd, some after a rampStart, while Stack
// renders other instruments and sums them.
constexpr double NYQUIST_GUARD = SAMPLE_RATE * 0.45;
// Filter coefficients are refreshed every few samples: tan() per sample is wasted effort.
constexpr int CONTROL_RATE = 8;

// Every note ends on silence: the last few milliseconds are faded so that truncation never clicks.
void taperEnd(Buffer& b, double seconds = 0.006) {
  size_t n = std::min(b.size(), static_cast<size_t>(samplesFor(seconds)));
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / n;
}

// A raised-cosine fade that starts at 0 with no slope, so it adds no corner of its own. When n is
// 0 the loop does not run, and neither does its division.
void rampStart(Buffer& b, double seconds) {
  size_t n = std::min(b.size(), static_cast<size_t>(samplesFor(seconds)));
  for (size_t i = 0; i < n; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(PI * i / n));
}

double centsToRatio(double cents) { return std::pow(2.0, cents / 1200.0); }

// A slowly changing control value (an envelope, a modulation index) evaluated exactly every
// CONTROL_RATE samples and followed in straight lines in between: exp() per sample is wasted.
class ControlCurve {
 public:
  template <typename F>
  float next(int i, F&& valueAt) {
    if (i % CONTROL_RATE == 0) {
      if (i == 0) value_ = valueAt(0.0);
      // Aims at the value one control period ahead, so the line reaches it just as the next period
      // begins. valueAt is therefore also asked about times slightly past the end of the note.
      double target = valueAt(static_cast<double>(i + CONTROL_RATE) / SAMPLE_RATE);
      step_ = (target - value_) / CONTROL_RATE;
    }
    double v = value_;
    value_ += step_;
    return static_cast<float>(v);
  }

 private:
  double value_ = 0.0, step_ = 0.0;
};

}  // namespace

Buffer Pluck::render(const Note& note) const {
  // The clamps bound what follows: the frequency sets the length of the delay line, and damping up
  // to 0.5 keeps the two filter weights, 1 - d and d, from swapping roles.
  const double f = std::clamp(note.freq, 20.0, 8000.0);
  const double d = std::clamp(p_.damping, 0.0, 0.5);
  // The two-tap loop filter delays by about d samples; the allpass supplies the fraction.
  const double loopLength = SAMPLE_RATE / f - d;
  // Leaves a fraction between 0.5 and 1.5 samples, which holds the allpass coefficient between
  // -0.2 and 1/3. A loop of 100.3 samples gives whole = 99, frac = 1.3 and a coefficient of about
  // -0.13.
  int whole = static_cast<int>(std::floor(loopLength - 0.5));
  // At least two samples are needed, or the range 1 to whole - 1 for pickOffset below would be
  // empty.
  whole = std::max(whole, 2);
  const double frac = loopLength - whole;
  const double apCoef = (1.0 - frac) / (1.0 + frac);

  const double w = TWO_PI * f / SAMPLE_RATE;
  // Magnitude of the two-tap filter at the fundamental. Dividing by it makes up for the filter's
  // own loss, so the sustain time holds whatever the damping.
  const double loopGainAtF = std::sqrt((1 - d) * (1 - d) + d * d + 2 * d * (1 - d) * std::cos(w));
  // The filter passes a constant at full gain, so the loop gain has to stay below 1 or the string
  // would never die away.
  const double holdGain = std::min(0.99995, decay60(1.0 / f, p_.sustain) / loopGainAtF);
  // The inner max avoids a zero release time, and the min with holdGain ensures that letting go
  // never makes the string ring longer.
  const double releaseGain = std::min(holdGain, decay60(1.0 / f, std::max(0.01, p_.release * 0.5)) / loopGainAtF);

  Rng rng(note.seed);
  std::vector<float> line(whole);
  OnePole pick;
  // Harder plucks start brighter: at brightness 1 the cutoff runs from 5200 at velocity 0 to 14300
  // at velocity 1.
  pick.set(300.0 + 14000.0 * p_.brightness * (0.35 + 0.65 * note.velocity));
  for (float& s : line) s = pick.lowpass(static_cast<float>(rng.bipolar()));
  // Plucking away from the bridge cancels the harmonics that have a node at that point.
  int pickOffset = std::clamp(static_cast<int>(whole * p_.pickPosition), 1, whole - 1);
  // A copy, so that each subtraction reads the untouched burst and not a sample already changed.
  std::vector<float> picked(line);
  for (int i = pickOffset; i < whole; ++i) picked[i] -= line[i - pickOffset];
  // The mean is removed because the loop filter does not damp a constant offset. Scaling to the
  // peak keeps loudness independent of the pick filter, and the tiny starting peak prevents a
  // division by zero.
  double mean = 0.0, peak = 1e-9;
  for (float s : picked) mean += s;
  mean /= whole;
  for (float& s : picked) {
    s -= static_cast<float>(mean);
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
  }
  for (int i = 0; i < whole; ++i) line[i] = static_cast<float>(picked[i] / peak);

  const int total = samplesFor(note.gate + p_.release) + 1;
  const int gateEnd = samplesFor(note.gate);
  Buffer out(total);
  OnePole tone;
  tone.set(p_.toneHz);
  float prev = 0.0f, apX = 0.0f, apY = 0.0f;
  int pos = 0;
  for (int i = 0; i < total; ++i) {
    float y = line[pos];
    float filtered = static_cast<float>((1 - d) * y + d * prev);
    // Stores the raw sample, not the filtered one: the loop filter averages two neighbouring taps
    // and has no feedback of its own.
    prev = y;
    float ap = static_cast<float>(apCoef * filtered + apX - apCoef * apY);
    apX = filtered;
    apY = ap;
    // Written back to the slot just read, so it returns one trip round the line later. Only this
    // gain changes at the end of the gate, which makes the release continue the same vibration
    // without a jump.
    line[pos] = static_cast<float>(ap * (i < gateEnd ? holdGain : releaseGain));
    if (++pos == whole) pos = 0;
    out[i] = tone.lowpass(y) * note.velocity;
  }
  rampStart(out, 0.0008);
  taperEnd(out, 0.01);
  return out;
}

Buffer FmVoice::render(const Note& note) const {
  const int total = samplesFor(p_.amp.length(note.gate)) + 1;
  Buffer out(total);
  const double fc = note.freq;
  const double fm = note.freq * p_.ratio;
  // Carrier and modulator are detuned by the same ratio, so the second pair keeps the timbre of
  // the first and merely beats against it.
  const double fc2 = fc * centsToRatio(p_.detuneCents);
  const double fm2 = fm * centsToRatio(p_.detuneCents);
  const double ft = fc * p_.tineRatio;
  // The tine is left out when its frequency would come too close to half the sample rate, where it
  // would risk folding back as a false pitch.
  const bool tine = p_.tineAmount > 0.0 && ft < NYQUIST_GUARD;
  const bool wide = p_.detuneCents != 0.0;
  // Velocity drives brightness as well as level: 45% of the index remains at velocity 0 and 72.5%
  // at 0.5.
  const double velocityIndex = p_.index * (0.45 + 0.55 * note.velocity);
  // The second carrier starts a quarter cycle away, so the two do not begin in step.
  double pc = 0, pm = 0, pc2 = 0.25, pm2 = 0, pt = 0;
  ControlCurve envCurve, indexCurve, tineCurve;
  for (int i = 0; i < total; ++i) {
    double env = envCurve.next(i, [&](double t) { return p_.amp.level(t, note.gate); });
    double index = indexCurve.next(i, [&](double t) {
      // The index falls towards its sustained share, not to zero. Dividing by TWO_PI turns radians
      // into the cycles that sine() is given here.
      return velocityIndex * (p_.indexSustain + (1.0 - p_.indexSustain) * decay60(t, p_.indexDecay)) / TWO_PI;
    });
    double v = sine(pc + index * sine(pm));
    if (wide) v = 0.5 * (v + sine(pc2 + index * sine(pm2)));
    if (tine) v += tineCurve.next(i, [&](double t) { return p_.tineAmount * decay60(t, p_.tineDecay); }) * sine(pt);
    out[i] = static_cast<float>(v * env * note.velocity);
    pc += fc / SAMPLE_RATE;
    pm += fm / SAMPLE_RATE;
    pc2 += fc2 / SAMPLE_RATE;
    pm2 += fm2 / SAMPLE_RATE;
    pt += ft / SAMPLE_RATE;
  }
  taperEnd(out);
  return out;
}

Buffer Modal::render(const Note& note) const {
  double longest = 0.0;
  for (const Partial& p : p_.partials) longest = std::max(longest, p.t60);
  double length = longest;
  // With damping the note ends soon after its gate; without it the gate is ignored and the longest
  // partial decides.
  if (p_.damp > 0.0) length = std::min(longest, note.gate + p_.damp);
  // Leaves room for the strike noise, which runs for 1.5 times strikeDecay, even if the partials
  // are very short.
  length = std::max(length, p_.strikeDecay * 2.0);
  const int total = samplesFor(length) + 1;
  const int gateEnd = samplesFor(note.gate);
  Buffer out(total, 0.0f);
  const double dampStep = p_.damp > 0.0 ? decay60(1.0 / SAMPLE_RATE, p_.damp) : 1.0;

  for (const Partial& partial : p_.partials) {
    double f = note.freq * partial.ratio;
    if (f >= NYQUIST_GUARD || f <= 0.0) continue;
    // Softer strikes excite the upper modes less.
    double upper = std::clamp((partial.ratio - 1.0) / 4.0, 0.0, 1.0);
    // With brightnessByVelocity 0.8 and velocity 0.5, a partial at ratio 3 has upper = 0.5 and
    // keeps 1 - 0.8 * 0.5 * 0.5 = 0.8 of its level. The fundamental is not reduced.
    double amp = partial.amp * (1.0 - p_.brightnessByVelocity * (1.0 - note.velocity) * upper);
    double step = decay60(1.0 / SAMPLE_RATE, partial.t60);
    double env = amp, phase = 0.0, inc = f / SAMPLE_RATE;
    for (int i = 0; i < total; ++i) {
      out[i] += static_cast<float>(env * sine(phase));
      phase += inc;
      env *= step;
      // Damping multiplies on top of the partial's own decay, so partials that already fade
      // quickly still fade fastest.
      if (i >= gateEnd) env *= dampStep;
    }
  }
  if (p_.strike > 0.0) {
    Rng rng(note.seed);
    OnePole tone;
    tone.set(p_.strikeToneHz);
    int n = std::min(total, samplesFor(p_.strikeDecay * 1.5) + 1);
    for (int i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / SAMPLE_RATE;
      out[i] += static_cast<float>(tone.lowpass(static_cast<float>(rng.bipolar())) * p_.strike *
                                   decay60(t, p_.strikeDecay));
    }
  }
  for (float& s : out) s *= note.velocity;
  rampStart(out, p_.attack);
  taperEnd(out, 0.01);
  return out;
}

Buffer Organ::render(const Note& note) const {
  const int total = samplesFor(p_.amp.length(note.gate)) + 1;
  Buffer out(total, 0.0f);
  double norm = 0.0;
  for (const Partial& d : p_.drawbars) norm += d.amp;
  // Scales the drawbars to a total of 1, so adding one changes the blend and not the peak level.
  // Without drawbars the fallback avoids a division by zero.
  norm = norm > 0 ? 1.0 / norm : 1.0;
  // Half the chorus width each way: 10 cents puts one reader 5 cents sharp and the other 5 flat,
  // centred on the note.
  const double spread = centsToRatio(p_.chorusCents * 0.5);
  Rng rng(note.seed);
  // Drawbars sit on multiples of half the note's frequency, so one cycle of the sub-octave holds
  // them all: one table per note, read twice (the chorus pair) instead of a sine per drawbar.
  const double base = note.freq * 0.5;
  constexpr int TABLE = 2048;
  // The extra entry repeats the first, so interpolating from index 2047 can read its neighbour
  // without wrapping.
  std::vector<float> table(TABLE + 1, 0.0f);
  std::vector<const Partial*> loose;
  for (const Partial& d : p_.drawbars) {
    double f = note.freq * d.ratio;
    if (f * spread >= NYQUIST_GUARD) continue;
    double h = d.ratio * 2.0;
    // A drawbar fits the table only if it completes whole cycles in it: ratio 1.5 gives 3 cycles,
    // while 1.2 would give 2.4 and jump at the seam. Such drawbars get oscillators of their own
    // below.
    if (std::fabs(h - std::round(h)) > 1e-9) {
      loose.push_back(&d);
      continue;
    }
    double phase = rng.uniform();
    for (int k = 0; k <= TABLE; ++k)
      table[k] += static_cast<float>(d.amp * norm * 0.5 * std::sin(TWO_PI * (std::round(h) * k / TABLE + phase)));
  }
  {
    double ph1 = rng.uniform(), ph2 = rng.uniform();
    const double inc1 = base * spread / SAMPLE_RATE, inc2 = base / spread / SAMPLE_RATE;
    auto read = [&](double ph) {
      double pos = ph * TABLE;
      int i = static_cast<int>(pos);
      float f = static_cast<float>(pos - i);
      return table[i] + (table[i + 1] - table[i]) * f;
    };
    for (int i = 0; i < total; ++i) {
      // Assigns where the loose drawbars add, so this pass has to come first.
      out[i] = read(ph1) + read(ph2);
      ph1 += inc1;
      if (ph1 >= 1.0) ph1 -= 1.0;
      ph2 += inc2;
      if (ph2 >= 1.0) ph2 -= 1.0;
    }
  }
  for (const Partial* d : loose) {
    double f = note.freq * d->ratio;
    double inc1 = f * spread / SAMPLE_RATE, inc2 = f / spread / SAMPLE_RATE;
    double ph1 = rng.uniform(), ph2 = rng.uniform();
    float a = static_cast<float>(d->amp * norm * 0.5);
    for (int i = 0; i < total; ++i) {
      out[i] += a * (sine(ph1) + sine(ph2));
      ph1 += inc1;
      ph2 += inc2;
    }
  }
  OnePole tone;
  tone.set(p_.toneHz);
  Svf click;
  click.set(2500.0, 1.0);
  ControlCurve envCurve;
  for (int i = 0; i < total; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    double env = envCurve.next(i, [&](double u) {
      double e = p_.amp.level(u, note.gate);
      // Tremolo only ever reduces the level: a depth of 0.3 moves it between 0.7 and 1. Being part
      // of the envelope curve, it costs one evaluation per control period.
      if (p_.tremoloDepth > 0.0) e *= 1.0 - p_.tremoloDepth * (0.5 + 0.5 * sine(p_.tremoloRate * u));
      return e;
    });
    float v = out[i];
    if (p_.click > 0.0 && t < 0.02)
      v += static_cast<float>(click.bandpass(static_cast<float>(rng.bipolar())) * p_.click * decay60(t, 0.015));
    out[i] = static_cast<float>(tone.lowpass(v) * env * note.velocity);
  }
  taperEnd(out);
  return out;
}

Buffer Analog::render(const Note& note) const {
  const int total = samplesFor(p_.amp.length(note.gate)) + 1;
  Buffer out(total);
  Rng rng(note.seed);
  constexpr int MAX_UNISON = 8;
  // The fixed arrays below hold MAX_UNISON oscillators, so the count must be limited before
  // anything indexes them.
  const int voices = std::clamp(p_.unison, 1, MAX_UNISON);
  SawOsc saws[MAX_UNISON];
  PulseOsc pulses[MAX_UNISON];
  double detune[MAX_UNISON];
  const double sawLevel = p_.saw, pulseLevel = p_.pulse, width = p_.pulseWidth;
  for (int v = 0; v < voices; ++v) {
    detune[v] = 1.0;
    saws[v].phase = rng.uniform();
    pulses[v].phase = rng.uniform();
    // Spreads the voices evenly from -detuneCents to +detuneCents; three voices get -1, 0 and +1
    // times the amount. A single voice stays in tune and skips the division by voices - 1.
    if (voices > 1) detune[v] = centsToRatio(p_.detuneCents * (2.0 * v / (voices - 1) - 1.0));
  }
  // Voices with random phases add in power rather than amplitude, so four of them are scaled by
  // 0.5, not 0.25.
  const double unisonGain = 1.0 / std::sqrt(static_cast<double>(voices));
  double sinePhase = 0.0, subPhase = 0.0;

  Svf filter;
  std::vector<Svf> formants(p_.formants.size());
  for (size_t k = 0; k < formants.size(); ++k) formants[k].set(p_.formants[k].freq, p_.formants[k].q);
  Svf breathFilter;
  breathFilter.set(std::min(note.freq * 2.0, 9000.0), 1.5);
  OnePole chiffTone;
  chiffTone.set(4000.0);
  const double velocityCut = 1.0 - p_.velocityToCutoff * (1.0 - note.velocity);

  ControlCurve envCurve;
  double inc = note.freq / SAMPLE_RATE;
  double lastCutoff = -1.0;
  for (int i = 0; i < total; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    if (i % CONTROL_RATE == 0) {
      double cutoff = (p_.cutoffHz + p_.keyTrack * note.freq) * velocityCut +
                      p_.envHz * velocityCut * p_.filterEnv.level(t, note.gate);
      // Held notes settle on a steady cutoff; the filter is only re-tuned while it moves.
      if (std::fabs(cutoff - lastCutoff) > lastCutoff * 0.002) {
        filter.set(cutoff, p_.q);
        lastCutoff = cutoff;
      }
      double cents = 0.0;
      // Starts scoopCents below the note and slides up. At scoopTime about 5% of the bend is left,
      // 2 cents of an initial 40.
      if (p_.scoopCents != 0.0) cents -= p_.scoopCents * std::exp(-3.0 * t / p_.scoopTime);
      if (p_.vibratoCents != 0.0) {
        // Vibrato fades in over 0.35 s once its delay has passed: with a delay of 0.2 s it is at
        // half depth at 0.375 s.
        double depth = std::clamp((t - p_.vibratoDelay) / 0.35, 0.0, 1.0);
        cents += p_.vibratoCents * depth * sine(p_.vibratoRate * t);
      }
      inc = note.freq * centsToRatio(cents) / SAMPLE_RATE;
    }
    double x = 0.0;
    if (sawLevel != 0.0)
      for (int v = 0; v < voices; ++v) x += sawLevel * saws[v].next(inc * detune[v]);
    if (pulseLevel != 0.0)
      for (int v = 0; v < voices; ++v) x += pulseLevel * pulses[v].next(inc * detune[v], width);
    // Applied before the sine and sub are added, since those are single oscillators and need no
    // unison scaling.
    x *= unisonGain;
    if (p_.sine != 0.0) x += p_.sine * sine(sinePhase);
    if (p_.sub != 0.0) x += p_.sub * sine(subPhase);
    sinePhase += inc;
    subPhase += inc * 0.5;

    float y = filter.lowpass(static_cast<float>(x));
    if (!formants.empty()) {
      float sum = 0.0f;
      // The formant bands run side by side on the filtered signal, and formantMix crossfades from
      // that signal to their sum.
      for (size_t k = 0; k < formants.size(); ++k)
        sum += static_cast<float>(p_.formants[k].gain) * formants[k].bandpass(y);
      y = static_cast<float>((1.0 - p_.formantMix) * y + p_.formantMix * sum);
    }
    if (p_.breath > 0.0) y += static_cast<float>(p_.breath * breathFilter.bandpass(static_cast<float>(rng.bipolar())));
    double env = envCurve.next(i, [&](double u) { return p_.amp.level(u, note.gate); });
    double v = y * env;
    // Added after the envelope, unlike the breath noise, so the puff is heard at once even while a
    // slow attack is still rising.
    if (p_.chiff > 0.0 && t < 0.08) v += chiffTone.lowpass(static_cast<float>(rng.bipolar())) * p_.chiff * decay60(t, 0.04);
    out[i] = static_cast<float>(v * note.velocity);
  }
  taperEnd(out);
  return out;
}

Buffer Drum::render(const Note& note) const {
  const double length = std::max(p_.decay, p_.noise > 0.0 ? p_.noiseDecay : 0.0) + 0.01;
  const int total = samplesFor(length) + 1;
  Buffer out(total);
  Rng rng(note.seed);
  OnePole clickTone;
  clickTone.set(p_.clickToneHz);
  Svf noiseTone;
  noiseTone.set(p_.noiseToneHz, 0.7);
  const double drive = std::max(1.0, p_.drive);
  // Makes a full-scale input come out at full scale, so more drive changes the shape without
  // raising the peak.
  const double driveNorm = 1.0 / std::tanh(drive);
  double phase = 0.0, phase2 = 0.0;
  // Exponential curves as running products: one multiply per sample instead of an exp().
  const double dt = 1.0 / SAMPLE_RATE;
  double sweep = 1.0, body = 1.0, over = 1.0, click = 1.0, rattle = 1.0;
  const double sweepStep = std::exp(-dt / std::max(1e-4, p_.sweepTime));
  const double bodyStep = decay60(dt, p_.decay), overStep = decay60(dt, p_.decay * 0.45);
  const double clickStep = decay60(dt, 0.01), rattleStep = decay60(dt, p_.noiseDecay);
  const int clickEnd = samplesFor(0.03);
  for (int i = 0; i < total; ++i) {
    // The pitch starts at sweepRatio times the note and falls towards it. A 50 Hz drum with ratio
    // 4 starts at 200 Hz and is near 105 Hz after one sweepTime.
    double f = note.freq * (1.0 + (p_.sweepRatio - 1.0) * sweep);
    phase += f * dt;
    phase2 += f * p_.overtoneRatio * dt;
    double v = sine(phase) * body;
    if (p_.overtone > 0.0) v += p_.overtone * sine(phase2) * over;
    // Comes before the click and noise are added, so the distortion acts on the tonal body alone.
    if (drive > 1.0) v = std::tanh(v * drive) * driveNorm;
    // One draw per sample whatever the settings, shared by click and noise. Switching one of them
    // on or off therefore leaves the other's noise unchanged.
    float n = static_cast<float>(rng.bipolar());
    if (p_.click > 0.0 && i < clickEnd) v += p_.click * clickTone.lowpass(n) * click;
    if (p_.noise > 0.0) v += p_.noise * noiseTone.bandpass(n) * rattle;
    out[i] = static_cast<float>(v * note.velocity);
    sweep *= sweepStep;
    body *= bodyStep;
    over *= overStep;
    click *= clickStep;
    rattle *= rattleStep;
  }
  rampStart(out, 0.0005);
  taperEnd(out);
  return out;
}

Buffer NoiseHit::render(const Note& note) const {
  // With holdForGate the sound swells across the whole gate and decays afterwards; otherwise the
  // gate has no effect on length.
  const double rise = p_.holdForGate ? std::max(note.gate, p_.attack) : p_.attack;
  const int total = samplesFor(rise + p_.decay) + 1;
  Buffer out(total);
  Rng rng(note.seed);
  Svf filter;
  OnePole clean;
  clean.set(std::max(1.0, p_.highpassHz));
  // The classic six detuned squares of a drum machine's cymbal.
  static constexpr double METAL_RATIOS[] = {1.0, 1.4826, 1.8002, 2.5459, 2.6303, 3.8966};
  PulseOsc metal[6];
  for (PulseOsc& m : metal) m.phase = rng.uniform();
  const double sweepTo = p_.cutoffEndHz > 0.0 ? p_.cutoffEndHz : p_.cutoffHz;
  ControlCurve envCurve;
  for (int i = 0; i < total; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    // The filter is set once at the start and again only during a real sweep. The extra
    // millisecond lets a control tick fall after sweepTime, so k reaches 1 and the sweep ends on
    // its target.
    if (i % CONTROL_RATE == 0 && (i == 0 || (sweepTo != p_.cutoffHz && t <= p_.sweepTime + 0.001))) {
      double k = std::clamp(t / std::max(1e-4, p_.sweepTime), 0.0, 1.0);
      // Moves in equal ratios, as the ear hears pitch: from 8000 to 2000 Hz the halfway point is
      // 4000.
      filter.set(p_.cutoffHz * std::pow(sweepTo / p_.cutoffHz, k), p_.q);
    }
    double src = rng.bipolar();
    if (p_.metallic > 0.0) {
      double m = 0.0;
      for (int k = 0; k < 6; ++k) m += metal[k].next(p_.metalBaseHz * METAL_RATIOS[k] / SAMPLE_RATE, 0.5);
      src = (1.0 - p_.metallic) * src + p_.metallic * m / 3.0;
    }
    Svf::Out o = filter.process(static_cast<float>(src));
    double v = p_.mode == FilterMode::Low ? o.low : p_.mode == FilterMode::Band ? o.band : o.high;
    if (p_.highpassHz > 0.0) v = clean.highpass(static_cast<float>(v));
    double env = envCurve.next(i, [&](double u) {
      if (u < rise) {
        double x = u / rise;
        // Halfway up, the gated swell is at 0.25 and builds late, while the plain attack is at 0.5
        // on a smooth S-curve. A rise of 0 never gets here, so the division by rise needs no
        // guard.
        return p_.holdForGate ? x * x : x * x * (3.0 - 2.0 * x);
      }
      return decay60(u - rise, p_.decay);
    });
    out[i] = static_cast<float>(v * env * note.velocity);
  }
  taperEnd(out);
  return out;
}

Buffer Stack::render(const Note& note) const {
  Buffer out;
  uint64_t k = 0;
  for (const Layer& layer : layers_) {
    Note played = note;
    played.freq = note.freq * layer.pitchRatio;
    // Seeds follow layer order, so two identical layers still get different noise. Inserting a
    // layer changes the seeds of those after it.
    played.seed = mixSeed(note.seed, ++k);
    // The buffer starts empty and is extended by mixInto as layers arrive, so a late or long layer
    // is not cut off. With no layers the result is an empty buffer.
    mixInto(out, layer.instrument->render(played), samplesFor(layer.delaySeconds), static_cast<float>(layer.gain));
  }
  return out;
}

}  // namespace synth
