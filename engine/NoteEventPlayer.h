#pragma once

#include "engine/SequencePlayer.h"

// A layer's sequencer notes: the sequence player and the notes it started that still wait for their release.
struct NoteEventPlayer
{
    SequencePlayer sequence;

    // Empties the new-note part of the list, hands every pending note back as released and rewinds the player to
    // the start of its sequence.
    static void flush(SequencePlayerEvents& list, NoteEventPlayer& player) noexcept;
};
