#pragma once

#include "state/records/PatternRecords.h"
#include "foundation/SharedValues.h"
#include "state/records/RecordTypes.h"

#include <cstddef>

struct LAY_PROPERTIES
{
    Tarq::u8 enable;
    Tarq::u8 playable;    // derived by the engine's update: enabled and a source oscillator is ready
    Tarq::i8 oscMode;     // 0 all, 1 random, 2 in turn; anything else plays none
    Tarq::i8 trigMode;    // 0 note on, 1 note off, 2 pedal on, 3 pedal off
    Tarq::i8 probability; // percent
    char name[64];
    Tarq::i8 gain;        // -127..127
    Tarq::i8 fxGroup;     // 0-16, -1 none
    Tarq::u8 mute;
    Tarq::u8 scaleExempt;
};

// One byte per oscillator slot: non-zero when the slot feeds the layer.
struct LAY_SOURCE_OSC
{
    Tarq::u8 oscillators[Tarq::kNumOscillators];
};

struct FILTER_ROUTING_PRESET
{
    Tarq::u8 parallel;
    Tarq::i8 mix;
};

constexpr int kNumFilterTypes = 39;

struct FILTER_PRESET
{
    Tarq::u8 enable;
    Tarq::u8 type; // 0-38
    Tarq::i8 cutoff;
    Tarq::i8 resonance;
    Tarq::i8 envAmount;
    Tarq::i8 keyTracking;
    Tarq::i8 velocityTracking;
    Tarq::i8 random;
    Tarq::i8 envDelay;
    Tarq::i8 envAttack;
    Tarq::i8 envHold;
    Tarq::i8 envDecay;
    Tarq::i8 envSustain;
    Tarq::i8 envRelease;
    Tarq::i8 resonanceVelocityTracking; // "Rvtrk"
    Tarq::i8 envVelocityTracking;       // "Evtrk"
    Tarq::i8 drive;
};

struct AMP_PRESET
{
    Tarq::i8 drive;
    Tarq::i8 volume;
    Tarq::i8 pan; // -64..64
    Tarq::i8 velocityTracking;
    Tarq::i8 spread;
    Tarq::i8 randomPan;
    Tarq::i8 declick;
    Tarq::i8 attack;
    Tarq::i8 hold;
    Tarq::i8 decay;
    Tarq::i8 sustain;
    Tarq::i8 release;
    Tarq::i8 spike;
    Tarq::i8 panKeyTracking;
};

constexpr int kNumGlideTimes = 24;

// One per layer and one at preset level.
struct PORTAMENTO_PRESET
{
    Tarq::i8 mode;  // 0 poly, 1 retrigger, 2 legato
    Tarq::i8 speed; // glide-time table index 0-23
    Tarq::u8 enable;
};

struct KEYRANGE_PRESET
{
    Tarq::i8 low;
    Tarq::i8 high;
};

constexpr int kNumLayerLfoShapes = 8;

struct LFO_PRESET
{
    Tarq::u8 shape; // 0 sine .. 7 user
    Tarq::i8 speed;
    Tarq::i8 sync;
    Tarq::i8 trigger;
    Tarq::i8 offset;
    Tarq::i8 granularity;
    Tarq::i8 smoothing;
    Tarq::i8 depth;
    Tarq::i8 speedDelay;
    Tarq::i8 speedAttack;
    Tarq::i8 speedAmount;
    Tarq::i8 depthDelay;
    Tarq::i8 depthAttack;
    Tarq::i8 depthAmount;
    Tarq::i8 legacyAmounts[3]; // cutoff, resonance, pitch before version 4000
    Tarq::i8 volume;
    Tarq::i8 pan;
    Tarq::i8 legacyAmounts2[3]; // pulse width and the first two inserts before version 4000
    Tarq::u8 userShape[16];
};

constexpr int kEnvelopeMaxPoints = 128; // the table holds 128 points of three floats

