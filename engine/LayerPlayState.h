#pragma once

#include "engine/NoteEventPlayer.h"
#include "engine/PatternPlayer.h"
#include "state/records/RecordTypes.h"

// What the engine keeps per layer between notes and ticks, next to the layer's modules.
struct LayerPlayState
{
    int roundRobin = 0; // position in the layer's sounding list
    float lastGlidePitch = 60.0f;
    int alternation = 0;
    PatternPlayer pattern;
    NoteEventPlayer events;
    bool arpActive = false; // the arpeggiator ran in this tick
    Tarq::u8 pedalDown = 0;
};
