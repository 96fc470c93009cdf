// A small sequencer: parts written as note, drum and chord patterns, played by instruments and
// mixed through shared echo and reverb, either as a seamless loop (music) or once (jingles).
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "Dsp.h"
#include "Voices.h"

namespace synth {

struct Event {
  double beat = 0.0;
  double beats = 1.0;
  double midi = 60.0;
  float velocity = 0.8f;
  double offsetSeconds = 0.0;  // strums spread the notes of one chord
};

struct Chord {
  double beat = 0.0;
  double beats = 4.0;
  int root = 0;                // pitch class, C = 0
  std::vector<int> tones;      // semitones above the root, ascending
  int bass = 0;                // pitch class of the bass note (differs for slash chords)
};
using Progression = std::vector<Chord>;

// "Am:4 F:4 G/B:2 C:2" - chord symbols with their lengths in beats, from startBeat on.
Progression parseProgression(std::string_view text, double startBeat = 0.0);
// Note names such as "C4", "F#3", "Bb5" (C4 = 60).
double parseNote(std::string_view name);

class Part {
 public:
  Part(std::string name, InstrumentPtr instrument, double gainDb, double reverbSend = 0.0, double echoSend = 0.0);

  // Notes on a grid of stepBeats: "E5 - D5 . C5+E5! |". '-' holds the previous note one more
  // step, '.' rests, '|' is only for the reader; '!' accents a note and '?' softens it.
  Part& notes(double startBeat, double stepBeats, std::string_view pattern, float velocity = 0.8f,
              int transpose = 0);
  // Drum hits at one pitch: 'X' accent, 'x' normal, 'o' soft, 'g' ghost, '.' rest.
  Part& hits(double startBeat, double stepBeats, std::string_view pattern, double midi = 60.0,
             float velocity = 1.0f);
  // A pattern of chord tones repeated over every chord: digits index the chord's tones upwards
  // from the root (0 root, 1 next tone, ... wrapping into higher octaves), 'B' is the bass
  // note, 'C' the whole chord; "'" raises a token an octave and ',' lowers it; '+' joins
  // tokens sounding together; '-', '.', '!' and '?' as for notes. The root sits at or above
  // lowestMidi.
  Part& overChords(const Progression& progression, double stepBeats, std::string_view pattern, int lowestMidi,
                   float velocity = 0.8f);
  // Timing jitter (seconds) and velocity spread (fraction) that make a part sound played.
  Part& humanize(double timingSeconds, double velocitySpread);
  Part& strum(double secondsPerString);
  Part& legato(double gateFraction);  // < 1 for staccato
  // Stresses the notes so far that fall on every periodBeats (the ONE and four of a jig).
  Part& accent(double periodBeats, float factor);

  const std::string& name() const { return name_; }

 private:
  friend class Song;
  void addGroup(double beat, double beats, const std::vector<double>& midis, float velocity);
  void extendLast(double beats);

  std::string name_;
  InstrumentPtr instrument_;
  double gainDb_, reverbSend_, echoSend_;
  std::vector<Event> events_;
  size_t lastGroupBegin_ = 0;
  double timing_ = 0.0, velocitySpread_ = 0.0, strum_ = 0.0, gateFraction_ = 1.0;
};

struct MixSettings {
  double reverbRoom = 0.75;
  double reverbDamping = 0.5;
  double reverbPreDelay = 0.015;
  double reverbLevel = 1.0;
  double echoBeats = 0.75;
  double echoFeedback = 0.3;
  double echoToneHz = 3500.0;
  double echoLevel = 0.5;
  // Mastering of loops: loudness, the knee of the soft limiter and the peak ceiling.
  double targetRmsDb = -19.0;
  double limiterKnee = 0.55;
  double peakDb = -1.5;
};

class Song {
 public:
  Song(double bpm, int beatsPerBar, int bars, uint64_t seed);

  double bar(double n) const { return n * beatsPerBar_; }
  double beatsPerBar() const { return beatsPerBar_; }
  double seconds() const { return bars_ * beatsPerBar_ * 60.0 / bpm_; }
  // The part as stored in the song, for chaining pattern calls; it stays valid as parts are added.
  Part& add(Part part);
  MixSettings mix;

  // The whole song as a loop: every note, echo and reverb tail that runs past the end is heard
  // again at the start, so the last sample flows into the first. Mastered to mix's levels.
  Buffer renderLoop() const;
  // Played once from silence and left to ring out for tailSeconds; not mastered.
  Buffer renderOnce(double tailSeconds) const;

 private:
  void renderParts(Buffer& dry, Buffer& reverbBus, Buffer& echoBus, bool loop) const;
  void applyEffects(Buffer& dry, Buffer& reverbBus, Buffer& echoBus, bool loop, double tailSeconds) const;

  double bpm_;
  int beatsPerBar_, bars_;
  uint64_t seed_;
  std::deque<Part> parts_;  // parts handed out by add() stay where they are
};

// Brings a finished loop to the mix's loudness and peak ceiling without breaking its seam.
void masterLoop(Buffer& b, const MixSettings& mix);

}  // namespace synth
