// The tuned instrument settings of the sound palette (see Palette.h).
#include "Palette.h"

namespace synth::palette {

// ---- Brass and winds ----

InstrumentPtr brass() {
  // The braces name only the fields that differ; any field left out keeps the default set in
  // AnalogParams. C++ requires named fields in declaration order, so a new setting must go in its
  // proper place or the call won't compile. Four-value envelopes run attack, decay, sustain level,
  // release. For example, `amp` here rises in 0.035, falls over 0.5 to level 0.85 and fades in
  // 0.22 after the note ends.
  return make<Analog>(AnalogParams{.saw = 1.0, .unison = 3, .detuneCents = 9.0, .cutoffHz = 350.0,
                                   .keyTrack = 1.6, .envHz = 2600.0, .velocityToCutoff = 0.6, .q = 0.9,
                                   .filterEnv = {0.07, 0.6, 0.45, 0.3}, .amp = {0.035, 0.5, 0.85, 0.22},
                                   .scoopCents = 30.0, .scoopTime = 0.07, .vibratoCents = 10.0,
                                   .vibratoRate = 5.2, .vibratoDelay = 0.35});
}

// Starts from a lower cutoff than brass (250 against 350) with less than half the envelope lift
// (1200 against 2600), which keeps the upper harmonics down. The added pulse wave and two voices
// instead of three change the body of the tone as well, so the two are not one patch at different
// brightness.
InstrumentPtr horn() {
  return make<Analog>(AnalogParams{.saw = 0.8, .pulse = 0.4, .pulseWidth = 0.42, .unison = 2, .detuneCents = 5.0,
                                   .cutoffHz = 250.0, .keyTrack = 1.1, .envHz = 1200.0,
                                   .velocityToCutoff = 0.5, .q = 0.7, .filterEnv = {0.09, 0.7, 0.5, 0.35},
                                   .amp = {0.05, 0.6, 0.85, 0.3}, .scoopCents = 20.0, .scoopTime = 0.09,
                                   .vibratoCents = 7.0, .vibratoRate = 5.0, .vibratoDelay = 0.45});
}

// Nearly all sine, with just enough saw for the filter to work on. No `filterEnv` or `envHz` is
// given, so both stay at their defaults; the start of the note is shaped by the scoop, breath and
// chiff instead.
InstrumentPtr whistle() {
  return make<Analog>(AnalogParams{.saw = 0.06, .sine = 0.9, .cutoffHz = 2600.0, .keyTrack = 1.0,
                                   .velocityToCutoff = 0.3, .q = 0.6, .amp = {0.025, 0.4, 0.85, 0.07},
                                   .scoopCents = 35.0, .scoopTime = 0.04, .vibratoCents = 16.0,
                                   .vibratoRate = 5.8, .vibratoDelay = 0.22, .breath = 0.07, .chiff = 0.1});
}

InstrumentPtr flute() {
  return make<Analog>(AnalogParams{.saw = 0.12, .sine = 0.85, .cutoffHz = 1200.0, .keyTrack = 1.5,
                                   .velocityToCutoff = 0.3, .q = 0.6, .amp = {0.07, 0.5, 0.9, 0.25},
                                   .scoopCents = 12.0, .scoopTime = 0.06, .vibratoCents = 14.0,
                                   .vibratoRate = 5.0, .vibratoDelay = 0.35, .breath = 0.1, .chiff = 0.05});
}

// The formants are fixed resonances in hertz, so they stay put while the played note moves, and
// that gives the reedy colour across the range. The short release of 0.05 keeps repeated staccato
// notes apart.
InstrumentPtr bassoon() {
  return make<Analog>(AnalogParams{.saw = 0.35, .pulse = 0.9, .pulseWidth = 0.28, .cutoffHz = 200.0,
                                   .keyTrack = 2.2, .envHz = 600.0, .velocityToCutoff = 0.5, .q = 1.1,
                                   .filterEnv = {0.01, 0.12, 0.3, 0.05}, .amp = {0.012, 0.15, 0.75, 0.05},
                                   .scoopCents = 15.0, .scoopTime = 0.03,
                                   .formants = {{480.0, 4.0, 0.6}, {1180.0, 5.0, 0.25}, {2600.0, 6.0, 0.08}},
                                   .formantMix = 0.55});
}

// A pulse width of 0.5 is a square wave, which holds only odd harmonics, and that is what makes
// the hollow tone. Moving the width away from 0.5 brings the even harmonics back.
InstrumentPtr clarinet() {
  return make<Analog>(AnalogParams{.pulse = 1.0, .pulseWidth = 0.5, .cutoffHz = 250.0, .keyTrack = 2.5,
                                   .envHz = 400.0, .velocityToCutoff = 0.5, .q = 0.8,
                                   .filterEnv = {0.03, 0.2, 0.5, 0.1}, .amp = {0.02, 0.3, 0.85, 0.1},
                                   .vibratoCents = 6.0, .vibratoRate = 5.0, .vibratoDelay = 0.4,
                                   .breath = 0.03});
}

// ---- Strings and plucks ----

InstrumentPtr lute() {
  return make<Pluck>(PluckParams{.brightness = 0.55, .sustain = 2.2, .damping = 0.32, .pickPosition = 0.2,
                                 .release = 0.15, .toneHz = 5200.0});
}

// The brightest and longest-ringing of the plucked settings: highest `brightness`, `sustain` and
// `toneHz`, lowest `damping`. With a release of 0.6, ended notes ring on under the next ones, so
// quick chord changes overlap.
InstrumentPtr harp() {
  return make<Pluck>(PluckParams{.brightness = 0.7, .sustain = 3.5, .damping = 0.22, .pickPosition = 0.5,
                                 .release = 0.6, .toneHz = 7000.0});
}

// The `sustain` of 0.45 is the shortest among the plucked settings, so even a long written note
// stays a short one.
InstrumentPtr pizzicato() {
  return make<Pluck>(PluckParams{.brightness = 0.45, .sustain = 0.45, .damping = 0.4, .pickPosition = 0.3,
                                 .release = 0.06, .toneHz = 4200.0});
}

InstrumentPtr darkPluck() {
  return make<Pluck>(PluckParams{.brightness = 0.4, .sustain = 0.9, .damping = 0.45, .pickPosition = 0.12,
                                 .release = 0.08, .toneHz = 3000.0});
}

// Three fixed formants, mixed at 0.5 with the direct sound, stand in for the resonance of a body.
// They don't follow the pitch, so each note gets a slightly different colour.
InstrumentPtr fiddle() {
  return make<Analog>(AnalogParams{.saw = 1.0, .unison = 2, .detuneCents = 4.0, .cutoffHz = 900.0,
                                   .keyTrack = 2.0, .envHz = 1500.0, .velocityToCutoff = 0.4, .q = 0.7,
                                   .filterEnv = {0.04, 0.25, 0.6, 0.1}, .amp = {0.03, 0.25, 0.85, 0.1},
                                   .scoopCents = 18.0, .scoopTime = 0.05, .vibratoCents = 14.0,
                                   .vibratoRate = 6.0, .vibratoDelay = 0.2,
                                   .formants = {{290.0, 2.5, 0.7}, {1200.0, 3.0, 0.5}, {2700.0, 3.0, 0.6}},
                                   .formantMix = 0.5});
}

// The level takes 0.35 to rise and the filter 0.5, so the tone goes on brightening after the note
// is at full volume. Notes shorter than that never reach their full sound.
InstrumentPtr stringPad() {
  return make<Analog>(AnalogParams{.saw = 1.0, .unison = 3, .detuneCents = 12.0, .cutoffHz = 900.0,
                                   .keyTrack = 1.0, .envHz = 600.0, .velocityToCutoff = 0.3, .q = 0.6,
                                   .filterEnv = {0.5, 1.5, 0.6, 0.8}, .amp = {0.35, 1.0, 0.9, 0.7},
                                   .vibratoCents = 5.0, .vibratoRate = 4.7, .vibratoDelay = 0.4});
}

// ---- Keys, bells and mallets ----

InstrumentPtr electricPiano() {
  return make<FmVoice>(FmParams{.ratio = 1.0, .index = 1.7, .indexDecay = 1.1, .indexSustain = 0.08,
                                .amp = {0.002, 3.2, 0.0, 0.35}, .detuneCents = 5.0, .tineRatio = 13.0,
                                .tineAmount = 0.06, .tineDecay = 0.07});
}

// A whole-number FM ratio such as 4.0 puts the sidebands on harmonics of the note, which keeps the
// pitch clear.
InstrumentPtr celesta() {
  return make<FmVoice>(FmParams{.ratio = 4.0, .index = 1.1, .indexDecay = 0.35, .indexSustain = 0.05,
                                .amp = {0.001, 1.6, 0.0, 0.5}, .detuneCents = 3.0});
}

// The ratio of 3.5 is not a whole number, so the sidebands fall between the harmonics and the tone
// turns bell-like. The release of 1.2 lets it ring on after the note ends.
InstrumentPtr glassBell() {
  return make<FmVoice>(FmParams{.ratio = 3.5, .index = 2.2, .indexDecay = 0.9, .indexSustain = 0.05,
                                .amp = {0.001, 3.0, 0.0, 1.2}, .detuneCents = 4.0});
}

// Each partial gives a frequency ratio to the note, a level and a decay time. The ratios 2.76,
// 5.40 and 8.93 are those of a plain uniform bar, so they are deliberately not whole numbers;
// higher partials die sooner, leaving the fundamental.
InstrumentPtr glockenspiel() {
  return make<Modal>(ModalParams{.partials = {{1.0, 1.0, 1.6}, {2.76, 0.35, 0.6}, {5.40, 0.18, 0.3}, {8.93, 0.08, 0.15}},
                                 .strike = 0.12, .strikeDecay = 0.005, .strikeToneHz = 8000.0, .damp = 0.0});
}

// The second partial at 3.99 sits almost two octaves above the note, as on a tuned marimba bar. A
// note at 220 puts it near 878.
InstrumentPtr marimba() {
  return make<Modal>(ModalParams{.partials = {{1.0, 1.0, 0.9}, {3.99, 0.3, 0.22}, {10.65, 0.08, 0.06}},
                                 .strike = 0.12, .strikeDecay = 0.006, .strikeToneHz = 2500.0, .damp = 0.0});
}

// Here the second partial is at 3.0, an octave and a fifth up, and the fundamental lasts half as
// long as the marimba's (0.45 against 0.9).
InstrumentPtr xylophone() {
  return make<Modal>(ModalParams{.partials = {{1.0, 1.0, 0.45}, {3.0, 0.35, 0.18}, {6.1, 0.12, 0.07}},
                                 .strike = 0.2, .strikeDecay = 0.004, .strikeToneHz = 6000.0, .damp = 0.0});
}

InstrumentPtr churchBell() {
  // Hum, prime, minor-third tierce, quint and nominal: the tolling bell's tuning.
  return make<Modal>(ModalParams{.partials = {{0.5, 0.55, 6.0}, {1.0, 0.8, 4.5}, {1.19, 0.6, 3.2}, {1.5, 0.35, 2.6},
                                              {2.0, 0.5, 2.2}, {2.52, 0.22, 1.6}, {3.01, 0.16, 1.2}, {4.02, 0.1, 0.9}},
                                 .strike = 0.08, .strikeDecay = 0.01, .strikeToneHz = 2000.0});
}

// Drawbar rows start with a ratio to the played note and a level, so 0.5 sounds an octave below
// and 2.0 an octave above. A sustain level of 1.0 holds the tone steady for as long as the note
// lasts.
InstrumentPtr organ() {
  return make<Organ>(OrganParams{.drawbars = {{0.5, 0.55, 0}, {1.0, 1.0, 0}, {2.0, 0.6, 0}, {3.0, 0.3, 0},
                                              {4.0, 0.28, 0}, {6.0, 0.12, 0}, {8.0, 0.08, 0}},
                                 .amp = {0.06, 0.0, 1.0, 0.35}, .chorusCents = 7.0, .tremoloRate = 5.6,
                                 .tremoloDepth = 0.12, .click = 0.04, .toneHz = 5000.0});
}

// The slow tremolo of 0.9 takes about 1.1 per cycle, against about 0.18 for the organ above, so it
// is heard as a gentle swell. The attack of 0.5 and `click` at zero remove any hard start.
InstrumentPtr softOrgan() {
  return make<Organ>(OrganParams{.drawbars = {{0.5, 0.8, 0}, {1.0, 1.0, 0}, {2.0, 0.35, 0}, {3.0, 0.12, 0},
                                              {4.0, 0.1, 0}},
                                 .amp = {0.5, 0.0, 1.0, 1.2}, .chorusCents = 9.0, .tremoloRate = 0.9,
                                 .tremoloDepth = 0.18, .click = 0.0, .toneHz = 2500.0});
}

// ---- Pads, voices and basses ----

InstrumentPtr warmPad() {
  return make<Analog>(AnalogParams{.saw = 0.7, .pulse = 0.5, .pulseWidth = 0.35, .unison = 3, .detuneCents = 10.0,
                                   .cutoffHz = 700.0, .keyTrack = 0.6, .envHz = 500.0, .velocityToCutoff = 0.3,
                                   .q = 0.6, .filterEnv = {0.8, 2.0, 0.5, 1.0}, .amp = {0.6, 1.0, 0.9, 1.1},
                                   .vibratoCents = 4.0, .vibratoRate = 4.2, .vibratoDelay = 0.5});
}

InstrumentPtr choir() {
  // Formants of a sung "oh", with a slow swell.
  return make<Analog>(AnalogParams{.saw = 1.0, .unison = 3, .detuneCents = 12.0, .cutoffHz = 2500.0,
                                   .velocityToCutoff = 0.2, .q = 0.5, .amp = {0.55, 1.0, 0.95, 1.3},
                                   .vibratoCents = 9.0, .vibratoRate = 4.8, .vibratoDelay = 0.4,
                                   .formants = {{420.0, 5.0, 0.42}, {780.0, 6.0, 0.24}},
                                   .formantMix = 0.92});
}

// The level needs 1.2 to rise and the filter 2.0, with a release of 2.0, so this suits long notes;
// a short one ends before it has opened.
InstrumentPtr drone() {
  return make<Analog>(AnalogParams{.saw = 0.8, .sine = 0.6, .sub = 0.3, .unison = 3, .detuneCents = 7.0,
                                   .cutoffHz = 220.0, .keyTrack = 0.8, .envHz = 250.0, .velocityToCutoff = 0.2,
                                   .q = 1.2, .filterEnv = {2.0, 4.0, 0.5, 2.0}, .amp = {1.2, 1.0, 1.0, 2.0}});
}

// The filter envelope falls to 0.15 while the level holds at 0.7, so the note starts with a bright
// bite and then darkens without fading at the same rate.
InstrumentPtr synthBass() {
  return make<Analog>(AnalogParams{.saw = 0.8, .pulse = 0.3, .sub = 0.25, .cutoffHz = 160.0, .keyTrack = 1.0,
                                   .envHz = 900.0, .velocityToCutoff = 0.5, .q = 0.9,
                                   .filterEnv = {0.002, 0.25, 0.15, 0.1}, .amp = {0.004, 0.8, 0.7, 0.08}});
}

InstrumentPtr roundBass() {
  return make<Analog>(AnalogParams{.saw = 0.25, .sine = 1.0, .cutoffHz = 120.0, .keyTrack = 1.5,
                                   .envHz = 300.0, .velocityToCutoff = 0.4, .q = 0.6,
                                   .filterEnv = {0.005, 0.3, 0.2, 0.2}, .amp = {0.01, 1.2, 0.7, 0.15}});
}

InstrumentPtr tuba() {
  return make<Analog>(AnalogParams{.saw = 0.7, .pulse = 0.3, .sine = 0.5, .cutoffHz = 120.0, .keyTrack = 1.6,
                                   .envHz = 500.0, .velocityToCutoff = 0.5, .q = 0.8,
                                   .filterEnv = {0.025, 0.2, 0.3, 0.08}, .amp = {0.02, 0.25, 0.75, 0.08},
                                   .scoopCents = 20.0, .scoopTime = 0.05});
}

InstrumentPtr pluckBass() {
  return make<Pluck>(PluckParams{.brightness = 0.35, .sustain = 1.4, .damping = 0.48, .pickPosition = 0.25,
                                 .release = 0.08, .toneHz = 1800.0});
}

// ---- Drums ----

InstrumentPtr kick() {
  return make<Drum>(DrumParams{.sweepRatio = 3.2, .sweepTime = 0.035, .decay = 0.38, .click = 0.22,
                               .clickToneHz = 3500.0, .drive = 1.4});
}

// Layers a pitched drum under high-passed noise, each with its own level. The noise decays more
// slowly (0.2 against 0.12), so the rattle outlasts the body. A braced vector copies its elements,
// so Layer has to stay copyable.
InstrumentPtr snare() {
  return make<Stack>(std::vector<Layer>{
      {make<Drum>(DrumParams{.sweepRatio = 1.6, .sweepTime = 0.01, .decay = 0.12, .overtone = 0.5,
                             .overtoneRatio = 1.77, .click = 0.3, .clickToneHz = 5000.0}),
       0.7},
      {make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 1800.0, .q = 0.7, .decay = 0.2}), 0.6},
  });
}

