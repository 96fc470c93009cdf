// Recipes of the game's sound effects: attacks per faction, coins, chimes, card handling, the
// match's fanfares. Each is built from palette voices and a few effect-only generators.
#include "Effects.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "Palette.h"
#include "Sequencer.h"
#include "Voices.h"

namespace synth {

namespace {

using namespace palette;

// ---- Small tools for building one-shots ----

Buffer play(const InstrumentPtr& instrument, double freq, double gate, float velocity, uint64_t seed) {
  return instrument->render(Note{freq, gate, velocity, seed});
}

void at(Buffer& dst, const Buffer& src, double seconds, double gainDb = 0.0) {
  mixInto(dst, src, samplesFor(seconds), static_cast<float>(dbToGain(gainDb)));
}

// Band-passed noise sweeping from fromHz to toHz; loudest at peakAt (fraction of the length).
Buffer whoosh(double seconds, double fromHz, double toHz, double q, double peakAt, uint64_t seed) {
  const int n = samplesFor(seconds);
  Buffer out(n);
  Rng rng(seed);
  Svf filter;
  for (int i = 0; i < n; ++i) {
    double x = static_cast<double>(i) / n;
    if (i % 8 == 0) filter.set(fromHz * std::pow(toHz / fromHz, x), q);
    double env = x < peakAt ? std::pow(x / peakAt, 2.0) : std::pow((1.0 - x) / (1.0 - peakAt), 1.6);
    out[i] = static_cast<float>(filter.bandpass(static_cast<float>(rng.bipolar())) * env);
  }
  return out;
}

// Gravelly noise: low-passed, sample-held and quantised, then driven.
Buffer crunch(double seconds, double toneHz, double crushHz, int bits, double drive, uint64_t seed) {
  const int n = samplesFor(seconds);
  Buffer out(n);
  Rng rng(seed);
  Svf tone;
  tone.set(toneHz, 0.9);
  // The held steps alias into a fizz far above the crunch; a gentle low-pass keeps the grit only.
  Svf smooth;
  smooth.set(7000.0, 0.7);
  const double levels = std::pow(2.0, bits - 1);
  double hold = 0.0, clock = 0.0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    double y = tone.lowpass(static_cast<float>(rng.bipolar()));
    clock += crushHz / SAMPLE_RATE;
    if (clock >= 1.0) {
      clock -= 1.0;
      hold = std::round(y * 2.0 * levels) / levels;
    }
    double env = std::min(1.0, t / 0.0015) * decay60(t, seconds);
    out[i] = static_cast<float>(smooth.lowpass(static_cast<float>(std::tanh(hold * drive))) * env);
  }
  return out;
}

// A tiny burst of resonant noise: a pebble, a crackle, a bone's knock.
Buffer grain(double freq, double q, double seconds, uint64_t seed) {
  const int n = samplesFor(seconds) + 1;
  Buffer out(n);
  Rng rng(seed);
  Svf f;
  f.set(freq, q);
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    double env = std::min(1.0, t / 0.0007) * decay60(t, seconds);
    out[i] = static_cast<float>(f.bandpass(static_cast<float>(rng.bipolar())) * env);
  }
  return out;
}

// Sine that glides exponentially from f0 to f1 (time constant glide), with a percussive envelope.
Buffer glide(double f0, double f1, double glideTime, double seconds, double attack, double t60) {
  const int n = samplesFor(seconds) + 1;
  Buffer out(n);
  double phase = 0.0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    double f = f1 + (f0 - f1) * std::exp(-t / glideTime);
    phase += f / SAMPLE_RATE;
    double env = std::min(1.0, t / attack) * decay60(t, t60);
    out[i] = static_cast<float>(sine(phase) * env);
  }
  return out;
}

Buffer withRoom(const Buffer& dry, double roomSize, double damping, double wet, double tail = 1.0) {
  Reverb r(roomSize, damping, 0.01);
  Buffer out = processWithTail(r, dry, tail);
  for (size_t i = 0; i < out.size(); ++i) out[i] = (i < dry.size() ? dry[i] : 0.0f) + out[i] * static_cast<float>(wet);
  return out;
}

