// The synthesiser's sound palette: the tuned settings of every instrument the music and the
// effects play, so that a horn in a fanfare is the same horn as in the knights' march.
#pragma once
#include "Voices.h"

namespace synth::palette {

// Brass and winds
InstrumentPtr brass();        // bright section brass with a filter "blat"
InstrumentPtr horn();         // round, darker French horn
InstrumentPtr whistle();      // tin whistle
InstrumentPtr flute();        // breathy soft flute
InstrumentPtr bassoon();      // reedy, nasal, for staccato mischief
InstrumentPtr clarinet();

// Strings and plucks
InstrumentPtr lute();
InstrumentPtr harp();
InstrumentPtr pizzicato();
InstrumentPtr darkPluck();    // muted, tense plucks
InstrumentPtr fiddle();
InstrumentPtr stringPad();

// Keys, bells and mallets
InstrumentPtr electricPiano();
InstrumentPtr celesta();
InstrumentPtr glassBell();
InstrumentPtr glockenspiel();
InstrumentPtr marimba();
InstrumentPtr xylophone();
InstrumentPtr churchBell();
InstrumentPtr organ();
InstrumentPtr softOrgan();

// Pads, voices and basses
InstrumentPtr warmPad();
InstrumentPtr choir();
InstrumentPtr drone();
InstrumentPtr synthBass();
InstrumentPtr roundBass();    // soft sine-like bass
InstrumentPtr tuba();
InstrumentPtr pluckBass();

// Drums
InstrumentPtr kick();
InstrumentPtr snare();
InstrumentPtr brushSnare();
InstrumentPtr marchSnare();
InstrumentPtr hatClosed();
InstrumentPtr hatOpen();
InstrumentPtr shaker();
InstrumentPtr tambourine();
InstrumentPtr tom();
InstrumentPtr bodhran();
InstrumentPtr taiko();
InstrumentPtr timpani();
InstrumentPtr crash();
InstrumentPtr woodBlock();
InstrumentPtr clap();
InstrumentPtr boom();
InstrumentPtr swell();        // reversed-cymbal rise over the note's length

}  // namespace synth::palette