// Multi-stage envelope; also the whole content of an envelope preset file. The modules read it in place.
struct MULTISTAGE_ENV_PRESET
{
    Tarq::u8 pointCount;
    Tarq::i8 loopStart;
    Tarq::u8 loopEnd;
    Tarq::u8 sync; // 0 free-running time, 1 tempo-synced
    Tarq::f32 speed;
    Tarq::u8 xGrid;
    Tarq::u8 trigger;
    Tarq::u8 revision;
    Tarq::u8 looped;
    Tarq::f32 points[kEnvelopeMaxPoints * 3]; // time, level and curve of each point
    Tarq::i8 depth;
    Tarq::u8 yGrid;
    Tarq::u8 loopRelease; // the release leaves the loop
    Tarq::u8 legacy;      // the bipolar output maps the depth first
    Tarq::u8 settings1552[4];

    // Atomic loads: the modules read the points while the editor draws them.
    Tarq::f32 pointTime(int k) const noexcept { return Tarq::loadShared(points[3 * k]); }
    Tarq::f32 pointLevel(int k) const noexcept { return Tarq::loadShared(points[3 * k + 1]); }
    Tarq::f32 pointCurve(int k) const noexcept { return Tarq::loadShared(points[3 * k + 2]); }
};

constexpr int kStepLfoMaxSteps = 32;

// Step LFO; also the whole content of a step-LFO preset file. The modules read it in place.
struct STEPSEQUENCER_PRESET
{
    Tarq::u8 length; // 2-32
    Tarq::i8 loopStart;
    Tarq::u8 trigger;
    Tarq::i8 contour; // the glide between steps
    Tarq::f32 speed;
    Tarq::u8 steps[kStepLfoMaxSteps * 2]; // per step its signed value and one further byte
    Tarq::i8 depth;
    Tarq::u8 unused73[3];

    // An atomic load: the modules read the steps while the editor draws them.
    Tarq::i8 stepValue(int k) const noexcept { return Tarq::i8(Tarq::loadShared(steps[2 * k])); }
};

struct FUNCMATRIX_SLOT
{
    char inputA[16];
    char inputB[16];
    Tarq::u8 operation;
    Tarq::u8 enable;
    Tarq::u8 bipolarA;
    Tarq::u8 bipolarB;
};

// One modulation slot of a layer or an FX group.
struct MODMATRIX2_SLOT
{
    char source[16];
    char destination[16];
    Tarq::i8 depth;
    Tarq::u8 enable;
    Tarq::u8 curve; // 0-9
    Tarq::u8 bipolar;
};

struct LAY_PRESET
{
    LAY_PROPERTIES properties;
    LAY_SOURCE_OSC sourceOsc;
    FILTER_ROUTING_PRESET filterRouting;
    FILTER_PRESET filters[2];
    AMP_PRESET amp;
    PORTAMENTO_PRESET portamento;
    KEYRANGE_PRESET keyRange;
    ARP_PRESET arp;
    ARP_PATTERN_PRESET arpPattern;
    SEQUENCE_PRESET sequence;
    LFO_PRESET lfos[2];
    Tarq::u8 unused8002[2];
    MULTISTAGE_ENV_PRESET envelopes[4];
    STEPSEQUENCER_PRESET stepLfos[2];
    Tarq::i8 keyZone; // zone of KEYZONE_PRESET, negative for none
    FUNCMATRIX_SLOT funcMatrix[5];
    MODMATRIX2_SLOT modMatrix[14];
    Tarq::u8 unused15065[3];
};