Buffer withEcho(const Buffer& dry, double delay, double feedback, double wet, double tail = 0.8) {
  Echo e(delay, feedback, 4000.0);
  Buffer out = processWithTail(e, dry, tail);
  for (size_t i = 0; i < out.size(); ++i) out[i] = (i < dry.size() ? dry[i] : 0.0f) + out[i] * static_cast<float>(wet);
  return out;
}

void amplitudeModulate(Buffer& b, double rateHz, double depth) {
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    b[i] *= static_cast<float>(1.0 - depth * (0.5 + 0.5 * sine(rateHz * t)));
  }
}

// Levels a finished effect: trims its silent end (but keeps minSeconds), keeps it within
// maxSeconds, pushes it into the soft limiter by driveDb and sets its peak; edges are faded so
// nothing clicks.
Buffer finish(Buffer b, double peakDb, double driveDb = 0.0, double maxSeconds = 2.9, double minSeconds = 0.08) {
  dcBlock(b);
  trimTail(b, -60.0);
  if (b.size() < static_cast<size_t>(samplesFor(minSeconds))) b.resize(samplesFor(minSeconds), 0.0f);
  size_t limit = static_cast<size_t>(samplesFor(maxSeconds));
  if (b.size() > limit) {
    b.resize(limit);
    fadeEdges(b, 0.0, 0.35);
  }
  double peak = peakOf(b);
  if (peak <= 0.0) return b;
  scale(b, dbToGain(driveDb) / peak);
  softLimit(b, 0.6f);
  scale(b, dbToGain(peakDb) / peakOf(b));
  fadeEdges(b, 0.0015, 0.012);
  return b;
}

// ---- Shared sound objects ----

InstrumentPtr coinVoice() {
  static const InstrumentPtr v = make<Modal>(ModalParams{
      .partials = {{1.0, 1.0, 0.5}, {1.58, 0.7, 0.38}, {2.31, 0.5, 0.26}, {2.94, 0.35, 0.18}, {3.73, 0.22, 0.12}},
      .strike = 0.25, .strikeDecay = 0.003, .strikeToneHz = 9000.0});
  return v;
}

// Two coins touching: a clink and its quieter answer.
Buffer coinClink(double freq, float velocity, uint64_t seed) {
  Buffer b = play(coinVoice(), freq, 0.1, velocity, seed);
  at(b, play(coinVoice(), freq * 1.19, 0.1, velocity * 0.55f, seed + 1), 0.045);
  return b;
}

// High bell pings scattered in time: the glitter of magic and rewards.
Buffer sparkles(int count, double start, double spread, const std::vector<double>& midis, double t60, uint64_t seed) {
  static const InstrumentPtr ping = make<FmVoice>(FmParams{.ratio = 5.0, .index = 0.7, .indexDecay = 0.2,
                                                           .indexSustain = 0.1, .amp = {0.001, 0.5, 0.0, 0.3}});
  Rng rng(seed);
  Buffer out;
  for (int i = 0; i < count; ++i) {
    double when = start + spread * std::pow(rng.uniform(), 0.8);
    double midi = midis[rng.pick(static_cast<int>(midis.size()))];
    Note n{midiToHz(midi), 0.05, static_cast<float>(rng.range(0.35, 0.9)), seed * 131 + i};
    Buffer p = ping->render(n);
    // Each ping fades on its own clock.
    for (size_t k = 0; k < p.size(); ++k) p[k] *= static_cast<float>(decay60(static_cast<double>(k) / SAMPLE_RATE, t60));
    at(out, p, when);
  }
  return out;
}

// ---- Faction attacks ----

Buffer attackFolk() {
  // A pitchfork swung and striking wood: swing, thwack, the tines' brief ring.
  Buffer b;
  at(b, whoosh(0.13, 500.0, 2400.0, 1.1, 0.85, 11), 0.0, -9.0);
  auto wood = make<Modal>(ModalParams{
      .partials = {{1.0, 1.0, 0.2}, {2.57, 0.6, 0.11}, {4.1, 0.35, 0.07}, {6.3, 0.2, 0.05}},
      .strike = 0.7, .strikeDecay = 0.012, .strikeToneHz = 3500.0});
  at(b, play(wood, 235.0, 0.1, 1.0f, 12), 0.11);
  at(b, play(wood, 520.0, 0.1, 0.6f, 13), 0.113, -4.0);
  at(b, play(make<Drum>(DrumParams{.sweepRatio = 2.0, .sweepTime = 0.02, .decay = 0.16, .click = 0.3,
                                   .clickToneHz = 2500.0, .drive = 1.5}),
             95.0, 0.1, 1.0f, 14),
     0.11, -3.0);
  auto tines = make<Modal>(ModalParams{.partials = {{1.0, 1.0, 0.35}, {2.76, 0.4, 0.18}}, .strike = 0.0});
  at(b, play(tines, 1760.0, 0.1, 0.8f, 15), 0.112, -17.0);
  at(b, play(tines, 1864.0, 0.1, 0.8f, 16), 0.114, -19.0);
  return finish(withRoom(b, 0.3, 0.6, 0.12, 0.4), -1.0, 7.0);
}