InstrumentPtr brushSnare() {
  return make<NoiseHit>(NoiseParams{.mode = FilterMode::Band, .cutoffHz = 4000.0, .cutoffEndHz = 2500.0,
                                    .sweepTime = 0.1, .q = 0.5, .attack = 0.008, .decay = 0.16});
}

InstrumentPtr marchSnare() {
  return make<Stack>(std::vector<Layer>{
      {make<Drum>(DrumParams{.sweepRatio = 1.4, .sweepTime = 0.008, .decay = 0.09, .overtone = 0.6,
                             .overtoneRatio = 1.6, .click = 0.4, .clickToneHz = 6000.0}),
       0.6},
      {make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 2500.0, .q = 0.8, .decay = 0.14}), 0.75},
  });
}

// Shares `metallic` and `metalBaseHz` with hatOpen so that both sound like the same pair of
// cymbals; change those two values together.
InstrumentPtr hatClosed() {
  return make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 7500.0, .q = 0.8, .decay = 0.05,
                                    .metallic = 0.55, .metalBaseHz = 330.0});
}

InstrumentPtr hatOpen() {
  return make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 7000.0, .q = 0.7, .decay = 0.4,
                                    .metallic = 0.55, .metalBaseHz = 330.0});
}

InstrumentPtr shaker() {
  return make<NoiseHit>(NoiseParams{.mode = FilterMode::Band, .cutoffHz = 6500.0, .q = 1.1, .attack = 0.012,
                                    .decay = 0.07});
}