ORVEL_RECORD_SIZE(LAY_PROPERTIES, 73);
ORVEL_FIELD_AT(LAY_PROPERTIES, probability, 4);
ORVEL_FIELD_AT(LAY_PROPERTIES, name, 5);
ORVEL_FIELD_AT(LAY_PROPERTIES, gain, 69);
ORVEL_FIELD_AT(LAY_PROPERTIES, fxGroup, 70);
ORVEL_FIELD_AT(LAY_PROPERTIES, mute, 71);
ORVEL_FIELD_AT(LAY_PROPERTIES, scaleExempt, 72);
ORVEL_RECORD_SIZE(LAY_SOURCE_OSC, 64);
ORVEL_RECORD_SIZE(FILTER_ROUTING_PRESET, 2);
ORVEL_RECORD_SIZE(FILTER_PRESET, 17);
ORVEL_FIELD_AT(FILTER_PRESET, envDelay, 8);
ORVEL_FIELD_AT(FILTER_PRESET, envRelease, 13);
ORVEL_FIELD_AT(FILTER_PRESET, drive, 16);
ORVEL_RECORD_SIZE(AMP_PRESET, 14);
ORVEL_FIELD_AT(AMP_PRESET, attack, 7);
ORVEL_FIELD_AT(AMP_PRESET, panKeyTracking, 13);
ORVEL_RECORD_SIZE(PORTAMENTO_PRESET, 3);
ORVEL_RECORD_SIZE(KEYRANGE_PRESET, 2);
ORVEL_RECORD_SIZE(LFO_PRESET, 38);
ORVEL_FIELD_AT(LFO_PRESET, depthAmount, 13);
ORVEL_FIELD_AT(LFO_PRESET, volume, 17);
ORVEL_FIELD_AT(LFO_PRESET, pan, 18);
ORVEL_FIELD_AT(LFO_PRESET, userShape, 22);
ORVEL_RECORD_SIZE(MULTISTAGE_ENV_PRESET, 1556);
ORVEL_FIELD_AT(MULTISTAGE_ENV_PRESET, speed, 4);
ORVEL_FIELD_AT(MULTISTAGE_ENV_PRESET, looped, 11);
ORVEL_FIELD_AT(MULTISTAGE_ENV_PRESET, points, 12);
ORVEL_FIELD_AT(MULTISTAGE_ENV_PRESET, depth, 1548);
ORVEL_FIELD_AT(MULTISTAGE_ENV_PRESET, legacy, 1551);
ORVEL_RECORD_SIZE(STEPSEQUENCER_PRESET, 76);
ORVEL_FIELD_AT(STEPSEQUENCER_PRESET, speed, 4);
ORVEL_FIELD_AT(STEPSEQUENCER_PRESET, steps, 8);
ORVEL_FIELD_AT(STEPSEQUENCER_PRESET, depth, 72);
ORVEL_RECORD_SIZE(FUNCMATRIX_SLOT, 36);
ORVEL_FIELD_AT(FUNCMATRIX_SLOT, operation, 32);
ORVEL_RECORD_SIZE(MODMATRIX2_SLOT, 36);
ORVEL_FIELD_AT(MODMATRIX2_SLOT, depth, 32);
ORVEL_FIELD_AT(MODMATRIX2_SLOT, bipolar, 35);

ORVEL_RECORD_SIZE(LAY_PRESET, 15068);
ORVEL_FIELD_AT(LAY_PRESET, sourceOsc, 73);
ORVEL_FIELD_AT(LAY_PRESET, filterRouting, 137);
ORVEL_FIELD_AT(LAY_PRESET, filters[0], 139);
ORVEL_FIELD_AT(LAY_PRESET, filters[1], 156);
ORVEL_FIELD_AT(LAY_PRESET, amp, 173);
ORVEL_FIELD_AT(LAY_PRESET, portamento, 187);
ORVEL_FIELD_AT(LAY_PRESET, keyRange, 190);
ORVEL_FIELD_AT(LAY_PRESET, arp, 192);
ORVEL_FIELD_AT(LAY_PRESET, arpPattern, 238);
ORVEL_FIELD_AT(LAY_PRESET, sequence, 1774);
ORVEL_FIELD_AT(LAY_PRESET, lfos[0], 7926);
ORVEL_FIELD_AT(LAY_PRESET, lfos[1], 7964);
ORVEL_FIELD_AT(LAY_PRESET, envelopes[0], 8004);
ORVEL_FIELD_AT(LAY_PRESET, envelopes[1], 9560);
ORVEL_FIELD_AT(LAY_PRESET, envelopes[2], 11116);
ORVEL_FIELD_AT(LAY_PRESET, envelopes[3], 12672);
ORVEL_FIELD_AT(LAY_PRESET, stepLfos[0], 14228);
ORVEL_FIELD_AT(LAY_PRESET, stepLfos[1], 14304);
ORVEL_FIELD_AT(LAY_PRESET, keyZone, 14380);
ORVEL_FIELD_AT(LAY_PRESET, funcMatrix, 14381);
ORVEL_FIELD_AT(LAY_PRESET, modMatrix, 14561);
ORVEL_FIELD_AT(LAY_PRESET, unused15065, 15065);