Buffer attackGoblin() {
  // Scrappy: a grunt and a club through gravel, three quick crunches.
  Buffer b;
  at(b, crunch(0.09, 2600.0, 7000.0, 5, 3.0, 21), 0.0);
  at(b, crunch(0.07, 1900.0, 5000.0, 4, 3.5, 22), 0.065, -2.0);
  at(b, crunch(0.12, 1500.0, 4000.0, 4, 4.0, 23), 0.14);
  auto grunt = make<Analog>(AnalogParams{.saw = 0.6, .pulse = 0.8, .pulseWidth = 0.3, .cutoffHz = 2500.0, .q = 0.6,
                                         .amp = {0.01, 0.2, 0.6, 0.08}, .scoopCents = -400.0, .scoopTime = 0.2,
                                         .formants = {{700.0, 5.0, 1.0}, {1150.0, 6.0, 0.6}, {2500.0, 8.0, 0.2}},
                                         .formantMix = 0.8});
  Buffer g = play(grunt, 98.0, 0.2, 0.9f, 24);
  amplitudeModulate(g, 33.0, 0.55);
  at(b, g, 0.02, -3.0);
  at(b, play(make<Drum>(DrumParams{.sweepRatio = 3.0, .sweepTime = 0.02, .decay = 0.2, .click = 0.35,
                                   .clickToneHz = 2000.0, .drive = 3.0}),
             70.0, 0.1, 1.0f, 25),
     0.14, -1.0);
  return finish(withRoom(b, 0.25, 0.5, 0.1, 0.3), -1.0, 4.0);
}

Buffer attackRogue() {
  // The bow's twang, the arrow's flight, the thunk into wood and the shaft's quiver.
  Buffer b;
  at(b, play(make<Pluck>(PluckParams{.brightness = 0.5, .sustain = 0.25, .damping = 0.3, .release = 0.05}), 110.0,
             0.18, 0.8f, 31),
     0.0, -12.0);
  at(b, whoosh(0.24, 1400.0, 5500.0, 2.2, 0.8, 32), 0.02, -3.0);
  at(b, whoosh(0.2, 700.0, 2200.0, 1.5, 0.85, 33), 0.06, -10.0);
  const double hit = 0.25;
  auto wood = make<Modal>(ModalParams{.partials = {{1.0, 1.0, 0.14}, {2.3, 0.55, 0.08}, {3.9, 0.3, 0.05}},
                                      .strike = 0.8, .strikeDecay = 0.01, .strikeToneHz = 2500.0});
  at(b, play(wood, 175.0, 0.1, 1.0f, 34), hit);
  at(b, play(make<Drum>(DrumParams{.sweepRatio = 1.8, .sweepTime = 0.015, .decay = 0.12, .click = 0.5,
                                   .clickToneHz = 3000.0, .drive = 1.5}),
             105.0, 0.1, 1.0f, 35),
     hit, -2.0);
  Buffer quiver = glide(300.0, 255.0, 0.05, 0.4, 0.004, 0.35);
  amplitudeModulate(quiver, 24.0, 0.8);
  at(b, quiver, hit + 0.005, -13.0);
  return finish(withRoom(b, 0.3, 0.5, 0.1, 0.4), -1.0, 6.0);
}