// The last number in the second layer is its start offset, so it sounds 0.012 after the first,
// like a second set of jingles. Layer is filled by position, which is why the 1.0 before it must
// be written out.
InstrumentPtr tambourine() {
  return make<Stack>(std::vector<Layer>{
      {make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 7500.0, .q = 0.9, .attack = 0.002,
                                  .decay = 0.16, .metallic = 0.7, .metalBaseHz = 610.0}),
       1.0},
      {make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 8000.0, .q = 0.9, .attack = 0.002,
                                  .decay = 0.1, .metallic = 0.6, .metalBaseHz = 700.0}),
       0.6, 1.0, 0.012},
  });
}

InstrumentPtr tom() {
  return make<Drum>(DrumParams{.sweepRatio = 1.7, .sweepTime = 0.04, .decay = 0.45, .overtone = 0.25,
                               .overtoneRatio = 1.5, .click = 0.15, .clickToneHz = 2500.0, .drive = 1.2});
}

InstrumentPtr bodhran() {
  return make<Drum>(DrumParams{.sweepRatio = 1.5, .sweepTime = 0.02, .decay = 0.3, .overtone = 0.2,
                               .overtoneRatio = 2.3, .click = 0.12, .clickToneHz = 1500.0, .noise = 0.15,
                               .noiseToneHz = 900.0, .noiseDecay = 0.05, .drive = 1.3});
}

