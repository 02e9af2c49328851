#pragma once

#include "state/records/RecordTypes.h"

#include <cstddef>

// Arpeggiator settings, per layer and at preset level; also the content of arpeggiator preset files.
struct ARP_PRESET
{
    char name[32];
    Tarq::u8 enable;      // the preset-level switch overrides the layers' records
    Tarq::u8 mode;        // 5 chords, 6 sequencer
    Tarq::i8 inputFilter; // 0-9
    Tarq::i8 speed;       // 0-20, step-length table index
    Tarq::i8 octaves;     // 0-3
    Tarq::i8 gate;
    Tarq::i8 strumDelay;
    Tarq::i8 shuffle;
    Tarq::u16 setting40;  // 2 by default; meaning owned by the pattern player
    Tarq::i16 length;     // steps, at most 256
    Tarq::i16 loopStart;
};

struct ARP_PATTERN_STEP
{
    Tarq::i16 length; // thirty-seconds of a step; 0 is a rest
    Tarq::i8 octave;
    Tarq::i8 semitone;
    Tarq::u8 velocity;
    Tarq::u8 unused5;
};

constexpr int kArpPatternSteps = 256;

struct ARP_PATTERN_PRESET
{
    ARP_PATTERN_STEP steps[kArpPatternSteps];
};

struct SEQUENCE_EVENT
{
    Tarq::u16 start; // from the start of the previous event
    Tarq::u16 length;
    Tarq::u8 note;
    Tarq::u8 velocity;
};

constexpr int kSequenceEvents = 1024;

// Step-sequencer note events in start order.
struct SEQUENCE_PRESET
{
    Tarq::u16 eventCount; // at most 1024
    Tarq::u16 wrapGap;
    Tarq::u16 firstLoopEvent; // 65535 when none
    Tarq::u16 lastEvent;
    SEQUENCE_EVENT events[kSequenceEvents];
};

ORVEL_RECORD_SIZE(ARP_PRESET, 46);
ORVEL_FIELD_AT(ARP_PRESET, enable, 32);
ORVEL_FIELD_AT(ARP_PRESET, mode, 33);
ORVEL_FIELD_AT(ARP_PRESET, speed, 35);
ORVEL_FIELD_AT(ARP_PRESET, octaves, 36);
ORVEL_FIELD_AT(ARP_PRESET, gate, 37);
ORVEL_FIELD_AT(ARP_PRESET, setting40, 40);
ORVEL_FIELD_AT(ARP_PRESET, length, 42);
ORVEL_FIELD_AT(ARP_PRESET, loopStart, 44);
ORVEL_RECORD_SIZE(ARP_PATTERN_STEP, 6);
ORVEL_RECORD_SIZE(ARP_PATTERN_PRESET, 1536);
ORVEL_RECORD_SIZE(SEQUENCE_EVENT, 6);
ORVEL_RECORD_SIZE(SEQUENCE_PRESET, 6152);
ORVEL_FIELD_AT(SEQUENCE_PRESET, events, 8);