Buffer attackWizard() {
  // A falling FM zap with electric crackle, then a shimmer of high pings in a large room.
  const int n = samplesFor(0.5);
  Buffer zap(n);
  double pc = 0.0, pm = 0.0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    double f = 240.0 + 1700.0 * std::exp(-t / 0.07);
    double index = 0.8 + 4.5 * std::exp(-t / 0.12);
    pc += f / SAMPLE_RATE;
    pm += f * 1.5 / SAMPLE_RATE;
    double env = std::min(1.0, t / 0.002) * decay60(t, 0.45);
    zap[i] = static_cast<float>(sine(pc + index * sine(pm) / TWO_PI) * env);
  }
  Buffer b;
  at(b, zap, 0.0, -2.0);
  at(b, glide(3200.0, 700.0, 0.05, 0.25, 0.001, 0.2), 0.0, -12.0);
  Rng rng(41);
  for (int i = 0; i < 18; ++i)
    at(b, grain(rng.range(2500.0, 6500.0), 3.0, 0.012, 410 + i), 0.01 + 0.28 * rng.uniform(), -6.0 - 6.0 * rng.uniform());
  at(b, glide(140.0, 60.0, 0.1, 0.4, 0.003, 0.35), 0.0, -8.0);
  // Lydian glitter: the wizard's music shares the raised fourth.
  Buffer shimmer = sparkles(16, 0.05, 0.45, {86, 88, 90, 91, 93, 95, 98, 100}, 0.5, 42);
  amplitudeModulate(shimmer, 11.0, 0.4);
  at(b, withEcho(shimmer, 0.11, 0.4, 0.5), 0.0, -7.0);
  return finish(withRoom(b, 0.85, 0.4, 0.35, 1.0), -1.0, 3.0, 1.6);
}

Buffer attackUndead() {
  // A ghostly growl with a cold breath over it and a rattle of bones.
  auto growl = make<Analog>(AnalogParams{.saw = 1.0, .unison = 3, .detuneCents = 18.0, .cutoffHz = 1800.0,
                                         .q = 0.6, .amp = {0.06, 0.6, 0.5, 0.3}, .scoopCents = -250.0,
                                         .scoopTime = 0.5, .vibratoCents = 45.0, .vibratoRate = 7.0,
                                         .vibratoDelay = 0.0, .breath = 0.05,
                                         .formants = {{450.0, 5.0, 1.0}, {800.0, 6.0, 0.5}, {2600.0, 8.0, 0.1}},
                                         .formantMix = 0.85});
  Buffer g = play(growl, 62.0, 0.55, 1.0f, 51);
  amplitudeModulate(g, 27.0, 0.5);
  Buffer b;
  at(b, g, 0.0, -1.0);
  at(b, whoosh(0.8, 1100.0, 380.0, 3.0, 0.35, 52), 0.0, -6.0);
  auto bone = make<Modal>(ModalParams{.partials = {{1.0, 1.0, 0.04}, {2.2, 0.5, 0.025}, {3.7, 0.3, 0.015}},
                                      .strike = 0.4, .strikeDecay = 0.003, .strikeToneHz = 6000.0});
  Rng rng(53);
  double t = 0.12;
  for (int i = 0; i < 13; ++i) {
    at(b, play(bone, rng.range(1100.0, 2600.0), 0.05, static_cast<float>(rng.range(0.5, 1.0)), 530 + i), t, -7.0);
    t += rng.range(0.018, 0.05) * (1.0 + i * 0.06);
  }
  return finish(withRoom(b, 0.8, 0.6, 0.3, 1.0), -1.0, 3.0);
}

Buffer attackKnight() {
  // Steel on steel: a short swing, the clang with two beating blades, the ringing "shing".
  Buffer b;
  at(b, whoosh(0.08, 1800.0, 5500.0, 1.2, 0.9, 61), 0.0, -10.0);
  const std::vector<Partial> blade = {{1.0, 1.0, 1.3},  {2.32, 0.7, 1.0}, {3.1, 0.5, 0.8}, {4.63, 0.45, 0.7},
                                      {5.9, 0.35, 0.5}, {7.27, 0.3, 0.4}, {8.93, 0.2, 0.35}};
  auto steel = make<Modal>(ModalParams{.partials = blade, .strike = 0.9, .strikeDecay = 0.015, .strikeToneHz = 9000.0,
                                       .brightnessByVelocity = 0.2});
  const double hit = 0.07;
  at(b, play(steel, 520.0, 0.1, 1.0f, 62), hit);
  at(b, play(steel, 524.5, 0.1, 0.8f, 63), hit + 0.001, -5.0);
  at(b, play(make<Modal>(ModalParams{.partials = {{1.0, 1.0, 1.0}}, .strike = 0.0}), 3720.0, 0.1, 0.6f, 64), hit, -16.0);
  Rng rng(65);
  Buffer scrape = grain(4600.0, 4.0, 0.22, 66);
  at(b, scrape, hit + 0.01, -8.0);
  at(b, crunch(0.03, 6000.0, 20000.0, 8, 2.0, 67), hit, -6.0);
  return finish(withRoom(b, 0.6, 0.3, 0.2, 0.8), -1.0, 4.0, 1.3);
}