InstrumentPtr taiko() {
  return make<Drum>(DrumParams{.sweepRatio = 1.8, .sweepTime = 0.03, .decay = 0.75, .overtone = 0.2,
                               .overtoneRatio = 1.9, .click = 0.3, .clickToneHz = 1800.0, .noise = 0.1,
                               .noiseToneHz = 400.0, .noiseDecay = 0.08, .drive = 1.7});
}

// The partials 1.0, 1.5, 1.98 and 2.44 lie close to 2:3:4:5, which is what gives a kettledrum a
// definite pitch.
InstrumentPtr timpani() {
  return make<Modal>(ModalParams{.partials = {{1.0, 1.0, 1.8}, {1.5, 0.45, 1.3}, {1.98, 0.3, 1.0}, {2.44, 0.15, 0.8}},
                                 .strike = 0.35, .strikeDecay = 0.02, .strikeToneHz = 900.0});
}

InstrumentPtr crash() {
  return make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 4500.0, .q = 0.6, .attack = 0.002,
                                    .decay = 1.8, .metallic = 0.45, .metalBaseHz = 430.0});
}

InstrumentPtr woodBlock() {
  return make<Modal>(ModalParams{.partials = {{1.0, 1.0, 0.07}, {2.71, 0.35, 0.04}},
                                 .strike = 0.3, .strikeDecay = 0.004, .strikeToneHz = 5000.0});
}

