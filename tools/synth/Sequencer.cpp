// The sequencer: pattern parsing, note rendering onto the timeline, echo, reverb and mastering.
#include "Sequencer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace synth {

namespace {

// Turns text patterns into timed events and renders them to audio. The pattern methods of Part
// split their text, parse each token and append events, measured in beats, through addGroup. Song
// later walks those events: renderParts converts beats to seconds, has the part's instrument
// render each note and sums the result into a dry buffer and two send buses, which applyEffects
// folds back into the dry one, echo before reverb. The loop path works in buffers of fixed length
// and ends in masterLoop, while the one-shot path lets them grow and leaves the level alone.
// Jitter and note seeds derive from the song's seed.
std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// Keeps empty pieces, unlike tokens: "Am:" gives "Am" and "", and an empty text gives one empty
// piece. Callers can therefore read element 0 without a check.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // Runs one past the end so that the last piece is pushed by the same branch as the others.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Consumes the letter and its accidentals from the caller's view, so that what is left of a chord
// symbol is its quality: "F#m7" returns 6 and leaves "m7".
int pitchClass(std::string_view& s) {
  static const int LETTERS[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') throw std::runtime_error("bad pitch '" + std::string(s) + "'");
  int pc = LETTERS[s[0] - 'A'];
  s.remove_prefix(1);
  while (!s.empty() && (s[0] == '#' || s[0] == 'b')) {
    pc += s[0] == '#' ? 1 : -1;
    s.remove_prefix(1);
  }
  // Adding 12 first keeps a flattened C in range: "Cb" is -1, which becomes 11.
  return (pc + 12) % 12;
}

// Accent marks at the end of a token; returns the velocity factor and strips them.
float articulation(std::string_view& s) {
  float factor = 1.0f;
  while (!s.empty() && (s.back() == '!' || s.back() == '?')) {
    // Repeated marks multiply, so "!!" gives 1.25 * 1.25 = 1.5625.
    factor *= s.back() == '!' ? 1.25f : 0.6f;
    s.remove_suffix(1);
  }
  return factor;
}

// The floor of 0.02 keeps a heavily softened note from vanishing or going negative, and the
// ceiling stops accents at full level.
float clampVelocity(double v) { return static_cast<float>(std::clamp(v, 0.02, 1.0)); }

}  // namespace

double parseNote(std::string_view name) {
  static const int LETTERS[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::string_view s = name;
  if (s.empty() || s[0] < 'A' || s[0] > 'G') throw std::runtime_error("bad note '" + std::string(name) + "'");
  int semitone = LETTERS[s[0] - 'A'];
  s.remove_prefix(1);
  // Accidentals move the letter's pitch, so "Cb4" is the B just below C4.
  while (!s.empty() && (s[0] == '#' || s[0] == 'b')) {
    semitone += s[0] == '#' ? 1 : -1;
    s.remove_prefix(1);
  }
  if (s.empty()) throw std::runtime_error("note without octave '" + std::string(name) + "'");
  // Octave -1 starts at 0, hence the + 1: "A4" is 12 * 5 + 9 = 69. The octave is added after the
  // accidentals, so "Cb4" gives 60 - 1 = 59. Text that does not begin with a number makes
  // std::stoi throw.
  return 12.0 * (std::stoi(std::string(s)) + 1) + semitone;
}

Progression parseProgression(std::string_view text, double startBeat) {
  // Tones stay ascending within one octave, so ninths are folded down to 2 and the sharp eleventh
  // to 6. The transparent comparator std::less<> lets find take a string_view without building a
  // string.
  static const std::map<std::string, std::vector<int>, std::less<>> QUALITIES = {
      {"", {0, 4, 7}},           {"m", {0, 3, 7}},           {"5", {0, 7}},
      {"7", {0, 4, 7, 10}},      {"maj7", {0, 4, 7, 11}},    {"m7", {0, 3, 7, 10}},
      {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},       {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},       {"7sus4", {0, 5, 7, 10}},   {"dim", {0, 3, 6}},
      {"dim7", {0, 3, 6, 9}},    {"m7b5", {0, 3, 6, 10}},    {"aug", {0, 4, 8}},
      {"add9", {0, 2, 4, 7}},    {"madd9", {0, 2, 3, 7}},    {"maj9", {0, 2, 4, 7, 11}},
      {"m9", {0, 2, 3, 7, 10}},  {"mmaj7", {0, 3, 7, 11}},   {"maj7#11", {0, 4, 6, 7, 11}},
  };
  Progression out;
  double beat = startBeat;
  for (std::string_view tok : tokens(text)) {
    if (tok == "|") continue;
    auto parts = split(tok, ':');
    if (parts.size() != 2) throw std::runtime_error("chord needs a length: '" + std::string(tok) + "'");
    std::string_view symbol = parts[0];
    double beats = std::stod(std::string(parts[1]));
    Chord c;
    c.beat = beat;
    c.beats = beats;
    auto slash = split(symbol, '/');
    std::string_view head = slash[0];
    // Must run before the quality lookup, because it strips the root from head. For "C" nothing
    // remains, and the empty key selects the major triad.
    c.root = pitchClass(head);
    auto q = QUALITIES.find(head);
    if (q == QUALITIES.end()) throw std::runtime_error("unknown chord quality in '" + std::string(tok) + "'");
    c.tones = q->second;
    c.bass = c.root;
    if (slash.size() == 2) {
      std::string_view b = slash[1];
      c.bass = pitchClass(b);
    }
    out.push_back(c);
    // Chords lie end to end: with startBeat 0, "Am:4 F:4" starts them at beats 0 and 4. Bar lines
    // take no time.
    beat += beats;
  }
  return out;
}

Part::Part(std::string name, InstrumentPtr instrument, double gainDb, double reverbSend, double echoSend)
    : name_(std::move(name)),
      instrument_(std::move(instrument)),
      gainDb_(gainDb),
      reverbSend_(reverbSend),
      echoSend_(echoSend) {}

// Appends one event per pitch and remembers where the group starts, so that a later tie can
// lengthen the chord as a whole. The strum delay is fixed here, so strum() affects just the groups
// added after it, whereas humanize() and legato() are read at render time and may be called at any
// point.
void Part::addGroup(double beat, double beats, const std::vector<double>& midis, float velocity) {
  lastGroupBegin_ = events_.size();
  for (size_t i = 0; i < midis.size(); ++i)
    events_.push_back(Event{beat, beats, midis[i], velocity, strum_ * static_cast<double>(i)});
}

// Relies on the last group being at the end of events_. Lengthening changes durations alone; start
// beats and strum offsets stay put.
void Part::extendLast(double beats) {
  for (size_t i = lastGroupBegin_; i < events_.size(); ++i) events_[i].beats += beats;
}

Part& Part::notes(double startBeat, double stepBeats, std::string_view pattern, float velocity, int transpose) {
  double beat = startBeat;
  bool open = false;  // a tie may only extend a note of this pattern
  for (std::string_view tok : tokens(pattern)) {
    if (tok == "|") continue;
    if (tok == ".") {
      // A rest closes the note, so a '-' after a '.' is silent as well and does not revive the
      // note before the rest.
      open = false;
    } else if (tok == "-") {
      if (open) extendLast(stepBeats);
    } else {
      std::vector<double> midis;
      float factor = 1.0f;
      for (std::string_view n : split(tok, '+')) {
        // The factor of the last '+' member applies to the whole group: "C5+E5!" raises both
        // notes. The marks must come off before parseNote sees the name.
        factor = articulation(n);
        midis.push_back(parseNote(n) + transpose);
      }
      addGroup(beat, stepBeats, midis, clampVelocity(velocity * factor));
      open = true;
    }
    beat += stepBeats;
  }
  return *this;
}

Part& Part::hits(double startBeat, double stepBeats, std::string_view pattern, double midi, float velocity) {
  double beat = startBeat;
  for (char c : pattern) {
    // Spaces and bars take no time here, so each remaining character is one step and "x.x." equals
    // "x . x .".
    if (std::isspace(static_cast<unsigned char>(c)) || c == '|') continue;
    float v = 0.0f;
    switch (c) {
      case 'X': v = 1.0f; break;
      case 'x': v = 0.72f; break;
      case 'o': v = 0.45f; break;
      case 'g': v = 0.28f; break;
      case '.': break;
      default: throw std::runtime_error(std::string("bad drum step '") + c + "' in part " + name_);
    }
    if (v > 0.0f) addGroup(beat, stepBeats, {midi}, clampVelocity(v * velocity));
    beat += stepBeats;
  }
  return *this;
}

Part& Part::overChords(const Progression& progression, double stepBeats, std::string_view pattern, int lowestMidi,
                       float velocity) {
  const auto steps = tokens(pattern);
  std::vector<std::string_view> pat;
  for (auto s : steps)
    if (s != "|") pat.push_back(s);
  if (pat.empty()) return *this;
  for (const Chord& chord : progression) {
    // Finds the lowest pitch of the root's class at or above lowestMidi. The inner + 12 is needed
    // because % keeps the sign: for C above 40, -40 % 12 is -4, which becomes 8 and gives 48.
    int rootMidi = lowestMidi + ((chord.root - lowestMidi) % 12 + 12) % 12;
    int bassMidi = lowestMidi + ((chord.bass - lowestMidi) % 12 + 12) % 12;
    auto tone = [&](int k) {
      int n = static_cast<int>(chord.tones.size());
      // Indexes past the chord climb by octaves: with a triad {0, 4, 7}, k = 4 picks tone 1 an
      // octave up, 4 + 12 = 16 above the root.
      return rootMidi + chord.tones[k % n] + 12 * (k / n);
    };
    // A chord gets at least one step, even when it is much shorter than stepBeats. With one-beat
    // steps a 2.5-beat chord rounds to 3, the last of them cut to half a beat below.
    int count = std::max(1, static_cast<int>(std::lround(chord.beats / stepBeats)));
    // Reset for each chord, so a '-' that opens the pattern cannot tie back to the previous
    // harmony. The pattern also restarts at its first token here.
    bool open = false;
    for (int s = 0; s < count; ++s) {
      std::string_view tok = pat[s % pat.size()];
      double beat = chord.beat + s * stepBeats;
      // A step never outlasts its chord: a held pad must not ring into the next harmony.
      double length = std::min(stepBeats, chord.beat + chord.beats - beat);
      if (tok == ".") {
        open = false;
        continue;
      }
      if (tok == "-") {
        if (open) extendLast(length);
        continue;
      }
      std::vector<double> midis;
      float factor = 1.0f;
      for (std::string_view item : split(tok, '+')) {
        factor = articulation(item);
        int shift = 0;
        // Octave marks stand before the accent marks, as in "0'!", since articulation has already
        // taken the accents off the end.
        while (!item.empty() && (item.back() == '\'' || item.back() == ',')) {
          shift += item.back() == '\'' ? 12 : -12;
          item.remove_suffix(1);
        }
        if (item == "B") {
          midis.push_back(bassMidi + shift);
        } else if (item == "C") {
          // Close position above the lowest note: neighbouring chords then move by small steps.
          std::vector<int> voiced;
          for (int t : chord.tones) voiced.push_back(lowestMidi + ((chord.root + t - lowestMidi) % 12 + 12) % 12);
          // Folding can put the root on top: C major above 52 becomes 52, 55, 60. Sorting restores
          // low to high, the order in which addGroup spreads a strum.
          std::sort(voiced.begin(), voiced.end());
          for (int m : voiced) midis.push_back(m + shift);
        } else if (!item.empty() && std::isdigit(static_cast<unsigned char>(item[0]))) {
          midis.push_back(tone(std::stoi(std::string(item))) + shift);
        } else {
          throw std::runtime_error("bad chord step '" + std::string(tok) + "' in part " + name_);
        }
      }
      addGroup(beat, length, midis, clampVelocity(velocity * factor));
      open = true;
    }
  }
  return *this;
}

Part& Part::humanize(double timingSeconds, double velocitySpread) {
  timing_ = timingSeconds;
  velocitySpread_ = velocitySpread;
  return *this;
}

Part& Part::strum(double secondsPerString) {
  strum_ = secondsPerString;
  return *this;
}

Part& Part::legato(double gateFraction) {
  gateFraction_ = gateFraction;
  return *this;
}

// Changes the events already present, so it belongs after the pattern calls it should affect.
Part& Part::accent(double periodBeats, float factor) {
  for (Event& e : events_) {
    double r = std::fmod(e.beat, periodBeats);
    // Tests both sides of the multiple, because summed step lengths may land a hair early: beat
    // 2.9999999 with a period of 3 leaves a remainder just under 3, not 0.
    if (r < 1e-6 || periodBeats - r < 1e-6) e.velocity = clampVelocity(e.velocity * factor);
  }
  return *this;
}

Song::Song(double bpm, int beatsPerBar, int bars, uint64_t seed)
    : bpm_(bpm), beatsPerBar_(beatsPerBar), bars_(bars), seed_(seed) {}

Part& Song::add(Part part) {
  parts_.push_back(std::move(part));
  return parts_.back();
}

void Song::renderParts(Buffer& dry, Buffer& reverbBus, Buffer& echoBus, bool loop) const {
  const double secondsPerBeat = 60.0 / bpm_;
  // For balancing a mix by ear and eye: NINEFOLD_SYNTH_STEMS=1 prints each part's level (and
  // what it costs to render).
  const bool stems = std::getenv("NINEFOLD_SYNTH_STEMS") != nullptr;
  for (size_t p = 0; p < parts_.size(); ++p) {
    Buffer before;
    if (stems) before = dry;
    const auto started = std::chrono::steady_clock::now();
    const Part& part = parts_[p];
    // Seeding by position gives each part its own random stream, so editing the notes of one part
    // leaves the others unchanged. Reordering parts does alter them.
    const uint64_t partSeed = mixSeed(seed_, p + 1);
    Rng rng(partSeed);
    const float gain = static_cast<float>(dbToGain(part.gainDb_));
    for (size_t e = 0; e < part.events_.size(); ++e) {
      const Event& ev = part.events_[e];
      // Each event takes two draws, timing and then velocity, even when both spreads are 0.
      // Keeping that count and order keeps the variation of existing notes the same when later
      // ones are appended.
      double jitter = rng.bipolar() * part.timing_;
      double velocity = ev.velocity * (1.0 + rng.bipolar() * part.velocitySpread_);
      Note played{midiToHz(ev.midi), ev.beats * secondsPerBeat * part.gateFraction_, clampVelocity(velocity),
                    mixSeed(partSeed, e + 1)};
      Buffer note = part.instrument_->render(played);
      double start = ev.beat * secondsPerBeat + ev.offsetSeconds + jitter;
      long offset = std::lround(start * SAMPLE_RATE);
      // A first note jittered early would start before sample 0. A one-shot pins it there, while
      // the loop mix is handed the negative offset as it is.
      if (!loop) offset = std::max(0L, offset);
      auto put = [&](Buffer& bus, double g) {
        if (g <= 0.0) return;
        if (loop)
          mixIntoLoop(bus, note, offset, static_cast<float>(g));
        else
          mixInto(bus, note, offset, static_cast<float>(g));
      };
      put(dry, gain);
      // The sends are taken after the part's gain, so turning a part down lowers its echo and
      // reverb too.
      put(reverbBus, gain * part.reverbSend_);
      put(echoBus, gain * part.echoSend_);
    }
    if (stems) {
      // In one-shot renders dry may have grown while this part was mixed. Padding the snapshot
      // first lets the subtraction isolate the part over its full length.
      before.resize(dry.size(), 0.0f);
      for (size_t i = 0; i < dry.size(); ++i) before[i] = dry[i] - before[i];
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
      std::fprintf(stderr, "  part %-12s rms %6.1f dB  peak %6.1f dB  %5.0f ms\n", part.name_.c_str(),
                   gainToDb(rmsOf(before)), gainToDb(peakOf(before)), ms);
    }
  }
}

void Song::applyEffects(Buffer& dry, Buffer& reverbBus, Buffer& echoBus, bool loop, double tailSeconds) const {
  const double secondsPerBeat = 60.0 / bpm_;
  if (!loop) {
    // The three buses can differ in length, since a part with a zero send never touches that bus.
    size_t n = std::max({dry.size(), reverbBus.size(), echoBus.size()});
    dry.resize(n, 0.0f);
    reverbBus.resize(n, 0.0f);
    echoBus.resize(n, 0.0f);
  }
  Echo echo(mix.echoBeats * secondsPerBeat, mix.echoFeedback, mix.echoToneHz);
  Buffer echoed = loop ? processLooped(echo, echoBus) : processWithTail(echo, echoBus, tailSeconds);
  // Echoes are sent into the room as well, so they sit in the same space as the notes.
  if (!loop) reverbBus.resize(echoed.size(), 0.0f);
  // Must happen before the reverb runs. With echoLevel 0.5 the room receives 0.3 of the echoes,
  // while the dry mix below gets 0.5 of them.
  for (size_t i = 0; i < echoed.size(); ++i) reverbBus[i] += static_cast<float>(echoed[i] * mix.echoLevel * 0.6);
  Reverb room(mix.reverbRoom, mix.reverbDamping, mix.reverbPreDelay);
  Buffer wet = loop ? processLooped(room, reverbBus) : processWithTail(room, reverbBus, tailSeconds);
  // Makes room for the tail before the sums below index into dry.
  if (!loop) dry.resize(wet.size(), 0.0f);
  for (size_t i = 0; i < echoed.size(); ++i) dry[i] += static_cast<float>(echoed[i] * mix.echoLevel);
  for (size_t i = 0; i < wet.size(); ++i) dry[i] += static_cast<float>(wet[i] * mix.reverbLevel);
}

Buffer Song::renderLoop() const {
  const size_t n = static_cast<size_t>(samplesFor(seconds()));
  Buffer dry(n, 0.0f), reverbBus(n, 0.0f), echoBus(n, 0.0f);
  renderParts(dry, reverbBus, echoBus, true);
  applyEffects(dry, reverbBus, echoBus, true, 0.0);
  masterLoop(dry, mix);
  return dry;
}

// The buses start empty and rely on mixInto to lengthen them as notes arrive.
Buffer Song::renderOnce(double tailSeconds) const {
  Buffer dry, reverbBus, echoBus;
  renderParts(dry, reverbBus, echoBus, false);
  applyEffects(dry, reverbBus, echoBus, false, tailSeconds);
  return dry;
}

void masterLoop(Buffer& b, const MixSettings& mix) {
  // Removed first, since a constant offset would inflate the RMS and so lower the gain derived
  // from it.
  dcBlockLooped(b);
  double rms = rmsOf(b);
  // A silent loop has no level to scale from, and the division below would be by zero.
  if (rms <= 0.0) return;
  scale(b, dbToGain(mix.targetRmsDb) / rms);
  softLimit(b, static_cast<float>(mix.limiterKnee));
  double ceiling = dbToGain(mix.peakDb);
  double peak = peakOf(b);
  // Scales down but never up, so a peaky loop may end quieter than targetRmsDb. A peak of 0.9
  // under a ceiling of 0.84 is scaled by about 0.933.
  if (peak > ceiling) scale(b, ceiling / peak);
}

}  // namespace synth