// ---- Match fanfares ----

Buffer battleWin() {
  // A brass fanfare: triplet call, rise, held major chord with timpani, cymbal and glitter.
  Song s(132.0, 4, 2, 71);
  s.mix.reverbRoom = 0.7;
  s.mix.reverbLevel = 0.9;
  const double third = 1.0 / 3.0;
  s.add(Part("lead", brass(), 0.0, 0.25)).notes(0, third, "G4 G4 G4").notes(1, 0.5, "C5! - E5 G5").notes(3, 0.5, "C6! - - - -");
  s.add(Part("second", brass(), -4.0, 0.25)).notes(0, third, "E4 E4 E4").notes(1, 0.5, "G4 - C5 E5").notes(3, 0.5, "G5 - - - -");
  s.add(Part("low", horn(), -3.0, 0.25)).notes(0, third, "C4 C4 C4").notes(1, 0.5, "E4 - G4 C5").notes(3, 0.5, "E5 - - - -");
  s.add(Part("bass", tuba(), -4.0, 0.1)).notes(1, 1.0, "C3 G2").notes(3, 0.5, "C2 - - - -");
  s.add(Part("timpani", timpani(), -2.0, 0.2)).notes(1, 1.0, "C3 G2").notes(3, 0.125, "C3! C3? C3? C3? C3? C3? C3? C3? C3");
  s.add(Part("snare", marchSnare(), -8.0, 0.15)).hits(0, third, "xxx").hits(2.5, 0.125, "ooooxxxX");
  s.add(Part("crash", crash(), -6.0, 0.3)).hits(3, 1.0, "X");
  s.add(Part("glitter", celesta(), -9.0, 0.4, 0.4)).notes(3, 0.125, "C6 E6 G6 C7 E7 G7 C8");
  return finish(s.renderOnce(1.2), -1.0, 2.0);
}

Buffer battleLose() {
  // A minor stinger: a falling muted horn line over i-VI-V-i, a low drum, a sigh of strings.
  Song s(116.0, 4, 2, 81);
  s.mix.reverbRoom = 0.8;
  s.mix.reverbDamping = 0.6;
  s.add(Part("horn", horn(), 0.0, 0.3)).notes(0, 0.5, "G4 Eb4 D4 - C4 - - -");
  s.add(Part("pad", stringPad(), -5.0, 0.35)).notes(0, 0.5, "C4+Eb4 Ab3+C4 G3+B3 - G3+C4 - - -");
  s.add(Part("bass", tuba(), -5.0, 0.2)).notes(0, 0.5, "C3 Ab2 G2 - C2 - - -");
  s.add(Part("timpani", timpani(), -1.0, 0.25)).notes(0, 0.5, "C2 . G2? . C2 . . .");
  s.add(Part("gong", churchBell(), -16.0, 0.4)).notes(2, 1.0, "C3");
  return finish(s.renderOnce(1.0), -3.5, 1.5);
}

Buffer gameStart() {
  // A horn call over war drums, rising into a held fifth with a cymbal.
  Song s(120.0, 4, 2, 91);
  s.mix.reverbRoom = 0.75;
  s.add(Part("horn", brass(), 0.0, 0.3)).notes(0, 0.5, "G4 C5 . G5! - - -");
  s.add(Part("horn2", horn(), -3.0, 0.3)).notes(0, 0.5, "D4 G4 . D5 - - -");
  s.add(Part("taiko", taiko(), 0.0, 0.2)).notes(0, 0.25, "G2! G2? G2 . G2! . . . . . . .");
  s.add(Part("timpani", timpani(), -4.0, 0.2)).notes(1.5, 0.125, "G2? G2? G2 G2 G2! ");
  s.add(Part("crash", crash(), -8.0, 0.3)).hits(1.5, 1.0, "X");
  return finish(s.renderOnce(0.9), -2.5, 2.0, 2.2);
}

