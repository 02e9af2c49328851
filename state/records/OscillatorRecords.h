#pragma once

#include "state/records/FMPreset.h"

#include "state/records/RecordTypes.h"

#include <cstddef>

// Stored settings of one oscillator slot; the editor groups them in cards.
struct OSC_PRESET
{
    Tarq::u8 mute;
    Tarq::u8 solo;
    Tarq::i8 playMode;            // sample card "Mode", 0-2
    char legacySampleName[32];    // start of the sample name before version 4000
    Tarq::i8 volume;              // "Vol"
    Tarq::i8 pan;                 // "Pan", -64..64
    Tarq::i8 transpose;           // "Trs"
    Tarq::i8 detune;              // "Det"
    Tarq::i8 randomDetune;        // "Rnd"
    Tarq::i8 keyTracking;         // "Ktrk"
    Tarq::u8 unisonMode;          // 0 uniform, 1 random
    Tarq::i8 unisonVoices;        // "Vcs", 0-3
    Tarq::i8 unisonDetune;        // -127..127
    Tarq::i8 unisonWidth;         // "Wdth"
    Tarq::i8 keyFadeIn;           // "Kfadein"
    Tarq::i8 keyLow;              // "Klow"
    Tarq::i8 keyHigh;             // "Khigh"
    Tarq::i8 keyFadeOut;          // "Kfadeout"
    Tarq::i8 velocityFadeIn;      // "Vfadein"
    Tarq::i8 velocityLow;         // "Vlow"
    Tarq::i8 velocityHigh;        // "Vhigh"
    Tarq::i8 velocityFadeOut;     // "Vfadeout"
    Tarq::i8 phaseMode;           // 0-2
    Tarq::i8 phaseMin;            // 0-99
    Tarq::i8 phaseMax;            // 0-99
    Tarq::u8 octaveUpOn;          // "1Up" card
    Tarq::i8 octaveUpVolume;
    Tarq::i8 startDelay;          // "Del"
    Tarq::i8 pulseWidth;          // "PWM"
    Tarq::i8 drive;               // "Drv"
    Tarq::i8 variation;           // "Var"
    Tarq::i8 variationShiftMode;  // 0-2
    Tarq::i8 variationShiftValue; // "Val"
    Tarq::u8 pitchOn;             // "Pitch" card
    Tarq::u8 unused65;
    Tarq::i16 bpm;                // 60-220
    Tarq::i8 wavetablePosition;   // "Pos"
    Tarq::i8 wavetableBend;       // "Bend"
    Tarq::i8 fold;
    Tarq::i8 remix;
    Tarq::i8 wavetableSync;
    Tarq::i8 formant;             // -127..127
    Tarq::i8 mirror;
    Tarq::i8 asymmetry;
    Tarq::u8 unused76;
    Tarq::i8 polygonTeeth;
    Tarq::i8 polygonRotation;
    Tarq::i8 polygonPhase;
    Tarq::i8 timestretchMode;
    Tarq::i8 timestretchFactor;   // -36..36
    Tarq::i16 timestretchOrder;   // 8, 16, ... 512; 128 normal
    Tarq::u8 type;                // generator kind 0-7 (OscillatorType)
    Tarq::u8 unused85;
    Tarq::u8 unisonOn;
    Tarq::u8 rangesOn;            // key and velocity ranges
    Tarq::i16 syncAmount;         // 0-4800
    Tarq::u8 oneOctave;           // time-stretch "1 Oct"
    Tarq::u8 syncMode;            // 0-2
    Tarq::u8 syncOn;
    Tarq::i8 amDepth;             // "AMd", -127..127
    Tarq::i16 amRate;             // "AMt", -2400..2400
};

// Generator kinds of OSC_PRESET::type.
enum OscillatorType : Tarq::u8
{
    kOscVirtualAnalog = 0,
    kOscSample = 1,
    kOscTimestretch = 2,
    kOscWavetable = 3,
    kOscRetro = 4,
    kOscCloud = 5,
    kOscFM = 6,
    kOscGrain = 7,
    kNumOscillatorTypes = 8,
};

