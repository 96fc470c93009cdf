// The game's music, composed for the sequencer: one loop per faction's deck, a neutral one for
// mixed decks and a warm one for the menu. Every loop is written to flow back into its start.
#include "Music.h"

#include <stdexcept>

#include "Palette.h"
#include "Sequencer.h"

namespace synth {

namespace {

using namespace palette;

// Repeats a one-bar pattern over a number of bars.
std::string times(const std::string& bar, int count) {
  std::string out;
  // The space after each copy keeps the last note name of one bar apart from the first of the
  // next, and leaves a gap for text appended afterwards. A count of zero gives an empty string.
  for (int i = 0; i < count; ++i) out += bar + " ";
  return out;
}

// ---- MENU: calm, warm and welcoming. F major, soft keys, harp and flute. ----
Buffer menu() {
  // Tempo, beats per bar, bars, then a number that differs from track to track. Sixteen bars of 4
  // beats make 64 beats, and the parts below have to add up to that length by hand.
  Song s(84.0, 4, 16, 7001);
  s.mix.reverbRoom = 0.82;
  s.mix.reverbDamping = 0.55;
  s.mix.echoBeats = 0.75;
  s.mix.echoFeedback = 0.28;
  s.mix.targetRmsDb = -20.0;
  // The number after each colon is a length in beats. Both lines come to 32, with Csus4:2 C:2
  // sharing one bar, so the harmony fills the 16 bars exactly. The closing C is the dominant of F
  // and pulls back to the opening Fmaj7.
  const Progression prog = parseProgression(
      "Fmaj7:4 Am7:4 Bbmaj7:4 C:4 Dm7:4 Bbmaj7:4 Gm7:4 Csus4:2 C:2 "
      "Bbmaj7:4 C:4 Am7:4 Dm7:4 Gm7:4 Am7:4 Bbmaj7:4 Csus4:2 C:2");

  s.add(Part("keys", electricPiano(), -6.0, 0.3)).overChords(prog, 0.5, "C - - C? - - - -", 57, 0.6f).humanize(0.006, 0.08);
  s.add(Part("harp", harp(), -5.0, 0.35, 0.2))
      .overChords(prog, 0.5, "0 1 2 3 4 3 2 1", 53, 0.5f)
      .humanize(0.008, 0.15);
  s.add(Part("pad", warmPad(), -15.0, 0.5)).overChords(prog, 4.0, "C", 53, 0.5f);
  s.add(Part("bass", roundBass(), -8.0, 0.1)).overChords(prog, 0.5, "B - - - - B 2 -", 38, 0.7f).humanize(0.004, 0.06);
  // Eight steps of half a beat fill a 4-beat bar, and a dash takes up a step just as a note does.
  // The 16 groups between bar lines therefore match the 16 bars. Dropping one dash would shift the
  // rest of the tune against the chords.
  s.add(Part("flute", flute(), -7.0, 0.4, 0.25))
      .notes(0, 0.5,
             "C5 - - A4 C5 - F5 - | E5 - - - - - C5 D5 | D5 - - C5 D5 - F5 - | E5 - - - G5 - - - | "
             "F5 - - E5 D5 - A4 - | D5 - - C5 Bb4 - A4 - | Bb4 - A4 - G4 - D5 - | F5 - - - E5 - . . | "
             "D5 - F5 - A5 - - G5 | G5 - - - E5 - C5 - | C5 - E5 - G5 - - E5 | F5 - - - A5 - - - | "
             "Bb5 - A5 - G5 - F5 - | E5 - - - C5 - - - | D5 - C5 - Bb4 - A4 - | G4 - - - - - . .",
             0.65f)
      .humanize(0.01, 0.1);
  // Three silent bars precede each note, so counting bars from 0, A6 sounds in bar 11 over Dm7 and
  // G6 in bar 15 over Csus4. Each is the fifth of its chord.
  s.add(Part("bells", glockenspiel(), -14.0, 0.5, 0.3))
      .notes(s.bar(8), 1.0, times(". . . .", 3) + "A6 . . . " + times(". . . .", 3) + "G6 . . .", 0.5f);
  // The gap inside the pattern is for reading and is not a step: eight hits of half a beat make
  // the 4-beat bar.
  s.add(Part("shaker", shaker(), -19.0, 0.2)).hits(0, 0.5, times("xoxo xoxo", 16)).humanize(0.006, 0.2);
  s.add(Part("kick", kick(), -15.0, 0.05)).hits(0, 0.5, times("x... .o..", 16));
  s.add(Part("brush", brushSnare(), -12.0, 0.3)).hits(s.bar(8), 0.5, times("..x. ..x.", 8)).humanize(0.008, 0.15);
  return s.renderLoop();
}

// ---- DEFAULT: neutral and adventurous. D minor, running lute, horn call, strings. ----
Buffer defaultTrack() {
  Song s(108.0, 4, 24, 7101);
  s.mix.reverbRoom = 0.75;
  s.mix.echoBeats = 0.75;
  s.mix.targetRmsDb = -19.0;
  // Each section is 8 chords of 4 beats, or 8 bars. The trailing space matters, because the
  // strings are joined directly and the last chord would otherwise run into the next section's
  // first.
  const std::string a = "Dm:4 Bb:4 C:4 Am:4 Dm:4 Bb:4 Gm:4 A:4 ";
  const std::string b = "Bb:4 C:4 Am:4 Dm:4 Gm:4 Bb:4 C:4 A:4 ";
  // a + a + b gives 24 bars, the length passed to Song. Parts that enter later rely on this
  // layout: the second a starts at bar 8 and b at bar 16.
  const Progression prog = parseProgression(a + a + b);

  s.add(Part("lute", lute(), -5.0, 0.25, 0.15)).overChords(prog, 0.25, "0 2 3 2 4 2 3 2", 50, 0.55f).humanize(0.005, 0.12);
  s.add(Part("strings", stringPad(), -14.0, 0.45)).overChords(prog, 4.0, "C", 57, 0.55f);
  s.add(Part("bass", synthBass(), -8.0, 0.05)).overChords(prog, 0.5, "B - . B B - B .", 38, 0.7f).legato(0.8).humanize(0.004, 0.08);
  s.add(Part("horn", horn(), -5.0, 0.35, 0.1))
      .notes(s.bar(8), 0.5,
             "D5 - - - A4 - D5 E5 | F5 - - - E5 - D5 - | E5 - - - C5 - G4 - | A4 - - - - - . . | "
             "D5 - - - A4 - D5 E5 | F5 - - - G5 - A5 - | Bb5 - - - A5 - G5 - | A5 - - - E5 - C#5 -",
             0.75f)
      .humanize(0.008, 0.08);
  // Steps here are whole beats, so four tokens fill a bar, where the horn's half-beat steps need
  // eight. Its 8 bars take over just as the horn's end.
  s.add(Part("fiddle", fiddle(), -7.0, 0.4, 0.15))
      .notes(s.bar(16), 1.0,
             "D5 - F5 Bb5 | A5 - G5 E5 | C5 - E5 A5 | F5 - - - | G5 - Bb5 D6 | C6 - Bb5 A5 | G5 - E5 G5 | E5 - C#5 E5",
             0.7f)
      .humanize(0.01, 0.08);
  // One long chord tone per bar over section b. The last, C#6, is the third of A and the leading
  // tone to D, so it resolves when the loop returns to Dm.
  s.add(Part("flute", flute(), -10.0, 0.45)).notes(s.bar(16), 1.0, "D6 - - - | E6 - - - | E6 - - - | F6 - - - | "
                                                                      "G6 - - - | F6 - - - | E6 - - - | C#6 - - -", 0.5f);
  s.add(Part("kick", kick(), -9.0, 0.05))
      .hits(0, 0.25, times("X.......X.......", 8))
      .hits(s.bar(8), 0.25, times("X.....x.X.......", 16));
  // Fifteen plain bars and one fill make the 16 bars from bar 8 to the end. The fill falls in the
  // last bar and drives into the loop's restart; a longer beat needs a matching count here.
  s.add(Part("snare", snare(), -14.0, 0.2)).hits(s.bar(8), 0.25, times("....X.......X...", 15) + "....X...X.x.XxXx");
  s.add(Part("hat", hatClosed(), -11.0, 0.1)).hits(0, 0.25, times("x.o.x.o.x.o.x.oo", 24)).humanize(0.004, 0.15);
  // Four quarter-beat steps last one beat, so starting one beat early ends the fill exactly on the
  // section's first beat. For bar 8 that is beats 31 to 32, where the crash lands.
  s.add(Part("toms", tom(), -10.0, 0.2)).notes(s.bar(8) - 1.0, 0.25, "A2 A2 F2 D2").notes(s.bar(16) - 1.0, 0.25, "A2 F2 D2 D2");
  s.add(Part("crash", crash(), -12.0, 0.3)).hits(s.bar(8), 1.0, "X").hits(s.bar(16), 1.0, "X");
  return s.renderLoop();
}

// ---- FOLK: a cheerful jig in G. Tin whistle and fiddle over lute and bodhran. ----
Buffer folk() {
  // Six eighth-note beats to the bar; a dotted quarter at 112.
  Song s(336.0, 6, 64, 7201);
  s.mix.reverbRoom = 0.6;
  s.mix.reverbDamping = 0.5;
  // Beats are eighth notes in this track, so 3.0 is a dotted quarter: 3 * 60 / 336, about 0.54 s.
  // The other tracks' values, such as 0.5, would be far too short at this tempo.
  s.mix.echoBeats = 3.0;
  s.mix.echoFeedback = 0.2;
  s.mix.targetRmsDb = -18.5;
  // Eight bars of six tokens. The final D5 is a pickup, sounding on the last eighth to lead into
  // whatever is joined on next.
  const std::string tuneA =
      "B4 G4 B4 D5 B4 D5 | E5 C5 E5 G5 E5 C5 | D5 B4 G4 B4 A4 G4 | A4 F#4 A4 D5 - C5 | "
      "B4 G4 B4 D5 B4 D5 | E5 F#5 G5 E5 D5 C5 | A4 B4 C5 A4 F#4 D4 | G4 - - G4 - D5 ";
  const std::string tuneB =
      "G5 E5 G5 C6 - G5 | D5 G5 B5 A5 G5 F#5 | E5 A5 A5 B5 A5 G5 | F#5 E5 D5 A5 F#5 D5 | "
      "E5 G5 E5 C5 D5 E5 | D5 B4 G4 D5 G5 B5 | A5 G5 F#5 E5 D5 C5 | B4 G4 G4 G4 - D5 ";
  const std::string chordsA = "G:6 C:6 G:6 D:6 G:6 C:6 D:6 G:6 ";
  const std::string chordsB = "C:6 G:6 Am:6 D:6 C:6 G:6 D:6 G:6 ";
  // The order A A B B must match the way the tunes are joined below. Each section is 48 beats, so
  // a round is 32 bars and two rounds fill the 64.
  const std::string round = chordsA + chordsA + chordsB + chordsB;
  const Progression prog = parseProgression(round + round);

  // The whistle takes the first round; the fiddle the second, with the whistle back for its B parts.
  s.add(Part("whistle", whistle(), -6.0, 0.25, 0.1))
      .notes(0, 1.0, tuneA + tuneA + tuneB + tuneB, 0.7f)
      .notes(s.bar(48), 1.0, tuneB + tuneB, 0.5f)
      .accent(3.0, 1.3f)
      .humanize(0.006, 0.08);
  s.add(Part("fiddle", fiddle(), -4.0, 0.3, 0.1))
      .notes(s.bar(32), 1.0, tuneA + tuneA + tuneB + tuneB, 0.7f)
      .accent(3.0, 1.3f)
      .humanize(0.006, 0.08);
  s.add(Part("lute", lute(), -6.0, 0.2)).overChords(prog, 1.0, ". . C? . . C?", 55, 0.6f).strum(0.012).humanize(0.005, 0.1);
  // Doubles the tune an octave lower (-12 semitones) the second time the A part is heard in each
  // round: bars 8 to 15 and 40 to 47.
  s.add(Part("lute-double", lute(), -10.0, 0.2))
      .notes(s.bar(8), 1.0, tuneA, 0.5f, -12)
      .notes(s.bar(40), 1.0, tuneA, 0.5f, -12);
  s.add(Part("bass", pluckBass(), 0.0, 0.05)).overChords(prog, 1.0, "B - . 2, - .", 43, 0.8f).humanize(0.004, 0.08);
  s.add(Part("bodhran", bodhran(), -9.0, 0.15)).notes(0, 1.0, times("D3! D3? D3? D3 D3? D3?", 64), 0.8f).humanize(0.004, 0.12);
  // Plays in the B parts, bars 16 to 31 and 48 to 63, on the fourth eighth of the bar, which is
  // the second of the jig's two main pulses.
  s.add(Part("tambourine", tambourine(), -12.0, 0.2))
      .hits(s.bar(16), 1.0, times("...x..", 16))
      .hits(s.bar(48), 1.0, times("...x..", 16));
  return s.renderLoop();
}

// ---- GOBLIN: bouncy and mischievous. E minor staccato bassoon, xylophone, oom-pah tuba. ----
Buffer goblin() {
  Song s(128.0, 4, 24, 7301);
  s.mix.reverbRoom = 0.5;
  s.mix.reverbDamping = 0.5;
  s.mix.echoBeats = 0.5;
  s.mix.echoFeedback = 0.2;
  s.mix.targetRmsDb = -18.5;
  const std::string a = "Em:4 B7:4 Em:4 B7:4 Am:4 Em:4 C:4 B7:4 ";
  // Am:2 B7:2 splits one bar, so nine chords still make 8 bars. The seventh bar of the answer tune
  // follows the split: A and C over Am, then B and D# over B7.
  const std::string b = "Am:4 Em:4 Am:4 B7:4 C:4 G:4 Am:2 B7:2 Em:4 ";
  const Progression prog = parseProgression(a + b + a);
  const std::string sneak =
      "E3 . G3 . B3 . A#3 B3 | A3 . F#3 . D#3 . E3 F#3 | G3 . B3 . E4 . D#4 E4 | F#4 . D#4 . B3 . . . | "
      "C4 . A3 . E3 . G#3 A3 | B3 . G3 . E3 . D#3 E3 | G3 . E3 . C4 . B3 C4 | D#4 . F#4 . A4 . B4 . ";
  const std::string answer =
      "A5 . C6 . A5 . E5 . | G5 F#5 G5 . B5 . G5 . | A5 . C6 . E6 . C6 . | B5 A5 F#5 D#5 B4 . . . | "
      "C6 . G5 . E5 . G5 . | B5 . G5 . D5 . G5 . | A5 . C6 . B5 . D#5 . | E5 . B4 . E5 . . . ";

  // Rests between the notes and a legato of 0.55 keep the line short and dry. It is silent in bars
  // 8 to 15, where the xylophone has the answer.
  s.add(Part("bassoon", bassoon(), -7.0, 0.15))
      .notes(0, 0.5, sneak, 0.8f)
      .notes(s.bar(16), 0.5, sneak, 0.8f)
      .legato(0.55)
      .accent(1.0, 1.2f)
      .humanize(0.005, 0.1);
  // When the first tune returns at bar 16, the xylophone doubles the bassoon 24 semitones higher,
  // so E3 becomes E5, at a lower velocity so that the bassoon still leads.
  s.add(Part("xylophone", xylophone(), -6.0, 0.2, 0.15))
      .notes(s.bar(8), 0.5, answer, 0.8f)
      .notes(s.bar(16), 0.5, sneak, 0.55f, 24)
      .humanize(0.004, 0.1);
  s.add(Part("tuba", tuba(), -6.0, 0.05)).overChords(prog, 1.0, "B . 2, .", 40, 0.8f).legato(0.5).humanize(0.004, 0.08);
  // Its rests interlock with the tuba's: the tuba sounds on beats one and three, the chords on two
  // and four. Moving either pattern alone breaks the oom-pah.
  s.add(Part("pizzicato", pizzicato(), -8.0, 0.2)).overChords(prog, 1.0, ". C . C", 55, 0.65f).strum(0.006).humanize(0.004, 0.1);
  s.add(Part("marimba", marimba(), -10.0, 0.2)).overChords(prog, 0.5, ". 2' . 1' . 2' . 0'", 52, 0.5f).humanize(0.004, 0.12);
  s.add(Part("kick", kick(), -11.0, 0.05)).hits(0, 0.25, times("X.......X.......", 24));
  s.add(Part("clap", clap(), -8.0, 0.25)).hits(s.bar(8), 0.25, times("....x.......x...", 16));
  s.add(Part("woodblock", woodBlock(), -12.0, 0.15))
      .notes(0, 0.25, times("G5 . . . . . C6? . . . G5 . . C6? . .", 24), 0.6f)
      .humanize(0.003, 0.15);
  s.add(Part("shaker", shaker(), -18.0, 0.1)).hits(0, 0.25, times("xoxoxoxoxoxoxoxo", 24)).humanize(0.004, 0.2);
  return s.renderLoop();
}

// ---- ROGUE: tense minor plucks in A, a low drone, muffled drums, a lone flute. ----
Buffer rogue() {
  Song s(100.0, 4, 24, 7401);
  s.mix.reverbRoom = 0.7;
  s.mix.reverbDamping = 0.6;
  s.mix.echoBeats = 0.75;
  s.mix.echoFeedback = 0.35;
  s.mix.targetRmsDb = -19.0;
  const std::string a = "Am:4 Am:4 F:4 E:4 Am:4 Bb:4 Dm:4 E:4 ";
  const std::string b = "F:4 G:4 Am:4 Am:4 Dm:4 Bb:4 E:4 E7:4 ";
  const Progression prog = parseProgression(a + b + a);

  s.add(Part("plucks", darkPluck(), -3.0, 0.2, 0.3))
      .overChords(prog, 0.25, "0 . 2 0 3 . 2 0 0 . 2 0 4 3 2 .", 45, 0.7f)
      .accent(1.0, 1.2f)
      .humanize(0.004, 0.12);
  s.add(Part("drone", drone(), -18.0, 0.3)).overChords(prog, 4.0, "B", 33, 0.7f);
  s.add(Part("bass", synthBass(), -11.0, 0.05)).overChords(prog, 0.5, "B", 33, 0.6f).legato(0.45).humanize(0.003, 0.1);
  // The fourth group opens with dashes, which carry the E5 across the bar line: it lasts 4 + 2 = 6
  // beats before D5. Rests there would cut it short.
  s.add(Part("flute", flute(), -8.0, 0.45, 0.25))
      .notes(s.bar(8), 1.0,
             "A4 - - C5 | B4 - - D5 | E5 - - - | - - D5 C5 | D5 - - F5 | F5 - E5 D5 | E5 - - G#4 | B4 - - -", 0.6f)
      .humanize(0.01, 0.08);
  s.add(Part("strings", stringPad(), -18.0, 0.4)).overChords(prog, 4.0, "C'", 52, 0.4f);
  s.add(Part("taiko", taiko(), -9.0, 0.25)).notes(0, 0.25, times("A1! . . . . . . . . . A1? . . . . .", 24), 0.8f);
  s.add(Part("hat", hatClosed(), -13.0, 0.1)).hits(0, 0.25, times("x.o.x.oox.o.x.o.", 24)).humanize(0.003, 0.2);
  s.add(Part("rim", woodBlock(), -13.0, 0.2)).notes(0, 0.25, times(". . . . . . E5? . . . . . E5 . . .", 24), 0.5f);
  s.add(Part("snare", brushSnare(), -7.0, 0.3)).hits(s.bar(8), 0.25, times("........X.......", 16));
  // Each hit takes the whole bar before a section change: bar 7 ahead of section b, and bar 23
  // ahead of the loop's restart.
  s.add(Part("swell", swell(), -14.0, 0.4)).hits(s.bar(7), 4.0, "x").hits(s.bar(23), 4.0, "x");
  return s.renderLoop();
}

// ---- WIZARD: mysterious lydian arpeggios in F, a choir, a breathy flute, distant booms. ----
Buffer wizard() {
  Song s(80.0, 4, 16, 7501);
  s.mix.reverbRoom = 0.9;
  s.mix.reverbDamping = 0.35;
  s.mix.reverbLevel = 1.1;
  s.mix.echoBeats = 0.75;
  s.mix.echoFeedback = 0.4;
  s.mix.targetRmsDb = -20.0;
  const Progression prog = parseProgression(
      "Fmaj7:4 G/F:4 Fmaj7:4 G/F:4 Am7:4 G:4 Fmaj7:4 G/F:4 "
      "Dm7:4 Em7:4 Fmaj7:4 G:4 Em7:4 Am7:4 Dm7:4 G/F:4");

  // Steps of a third of a beat give triplets: twelve tokens times 1/3 is one 4-beat bar. The harp
  // uses the same grid, so its notes on tokens 0 and 6 land on beats one and three.
  s.add(Part("celesta", celesta(), -5.0, 0.35, 0.35))
      .overChords(prog, 1.0 / 3.0, "0 1 2 3 4 5 6 5 4 3 2 1", 60, 0.55f)
      .accent(1.0, 1.25f)
      .humanize(0.004, 0.15);
  s.add(Part("glass", glassBell(), -12.0, 0.5, 0.3)).overChords(prog, 2.0, "4' 3'", 60, 0.5f);
  s.add(Part("choir", choir(), -13.0, 0.6)).overChords(prog, 4.0, "C", 53, 0.6f);
  s.add(Part("bass", roundBass(), -11.0, 0.2)).overChords(prog, 4.0, "B", 41, 0.7f).legato(0.95);
  s.add(Part("harp", harp(), -8.0, 0.4, 0.2)).overChords(prog, 1.0 / 3.0, "B . . . . . 2 . . . . .", 41, 0.6f);
  // Enters at bar 4 with 12 bars of melody, which takes it exactly to the end of bar 15.
  s.add(Part("flute", flute(), -7.0, 0.5, 0.3))
      .notes(s.bar(4), 0.5,
             "E5 - - - G5 - A5 - | B5 - - - - - A5 G5 | A5 - - - - - . . | B5 - C6 - B5 - G5 - | "
             "F5 - - - A5 - - - | G5 - - - B5 - - - | C6 - B5 - A5 - E5 - | D5 - - - - - . . | "
             "E5 - G5 - B5 - D6 - | C6 - - - B5 - A5 - | A5 - - - F5 - - - | G5 - - - B5 - - -",
             0.6f)
      .humanize(0.012, 0.1);
  s.add(Part("shaker", shaker(), -18.0, 0.3)).hits(0, 0.5, times("xoxoxoxo", 16)).humanize(0.006, 0.25);
  // A step is a whole bar here, so the sixteen tokens span the track and the two booms fall at
  // bars 0 and 8, the starts of its halves.
  s.add(Part("boom", boom(), -8.0, 0.5)).notes(0, 4.0, "F1 . . . . . . . F1 . . . . . . .", 0.8f);
  s.add(Part("swell", swell(), -14.0, 0.6)).hits(s.bar(6), 8.0, "x").hits(s.bar(14), 8.0, "x");
  return s.renderLoop();
}

// ---- UNDEAD: slow D minor organ over a drone, a heartbeat drum, a tolling bell, ghost choir. ----
Buffer undead() {
  // At 60 beats a minute a beat is one second, so the 12 bars last 48 s.
  Song s(60.0, 4, 12, 7601);
  s.mix.reverbRoom = 0.92;
  s.mix.reverbDamping = 0.6;
  s.mix.reverbPreDelay = 0.03;
  s.mix.echoBeats = 1.5;
  s.mix.echoFeedback = 0.3;
  s.mix.targetRmsDb = -19.5;
  const Progression prog = parseProgression("Dm:4 Bb:4 Gm:4 A:4 Dm:4 Eb:4 A:4 Dm:4 Bb:4 Gm:4 Eb:4 A:4");

  s.add(Part("organ", softOrgan(), -6.0, 0.5)).overChords(prog, 4.0, "C", 50, 0.7f);
  s.add(Part("pedal", organ(), -12.0, 0.4)).overChords(prog, 4.0, "B", 38, 0.6f);
  // Each step lasts two bars, so the count is 6 rather than 12: 6 * 8 = 48 beats.
  s.add(Part("drone", drone(), -15.0, 0.3)).notes(0, 8.0, times("D2+A2", 6), 0.7f);
  s.add(Part("choir", choir(), -8.0, 0.6, 0.2))
      .notes(0, 1.0,
             "A4 - - - | Bb4 - - A4 | G4 - - - | A4 - C#5 - | D5 - - - | Eb5 - - D5 | C#5 - - - | D5 - - . | "
             "F5 - - D5 | Bb4 - - - | G4 - Bb4 - | A4 - - .",
             0.6f);
  s.add(Part("bell", churchBell(), -12.0, 0.6)).notes(0, 4.0, "D3 . . . D3 . . . D3 . A2 .", 0.7f);
  s.add(Part("heart", taiko(), -10.0, 0.2)).notes(0, 0.25, times("D2! . D2? . . . . . . . . . . . . .", 12), 0.7f);
  // Alternates a falling figure with a silent bar: notes in bars 8 and 10, rests in 9 and 11. The
  // second figure spells the Eb chord sounding in bar 10.
  s.add(Part("bones", xylophone(), -9.0, 0.5, 0.4)).notes(s.bar(8), 0.5, "D6 . A5 . F5 . . . " + times(". . . . . . . .", 1) +
                                                                              "Eb6 . Bb5 . G5 . . . " + times(". . . . . . . .", 1),
                                                            0.5f);
  s.add(Part("swell", swell(), -16.0, 0.6)).hits(s.bar(10), 8.0, "x");
  return s.renderLoop();
}

// ---- KNIGHT: a march in C. Brass section, horns, tuba, snare, bass drum and timpani. ----
Buffer knight() {
  Song s(108.0, 4, 24, 7701);
  s.mix.reverbRoom = 0.72;
  s.mix.reverbDamping = 0.5;
  s.mix.echoBeats = 0.5;
  s.mix.echoFeedback = 0.15;
  s.mix.targetRmsDb = -18.5;
  const std::string a = "C:4 F:4 G:4 C:4 Am:4 F:4 Dm:2 G:2 C:4 ";
  const std::string b = "F:4 C:4 G:4 Am:4 F:4 C:4 G:4 G7:4 ";
  const Progression prog = parseProgression(a + b + a);
  const std::string tuneA =
      "G4 - - G4 C5 - - E5 | F5 - - E5 D5 - C5 - | D5 - - D5 G5 - - F5 | E5 - - - C5 - - - | "
      "C5 - - B4 A4 - C5 - | F5 - - E5 F5 - A5 - | G5 - F5 - E5 - D5 - | C5 - - - - - G4 - ";
  const std::string tuneB =
      "A4 - - A4 C5 - F5 - | E5 - - D5 C5 - G4 - | B4 - - C5 D5 - G5 - | E5 - - - - - . . | "
      "F5 - - F5 A5 - - F5 | G5 - - E5 C5 - - E5 | D5 - - D5 G5 - F5 - | F5 - - - D5 - B4 - ";

  // The trumpets rest in bars 8 to 15 while the horns carry the second tune, then return with the
  // first, which the horns now double an octave lower.
  s.add(Part("trumpets", brass(), -5.0, 0.3)).notes(0, 0.5, tuneA).notes(s.bar(16), 0.5, tuneA, 0.85f).humanize(0.005, 0.06);
  s.add(Part("horns", horn(), -5.0, 0.35))
      .notes(s.bar(8), 0.5, tuneB, 0.8f)
      .notes(s.bar(16), 0.5, tuneA, 0.65f, -12)
      .humanize(0.006, 0.06);
  s.add(Part("stabs", brass(), -13.0, 0.3)).overChords(prog, 1.0, "C - C C?", 55, 0.6f).legato(0.8).humanize(0.004, 0.08);
  s.add(Part("pad", horn(), -15.0, 0.4)).overChords(prog, 4.0, "C", 48, 0.5f);
  // Parses section b by itself with an offset of bar 8, so the strings play in the middle section
  // and stay out of the others. Its chords must keep to the place b has in prog.
  s.add(Part("strings", stringPad(), -12.0, 0.45)).overChords(parseProgression(b, s.bar(8)), 4.0, "C'", 55, 0.5f);
  s.add(Part("tuba", tuba(), -5.0, 0.05)).overChords(prog, 1.0, "B . 2, .", 36, 0.8f).legato(0.6);
  // This pattern is two bars long, 32 quarter-beat steps, so it is repeated 12 times to cover 24
  // bars.
  const std::string snareBars = "X..ox.o.X..ox.o. X..ox.o.X.o.xxxX ";
  s.add(Part("snare", marchSnare(), -12.0, 0.2)).hits(0, 0.25, times(snareBars, 12)).humanize(0.003, 0.1);
  s.add(Part("bass drum", kick(), -10.0, 0.1)).hits(0, 0.25, times("X.......X.......", 24));
  // Both rolls are eight steps of an eighth of a beat, one beat in total. The second starts at
  // beat 95 of 96, so it ends as the loop restarts on the opening crash.
  s.add(Part("timpani", timpani(), -10.0, 0.25))
      .overChords(prog, 4.0, "B", 43, 0.7f)
      .notes(s.bar(8) - 1.0, 0.125, "G2? G2? G2? G2 G2 G2 G2 G2!")
      .notes(s.bar(24) - 1.0, 0.125, "G2? G2? G2? G2 G2 G2 G2 G2!");
  s.add(Part("crash", crash(), -12.0, 0.3)).hits(0, 1.0, "X").hits(s.bar(8), 1.0, "X").hits(s.bar(16), 1.0, "X");
  return s.renderLoop();
}

// Pairs a public name with the function that composes it. Storing a function pointer means listing
// the names renders nothing.
struct Track {
  const char* name;
  Buffer (*make)();
};

// In the sound board's music order.
const Track TRACKS[] = {
    {"DEFAULT", defaultTrack}, {"FOLK", folk},     {"GOBLIN", goblin}, {"ROGUE", rogue},
    {"WIZARD", wizard},        {"UNDEAD", undead}, {"KNIGHT", knight}, {"MENU", menu},
};

}  // namespace

const std::vector<std::string>& musicNames() {
  // Built once, on the first call, from the table, so names and order cannot drift from what
  // renderMusic accepts. The returned reference stays valid for later calls.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Track& t : TRACKS) v.emplace_back(t.name);
    return v;
  }();
  return names;
}

// Composes and renders the track afresh on each call and keeps no copy, so a caller that needs it
// twice should hold on to the buffer.
Buffer renderMusic(std::string_view name) {
  // Compares the text exactly, including case: "MENU" matches, "menu" does not.
  for (const Track& t : TRACKS)
    if (name == t.name) return t.make();
  // Reached when no entry matches, an empty name included. The view is turned into a std::string
  // so that it can be appended to the message.
  throw std::invalid_argument("unknown music track " + std::string(name));
}

}  // namespace synth