// ---- Rewards and shop ----

Buffer coin() { return finish(withRoom(coinClink(2637.0, 1.0f, 101), 0.2, 0.4, 0.08, 0.3), -5.0, 2.0); }

Buffer buyCard() {
  // Coins change hands, then a bright "ka-ching" of two bells a fifth apart.
  Buffer b = coinClink(2490.0, 0.9f, 111);
  at(b, play(glassBell(), midiToHz(88), 0.1, 0.8f, 112), 0.07, -4.0);
  at(b, play(glassBell(), midiToHz(95), 0.3, 0.9f, 113), 0.16, -3.0);
  at(b, play(celesta(), midiToHz(100), 0.3, 0.6f, 114), 0.16, -10.0);
  return finish(withRoom(b, 0.5, 0.4, 0.18, 0.6), -2.0, 2.0, 1.0);
}

Buffer claimReward() {
  // A bright chime arpeggio up a major chord, a warm swell under it and glitter on top.
  Song s(150.0, 4, 2, 121);
  s.mix.reverbRoom = 0.8;
  s.mix.reverbLevel = 1.0;
  s.mix.echoBeats = 0.5;
  s.add(Part("chime", glassBell(), 0.0, 0.35, 0.3)).notes(0, 0.25, "C6 E6 G6 C7 E7 - - - - - - -");
  s.add(Part("celesta", celesta(), -6.0, 0.35, 0.3)).notes(0, 0.25, "C7 E7 G7 C8");
  s.add(Part("pad", warmPad(), -10.0, 0.3)).notes(0, 2.0, "C4+E4+G4+C5");
  Buffer b = s.renderOnce(1.0);
  at(b, sparkles(12, 0.3, 0.6, {96, 100, 103, 108}, 0.4, 122), 0.0, -10.0);
  return finish(b, -1.5, 1.5, 1.8);
}

Buffer sellCards() {
  // A cascade of coins poured onto a pile: dense at first, thinning out.
  Buffer b;
  Rng rng(131);
  double t = 0.0;
  for (int i = 0; i < 16; ++i) {
    double freq = rng.range(2200.0, 3700.0);
    float v = static_cast<float>(rng.range(0.5, 1.0) * (1.0 - i * 0.035));
    at(b, play(coinVoice(), freq, 0.1, v, 1310 + i), t);
    t += rng.range(0.025, 0.06) + i * 0.006;
  }
  at(b, play(glassBell(), midiToHz(91), 0.2, 0.6f, 132), 0.05, -12.0);
  return finish(withRoom(b, 0.35, 0.4, 0.12, 0.4), -2.0, 2.0);
}

Buffer heal() {
  // A rising sparkle: pentatonic bells climbing over a warm swell and a breath of air.
  Song s(160.0, 4, 2, 141);
  s.mix.reverbRoom = 0.8;
  s.mix.echoBeats = 0.5;
  s.mix.echoFeedback = 0.35;
  s.add(Part("bells", celesta(), 0.0, 0.4, 0.3)).notes(0, 0.25, "G5 A5 C6 D6 E6 G6 A6 C7 D7");
  s.add(Part("glass", glassBell(), -7.0, 0.4)).notes(0, 1.0, "G5 C6 E6");
  s.add(Part("pad", make<Analog>(AnalogParams{.saw = 0.5, .sine = 0.6, .unison = 3, .detuneCents = 9.0,
                                              .cutoffHz = 500.0, .envHz = 2500.0, .q = 0.7,
                                              .filterEnv = {0.6, 0.5, 1.0, 0.6}, .amp = {0.4, 1.0, 1.0, 0.6}}),
                 -9.0, 0.3))
      .notes(0, 2.0, "G4+B4+D5+A5");
  Buffer b = s.renderOnce(0.8);
  at(b, whoosh(0.9, 1500.0, 9000.0, 0.8, 0.7, 142), 0.0, -16.0);
  return finish(b, -2.0, 1.5, 1.6);
}

// ---- Cards ----