// Source of a slot: "OSC/" plus a waveform name, or a sample, ROM or wavetable path; "OSC/" alone is none.
struct OSC_NAME_PRESET
{
    char name[128];
};

namespace Tarq
{
constexpr int kNumFMWaveforms = 8;
constexpr int kNumFMAlgorithms = 11;
} // namespace Tarq

struct CLOUD_PRESET
{
    Tarq::i16 autoSpeed; // -1000..1000
    Tarq::u8 density;    // 0-200
    Tarq::i8 grainLength;
    Tarq::i8 grainShape;
    Tarq::i8 pitchVariation;
    Tarq::i8 octaveVariationChance;
    Tarq::i8 balanceVariation;
    Tarq::i8 volumeVariation;
    Tarq::i8 positionVariation;
    Tarq::i8 reverseChance;
    Tarq::u8 sync;
};

struct RETRO_PRESET
{
    Tarq::u8 bits;   // 4-16
    Tarq::u8 rate;   // 0-9
    Tarq::u8 single; // play the centre zone of variation 0
    Tarq::u8 mono;
};

struct GRAIN_PRESET
{
    Tarq::i16 autoSpeed; // -1000..1000
    Tarq::u8 sync;
    Tarq::u8 unused3;
};

// One byte per slot: non-zero keeps the oscillator out of every voice.
struct OSC_MATRIX_LINE
{
    Tarq::u8 mute;
};

ORVEL_RECORD_SIZE(OSC_PRESET, 96);
ORVEL_FIELD_AT(OSC_PRESET, volume, 35);
ORVEL_FIELD_AT(OSC_PRESET, keyFadeIn, 45);
ORVEL_FIELD_AT(OSC_PRESET, velocityFadeOut, 52);
ORVEL_FIELD_AT(OSC_PRESET, octaveUpVolume, 57);
ORVEL_FIELD_AT(OSC_PRESET, variation, 61);
ORVEL_FIELD_AT(OSC_PRESET, bpm, 66);
ORVEL_FIELD_AT(OSC_PRESET, fold, 70);
ORVEL_FIELD_AT(OSC_PRESET, asymmetry, 75);
ORVEL_FIELD_AT(OSC_PRESET, polygonTeeth, 77);
ORVEL_FIELD_AT(OSC_PRESET, timestretchOrder, 82);
ORVEL_FIELD_AT(OSC_PRESET, type, 84);
ORVEL_FIELD_AT(OSC_PRESET, unisonOn, 86);
ORVEL_FIELD_AT(OSC_PRESET, rangesOn, 87);
ORVEL_FIELD_AT(OSC_PRESET, syncAmount, 88);
ORVEL_FIELD_AT(OSC_PRESET, syncOn, 92);
ORVEL_FIELD_AT(OSC_PRESET, amDepth, 93);
ORVEL_FIELD_AT(OSC_PRESET, amRate, 94);
ORVEL_RECORD_SIZE(OSC_NAME_PRESET, 128);
ORVEL_RECORD_SIZE(Tarq::FMOperatorPreset, 144);
ORVEL_FIELD_AT(Tarq::FMOperatorPreset, Freqoffset, 6);
ORVEL_FIELD_AT(Tarq::FMOperatorPreset, Phase, 15);
ORVEL_FIELD_AT(Tarq::FMOperatorPreset, userHarmonicCodes, 16);
ORVEL_FIELD_AT(Tarq::FMOperatorPreset, userHarmonics, 80);
ORVEL_RECORD_SIZE(Tarq::FMPreset, 580);
ORVEL_FIELD_AT(Tarq::FMPreset, op, 4);
ORVEL_FIELD_AT(Tarq::FMPreset, op[3], 436);
ORVEL_RECORD_SIZE(CLOUD_PRESET, 12);
ORVEL_FIELD_AT(CLOUD_PRESET, sync, 11);
ORVEL_RECORD_SIZE(RETRO_PRESET, 4);
ORVEL_RECORD_SIZE(GRAIN_PRESET, 4);
ORVEL_RECORD_SIZE(OSC_MATRIX_LINE, 1);