InstrumentPtr clap() {
  // Builds the clap from three very short bursts and one longer tail, all spaced evenly so the ear
  // hears several hands.
  std::vector<Layer> bursts;
  // The offsets come out as 0, 0.011 and 0.022. Each burst decays in 0.025, so they overlap
  // slightly but keep separate attacks.
  for (int i = 0; i < 3; ++i)
    bursts.push_back({make<NoiseHit>(NoiseParams{.mode = FilterMode::Band, .cutoffHz = 1300.0, .q = 1.4,
                                                 .decay = 0.025}),
                      0.8, 1.0, 0.011 * i});
  // The tail starts at 0.033, the next step of the same 0.011 spacing. If the burst count or
  // spacing changes, this offset has to be changed by hand.
  bursts.push_back({make<NoiseHit>(NoiseParams{.mode = FilterMode::Band, .cutoffHz = 1200.0, .q = 1.2,
                                               .decay = 0.18}),
                    0.9, 1.0, 0.033});
  return make<Stack>(std::move(bursts));
}

// The noise layer closes from 400 to 80 within 0.8, before its decay of 1.2 is over, so the end of
// the sound is left to the low drum, which lasts 2.0.
InstrumentPtr boom() {
  return make<Stack>(std::vector<Layer>{
      {make<Drum>(DrumParams{.sweepRatio = 2.2, .sweepTime = 0.12, .decay = 2.0, .click = 0.05,
                             .clickToneHz = 800.0, .drive = 1.3}),
       1.0},
      {make<NoiseHit>(NoiseParams{.mode = FilterMode::Low, .cutoffHz = 400.0, .cutoffEndHz = 80.0, .sweepTime = 0.8,
                                  .q = 0.7, .attack = 0.005, .decay = 1.2}),
       0.5},
  });
}

// With `holdForGate` the length follows the note rather than `decay`, which here is only the short
// 0.06 cut-off at the end. The sweep time is fixed at 1.5 and is not worked out from the note.
InstrumentPtr swell() {
  return make<NoiseHit>(NoiseParams{.mode = FilterMode::High, .cutoffHz = 2500.0, .cutoffEndHz = 9000.0,
                                    .sweepTime = 1.5, .q = 0.7, .attack = 0.1, .decay = 0.06, .holdForGate = true,
                                    .metallic = 0.3, .metalBaseHz = 430.0});
}

}  // namespace synth::palette