Buffer cardSwish(double seconds, double fromHz, double toHz, uint64_t seed) {
  Buffer b = whoosh(seconds, fromHz, toHz, 0.9, 0.55, seed);
  // Paper has a grain: a little flutter in the noise.
  Rng rng(seed + 7);
  double flutter = rng.range(40.0, 60.0);
  amplitudeModulate(b, flutter, 0.3);
  return b;
}

Buffer cardTap(double freq, uint64_t seed) {
  Buffer b = grain(3200.0, 1.1, 0.03, seed);
  auto knock = make<Modal>(ModalParams{.partials = {{1.0, 1.0, 0.05}, {2.4, 0.4, 0.03}}, .strike = 0.5,
                                       .strikeDecay = 0.003, .strikeToneHz = 4000.0});
  at(b, play(knock, freq, 0.05, 0.8f, seed + 1), 0.0, -4.0);
  return b;
}

Buffer cardMove() { return finish(cardSwish(0.22, 900.0, 3600.0, 151), -6.0, 1.0); }

Buffer cardDraw() {
  // Drawn and laid down: a swish, then the card landing on the board.
  Buffer b = cardSwish(0.16, 1200.0, 4800.0, 161);
  at(b, cardTap(380.0, 162), 0.14, -2.0);
  at(b, play(make<Drum>(DrumParams{.sweepRatio = 1.5, .decay = 0.08, .click = 0.1, .clickToneHz = 1200.0}), 140.0,
             0.05, 0.6f, 163),
     0.14, -8.0);
  return finish(withRoom(b, 0.2, 0.5, 0.08, 0.3), -1.5, 4.0);
}

Buffer card() {
  // A crisp flick of a card picked up from the collection.
  Buffer b = cardTap(620.0, 171);
  at(b, cardSwish(0.07, 2500.0, 5000.0, 172), 0.01, -8.0);
  return finish(b, -3.0, 3.0);
}

Buffer cardsClaim() {
  // Several cards fanned into the hand, then a small chime.
  Buffer b;
  for (int i = 0; i < 4; ++i) at(b, cardSwish(0.12, 1000.0 + 300 * i, 4000.0 + 500 * i, 181 + i), 0.09 * i, -1.0 * i);
  at(b, play(glassBell(), midiToHz(84), 0.1, 0.7f, 186), 0.36, -6.0);
  at(b, play(glassBell(), midiToHz(91), 0.2, 0.8f, 187), 0.44, -5.0);
  return finish(withRoom(b, 0.5, 0.4, 0.15, 0.6), -3.0, 1.0, 1.4);
}

Buffer cardDestroy() {
  // The card bursts and crumbles: a thump, a puff, then falling debris that thins out.
  Buffer b;
  at(b, play(make<Drum>(DrumParams{.sweepRatio = 2.5, .sweepTime = 0.03, .decay = 0.3, .click = 0.3,
                                   .clickToneHz = 1500.0, .drive = 2.0}),
             58.0, 0.1, 1.0f, 191),
     0.0);
  const int n = samplesFor(0.45);
  Buffer burst(n);
  Rng rng(192);
  Svf lp;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / SAMPLE_RATE;
    if (i % 8 == 0) lp.set(6000.0 * std::exp(-t / 0.09) + 300.0, 0.8);
    burst[i] = static_cast<float>(std::tanh(2.0 * lp.lowpass(static_cast<float>(rng.bipolar()))) *
                                  std::min(1.0, t / 0.002) * decay60(t, 0.4));
  }
  at(b, burst, 0.0, -2.0);
  double t = 0.03;
  for (int i = 0; i < 38; ++i) {
    double level = -6.0 - 14.0 * (t / 0.9);
    at(b, grain(rng.range(900.0, 5000.0), rng.range(1.5, 4.0), rng.range(0.006, 0.025), 1920 + i), t, level);
    t += rng.range(0.004, 0.03) * (1.0 + t * 2.0);
    if (t > 0.9) break;
  }
  at(b, whoosh(0.5, 3000.0, 700.0, 0.7, 0.15, 193), 0.01, -12.0);
  return finish(withRoom(b, 0.4, 0.6, 0.12, 0.5), -1.0, 3.0);
}

