#pragma once

#include "framework/TolvenTypes.h"

// A note the pattern editors audition; the control tick starts, times and ends it.
struct PreviewNoteSlot
{
    Tarq::u8 startPending = 0;
    Tarq::i8 layer = -1;
    Tarq::i8 note = -1; // -1: free
    Tarq::i32 startDelay = 0;
    Tarq::i32 remaining = -1;

    static PreviewNoteSlot freeSlot() noexcept { return PreviewNoteSlot{}; }
};
