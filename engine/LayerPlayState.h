#pragma once

#include "engine/NoteEventPlayer.h"
#include "engine/PatternPlayer.h"
#include "state/records/RecordTypes.h"

// What the engine keeps per layer between notes and ticks, next to the layer's modules.
struct LayerPlayState
{
    Tarq::IndexList<Tarq::kNumOscillators> sources; // playable source oscillators in oscillator order
    Tarq::u64 sourceMask = 0;                       // bit k: oscillator k feeds the layer
    int roundRobin = 0;
    float lastGlidePitch = 60.0f;
    int alternation = 0;
    PatternPlayer pattern;
    NoteEventPlayer events;
    bool parallelFilters = false;
    bool rendered = false;  // within one render call
    bool arpActive = false; // the arpeggiator ran in this tick
    Tarq::u8 pedalDown = 0;
};