Buffer spell() {
  // A cast: air rising into a bright tone, with sparkles where the spell lands.
  Buffer b = whoosh(0.55, 300.0, 4500.0, 1.4, 0.8, 201);
  scale(b, 0.6);
  Buffer rise = glide(300.0, 900.0, 0.25, 0.8, 0.15, 0.9);
  amplitudeModulate(rise, 9.0, 0.3);
  at(b, rise, 0.05, -6.0);
  at(b, play(glassBell(), midiToHz(93), 0.2, 0.8f, 202), 0.45, -4.0);
  at(b, sparkles(10, 0.45, 0.35, {93, 95, 98, 100, 105}, 0.4, 203), 0.0, -9.0);
  return finish(withRoom(b, 0.8, 0.4, 0.3, 0.8), -2.0, 1.5, 1.6);
}

// ---- Interface ----

Buffer uiClick() {
  // Tiny and crisp: a falling blip and a tick, over in a few hundredths of a second.
  Buffer b = glide(1900.0, 1250.0, 0.008, 0.09, 0.0008, 0.045);
  at(b, grain(5000.0, 0.8, 0.006, 211), 0.0, -6.0);
  // A faint body an octave down keeps it from sounding thin on a phone speaker.
  at(b, glide(950.0, 700.0, 0.01, 0.09, 0.001, 0.04), 0.0, -10.0);
  return finish(b, -3.0, 2.0);
}

Buffer merge() {
  // A hammer on an anvil, twice, then the new card's power rising as glitter.
  auto anvil = make<Modal>(ModalParams{
      .partials = {{1.0, 1.0, 1.6}, {1.47, 0.55, 1.2}, {2.09, 0.5, 1.0}, {2.56, 0.35, 0.8}, {3.42, 0.25, 0.6}, {4.8, 0.1, 0.4}},
      .strike = 1.0, .strikeDecay = 0.012, .strikeToneHz = 6000.0, .brightnessByVelocity = 0.4});
  auto thud = make<Drum>(DrumParams{.sweepRatio = 2.0, .sweepTime = 0.02, .decay = 0.2, .click = 0.3,
                                    .clickToneHz = 2000.0, .drive = 1.5});
  Buffer b;
  at(b, play(anvil, 1240.0, 0.1, 1.0f, 221), 0.0);
  at(b, play(thud, 90.0, 0.1, 1.0f, 222), 0.0, -4.0);
  at(b, play(anvil, 1240.0, 0.1, 0.75f, 223), 0.32, -3.0);
  at(b, play(thud, 90.0, 0.1, 0.7f, 224), 0.32, -7.0);
  at(b, sparkles(14, 0.55, 0.6, {88, 91, 93, 96, 100}, 0.35, 225), 0.0, -12.0);
  at(b, whoosh(0.7, 800.0, 7000.0, 1.0, 0.9, 226), 0.5, -18.0);
  return finish(withRoom(b, 0.55, 0.4, 0.18, 0.8), -1.0, 3.0, 2.0);
}

struct Recipe {
  const char* name;
  Buffer (*make)();
};

// In the sound board's effect order.
const Recipe RECIPES[] = {
    {"ATTACK_FOLK", attackFolk},   {"ATTACK_GOBLIN", attackGoblin}, {"ATTACK_ROGUE", attackRogue},
    {"ATTACK_WIZARD", attackWizard}, {"ATTACK_UNDEAD", attackUndead}, {"ATTACK_KINGHT", attackKnight},
    {"BATTLE_LOSE", battleLose},   {"BATTLE_WIN", battleWin},       {"BUY_CARD", buyCard},
    {"CARD_MOVE", cardMove},       {"CLAIM_REWARD", claimReward},   {"COIN", coin},
    {"HEAL", heal},                {"CARD", card},                  {"CARDS_CLAIM", cardsClaim},
    {"SPELL", spell},              {"CARD_DRAW", cardDraw},         {"SELL_CARDS", sellCards},
    {"UI_CLICK", uiClick},         {"MERGE", merge},                {"CARD_DESTROY", cardDestroy},
    {"GAME_START", gameStart},
};

}  // namespace

const std::vector<std::string>& effectNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Recipe& r : RECIPES) v.emplace_back(r.name);
    return v;
  }();
  return names;
}

Buffer renderEffect(std::string_view name) {
  for (const Recipe& r : RECIPES)
    if (name == r.name) return r.make();
  throw std::invalid_argument("unknown effect " + std::string(name));
}

}  // namespace synth
