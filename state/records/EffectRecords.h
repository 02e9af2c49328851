/*
 * Lays out the records of one FX group byte by byte. FX_GROUP_PRESET nests the group's properties,
 * a chain with one record per kind of effect, two LFOs and eight modulation slots. The preset code
 * binds these records to chunks, clears them with memset and reaches some fields by raw byte
 * offset, so field order, widths and filler bytes must stay as they are. The size and offset lines
 * at the end list the expected numbers; inserting or widening a field shifts the fields behind it
 * and breaks them.
 */
#pragma once

#include "state/records/LayerRecords.h"
#include "state/records/RecordTypes.h"

#include <cstddef>

// Single-byte members only, so the size is 64 + 1 = 65 without padding; FX_GROUP_PRESET adds three
// filler bytes behind it.
struct FX_GROUP_PROPERTIES
{
    char name[64];
    Tarq::u8 active; // while 0 none of the group's chunks is written
};

// Band-split setting of one chain entry.
struct FX_CHAIN_FX_PROP
{
    Tarq::u8 split;
    Tarq::i8 lowSplit;
    Tarq::i8 highSplit;
    Tarq::u8 unused3;
};

// 32 entries of 16 characters take 512 bytes, from offset 65 to 576, which puts hold at 577.
constexpr int kMaxChainEntries = 32;
constexpr int kChainEntryLength = 16;

// The order of the effects of a group.
struct FX_CHAIN_PROP
{
    // Not idle despite its name: decodeRackPreset writes the rack's file name here, cut to fit
    // with its terminator.
    Tarq::u8 unused0[64];
    Tarq::i8 count; // 0 or less: empty chain
    char entries[kMaxChainEntries][kChainEntryLength];
    Tarq::u8 hold; // while set the control tick leaves the group alone
    FX_CHAIN_FX_PROP fxProps[kMaxChainEntries];
};

struct DELAY_PRESET
{
    Tarq::u8 enable;
    Tarq::u8 unused1;
    Tarq::i8 mix;
    // Files older than 5.0 hold an index from 0 to 17 here; convertEffectPresetVersion maps it to
    // the 0-121 scale.
    Tarq::i8 time;
    Tarq::i8 feedback;
    Tarq::i8 highCut;
    Tarq::i8 lowCut;
    Tarq::i8 modulation;
    char mode[16]; // "mono", "stereo", "cross", "pingpong"
    Tarq::u8 sync;
    Tarq::u8 unused25[3];
};

struct REVERB_PRESET
{
    Tarq::u8 enable;
    Tarq::u8 unused1;
    Tarq::i8 mix;
    Tarq::i8 decay;
    Tarq::u8 unused4;
    Tarq::i8 lowCut;
    Tarq::i8 highCut;
    Tarq::i8 modulation;
    // Needs 16 bits because 1000 exceeds the range of an i8. Offset 8 is even, so no padding
    // appears before it.
    Tarq::i16 preDelay; // milliseconds 0-1000
    char type[16];      // "room", "hall", ... "singularity"
    Tarq::i8 damping;
    Tarq::i8 earlyLate;
    Tarq::u8 shimmer;
    Tarq::i8 feedback;
    Tarq::i8 shift; // semitones -12..12
    Tarq::i8 split;
};

// Convolution reverb.
struct IMPULSE_PRESET
{
    // Holds the name only in older data. convertEffectPresetVersion moves it to name and clears
    // it, so a non-zero first byte means it has not been converted yet.
    char legacyName[32];
    Tarq::u8 enable;
    Tarq::i8 dry;
    Tarq::i8 wet;
    Tarq::i8 pitch;
    Tarq::i16 preDelay;
    Tarq::i8 highCut;
    Tarq::i8 lowCut;
    Tarq::i16 midBoost;
    Tarq::i16 highBoost;
    // Eight values of 4 bytes run from offset 44 to 75. The element must not demand 4-byte
    // alignment: that would round the chain's 43662 bytes up to 43664.
    Tarq::PackedFloat envelope[8];
    // Filler from 76 to 79 that keeps outWidth at offset 80.
    Tarq::u8 unused76[4];
    Tarq::i16 outWidth;
    Tarq::i16 gain;
    Tarq::u8 envelopeOn;
    Tarq::u8 unused85;
    Tarq::i16 inWidth;
    // Read through impulseName, which does not depend on a terminator within the 128 bytes.
    char name[128];
};

struct GLITCH_STEP
{
    Tarq::PackedFloat values[6];
};

constexpr int kGlitchPatterns = 12;
constexpr int kGlitchSteps = 128;

// 128 steps of 24 bytes are 3072, and the four settings make 3076.
struct GLITCH_PATTERN
{
    GLITCH_STEP steps[kGlitchSteps];
    Tarq::u8 settings[4];
};

struct GLITCH_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 dry;
    Tarq::i8 wet;
    Tarq::u8 midiTrigger;
    Tarq::i8 lengthChoice;
    Tarq::i8 depth;
    Tarq::i8 shift;
    Tarq::i8 wholeSetting;
    // 12 patterns of 3076 bytes take 36912, so smooth follows at offset 36920.
    GLITCH_PATTERN patterns[kGlitchPatterns];
    Tarq::i8 smooth;
    // Offset 36921, with gridY at 36922; the version conversion addresses both by these numbers.
    Tarq::u8 gridX;
    Tarq::u8 gridY;
    Tarq::u8 unused36923;
};

// Three-band upward/downward compressor.
struct OTTER_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 dry;
    Tarq::i8 wet;
    // Older files carry just this threshold and the ratio after it; conversion copies them to the
    // low and high bands.
    Tarq::i8 midThreshold;
    Tarq::i8 midRatio;
    // Both splits are on a different scale in files older than 5.0 and are recalculated on load.
    Tarq::i8 lowSplit;
    Tarq::i8 highSplit;
    Tarq::i8 lowGain;
    Tarq::i8 midGain;
    Tarq::i8 highGain;
    Tarq::i8 envScale;
    // This and the next three fields are bytes 11 to 14, which the conversion writes by offset.
    // Reordering them would send the thresholds and ratios to the wrong bands.
    Tarq::i8 lowThreshold;
    Tarq::i8 highThreshold;
    Tarq::i8 lowRatio;
    Tarq::i8 highRatio;
    Tarq::u8 flag15;
    Tarq::u8 flag16;
    Tarq::u8 unused17[3];
};

struct MAIN_FILTER_PRESET
{
    Tarq::u8 enable;
    Tarq::u8 unused1;
    Tarq::i8 cutoff;
    Tarq::i8 resonance;
    char type[16]; // "lp6" .. "ntch24"
};

constexpr int kTranceGateSteps = 64;

struct TG_PRESET
{
    // Replaced by the file name when a trance-gate preset is loaded; at most 31 bytes of text fit
    // before the terminator.
    char name[32];
    Tarq::u8 enable;
    Tarq::u8 stereo;
    Tarq::i8 mix;
    Tarq::i8 speed; // 0-20
    Tarq::i8 contour;
    // The headerless form stores n for a length of 8n + 8, so 0 to 3 cover 8 to 32.
    Tarq::i8 length; // 2-32
    Tarq::i8 width;
    Tarq::i8 shuffle;
    // Occupies offsets 40 to 48. A headerless preset supplies the last eight bytes and leaves
    // settings[0] at its default.
    Tarq::u8 settings[9];
    Tarq::i8 delay;
    Tarq::i8 fadeIn;
    Tarq::i8 loopStart;
    Tarq::u8 steps[kTranceGateSteps];
};

// The two single bytes in front keep the 16-bit fields on even offsets, giving 8 bytes without
// padding.
struct EQ_BAND
{
    Tarq::u8 enable;
    Tarq::i8 type;
    Tarq::i16 freq; // Hz
    Tarq::i16 gain;
    Tarq::i16 q;
};

// resetFxGroupForRack keeps this record while it resets the rest of the chain.
struct HEX_EQ_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 outputGain; // steps of 0.2 dB
    // Moves the bands to offset 4; six bands of 8 bytes then end at 52.
    Tarq::u8 unused2[2];
    EQ_BAND bands[6];
};

constexpr int kNumInsertTypes = 31;

struct INSERT_FX_PROP
{
    Tarq::u8 enable;
    Tarq::u8 type; // 0-30
};

// The settings of one insert-effect type inside a slot.
struct INSERT_FX_TYPE_PRESET
{
    // A rack reset sets values[1] to 127 and the others to 0.
    Tarq::i8 values[34];
};

// A slot keeps the settings of every type, so switching type and back keeps them.
struct INSERT_FX_SLOT
{
    // The slot adds up to 2 + 31 * 34 + 32 = 1088 bytes, with the last type block at 2 + 30 * 34 =
    // 1022.
    INSERT_FX_PROP prop;
    INSERT_FX_TYPE_PRESET types[kNumInsertTypes];
    char name[32];
};

// This record and the ones after it up to PARTICLE_PRESET hold single bytes only, so they can
// follow each other at odd offsets without padding.
struct BAND_BOOST
{
    Tarq::u8 enable;
    Tarq::i8 low;
    Tarq::i8 mid;
    Tarq::i8 freq;
    Tarq::i8 high;
};

struct ENV_FOLLOWER_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 gain;
    Tarq::i8 attack;
    Tarq::i8 release;
    Tarq::i8 delay;
};

struct DUCKER_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 depth;
    Tarq::i8 length;
    Tarq::i8 shape;
    Tarq::u8 unused4;
};

struct VINYLIZER_PRESET
{
    Tarq::u8 enable;
    // The enable byte accounts for the shift, so the array index equals the parameter number:
    // params[0] is byte 1 and drives parameter 0.
    Tarq::i8 params[23]; // byte n drives parameter n - 1
};

// Bucket-brigade delay.
struct BBD_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 mix;
    Tarq::i8 time;
    Tarq::i8 feedback;
    Tarq::i8 drive;
    Tarq::i8 age;
    Tarq::i8 width;
    Tarq::u8 sync;
    Tarq::i8 lowCut;
    Tarq::i8 highCut;
};

struct VOWEL_FILTER_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 vowels[5];
    Tarq::i8 fader;
    Tarq::i8 gainOut;
    Tarq::i8 mix;
    Tarq::i8 brightness;
};

struct PARTICLE_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 mix;
    Tarq::i8 density;
    Tarq::i8 lifetime;
    Tarq::i8 feedback;
    Tarq::i8 width;
    Tarq::i8 lowRange;
    Tarq::i8 highRange;
    Tarq::i8 lowCut;
    Tarq::i8 highCut;
    Tarq::i8 noise;
    Tarq::i8 motion;
    Tarq::i8 space;
    Tarq::i8 variation;
    Tarq::i8 preDelay;
};

// Equals the number of effect ids that isInsertId accepts in the effect-preset code.
constexpr int kNumInsertSlots = 5;

struct FX_CHAIN_PRESET
{
    FX_CHAIN_PROP prop;
    DELAY_PRESET delay;
    REVERB_PRESET reverb;
    // reverb ends at 734 + 32 = 766; the two bytes bring impulse to 768.
    Tarq::u8 unused766[2];
    IMPULSE_PRESET impulse;
    GLITCH_PRESET glitch;
    OTTER_PRESET otter;
    MAIN_FILTER_PRESET filter;
    TG_PRESET tranceGate;
    EQ_BAND eqBands[4];
    HEX_EQ_PRESET hexEq;
    // Five slots of 1088 bytes take 5440, from 38148 up to bandBoost at 43588.
    INSERT_FX_SLOT inserts[kNumInsertSlots];
    BAND_BOOST bandBoost;
    ENV_FOLLOWER_PRESET envFollower;
    DUCKER_PRESET ducker;
    VINYLIZER_PRESET vinylizer;
    BBD_PRESET bbd;
    VOWEL_FILTER_PRESET vowelFilter;
    PARTICLE_PRESET particle;
};

constexpr int kNumFxGroupLfoShapes = 7;

struct FX_GROUP_LFO_PRESET
{
    Tarq::u8 shape; // 0 sine, 1 triangle, 2 sawtooth, 3 ramp, 4 square, 6 chaos
    Tarq::i8 speed;
    Tarq::i8 sync;
    Tarq::i8 trigger;
    Tarq::i8 offset;
    Tarq::i8 granular;
    // This and depth are bytes 6 and 7, which a rack reset sets to 127 by offset.
    Tarq::i8 smooth;
    Tarq::i8 depth;
};

// One FX group, or the main chain at index 16.
struct FX_GROUP_PRESET
{
    FX_GROUP_PROPERTIES properties;
    // Fills 65 to 67 so that the chain starts at 68.
    Tarq::u8 unused65[3];
    FX_CHAIN_PRESET chain;
    // The chain ends at 68 + 43662 = 43730; two bytes bring the LFOs to 43732.
    Tarq::u8 unused43730[2];
    FX_GROUP_LFO_PRESET lfos[2];
    // Eight slots fill the 288 bytes from 43748 to the end at 44036, which makes 36 bytes each.
    MODMATRIX2_SLOT modSlots[8];
};

ORVEL_RECORD_SIZE(FX_GROUP_PROPERTIES, 65);
ORVEL_RECORD_SIZE(FX_CHAIN_FX_PROP, 4);
ORVEL_RECORD_SIZE(FX_CHAIN_PROP, 706);
ORVEL_FIELD_AT(FX_CHAIN_PROP, count, 64);
ORVEL_FIELD_AT(FX_CHAIN_PROP, entries, 65);
ORVEL_FIELD_AT(FX_CHAIN_PROP, hold, 577);
ORVEL_FIELD_AT(FX_CHAIN_PROP, fxProps, 578);
ORVEL_RECORD_SIZE(DELAY_PRESET, 28);
ORVEL_FIELD_AT(DELAY_PRESET, mix, 2);
ORVEL_FIELD_AT(DELAY_PRESET, modulation, 7);
ORVEL_FIELD_AT(DELAY_PRESET, mode, 8);
ORVEL_FIELD_AT(DELAY_PRESET, sync, 24);
ORVEL_RECORD_SIZE(REVERB_PRESET, 32);
ORVEL_FIELD_AT(REVERB_PRESET, modulation, 7);
ORVEL_FIELD_AT(REVERB_PRESET, preDelay, 8);
ORVEL_FIELD_AT(REVERB_PRESET, type, 10);
ORVEL_FIELD_AT(REVERB_PRESET, damping, 26);
ORVEL_FIELD_AT(REVERB_PRESET, split, 31);
ORVEL_RECORD_SIZE(IMPULSE_PRESET, 216);
ORVEL_FIELD_AT(IMPULSE_PRESET, enable, 32);
ORVEL_FIELD_AT(IMPULSE_PRESET, preDelay, 36);
ORVEL_FIELD_AT(IMPULSE_PRESET, highBoost, 42);
ORVEL_FIELD_AT(IMPULSE_PRESET, envelope, 44);
ORVEL_FIELD_AT(IMPULSE_PRESET, outWidth, 80);
ORVEL_FIELD_AT(IMPULSE_PRESET, envelopeOn, 84);
ORVEL_FIELD_AT(IMPULSE_PRESET, inWidth, 86);
ORVEL_FIELD_AT(IMPULSE_PRESET, name, 88);
ORVEL_RECORD_SIZE(GLITCH_STEP, 24);
ORVEL_RECORD_SIZE(GLITCH_PATTERN, 3076);
ORVEL_RECORD_SIZE(GLITCH_PRESET, 36924);
ORVEL_FIELD_AT(GLITCH_PRESET, patterns, 8);
ORVEL_FIELD_AT(GLITCH_PRESET, smooth, 36920);
ORVEL_FIELD_AT(GLITCH_PRESET, gridY, 36922);
ORVEL_RECORD_SIZE(OTTER_PRESET, 20);
ORVEL_FIELD_AT(OTTER_PRESET, highRatio, 14);
ORVEL_FIELD_AT(OTTER_PRESET, flag16, 16);
ORVEL_RECORD_SIZE(MAIN_FILTER_PRESET, 20);
ORVEL_FIELD_AT(MAIN_FILTER_PRESET, cutoff, 2);
ORVEL_FIELD_AT(MAIN_FILTER_PRESET, resonance, 3);
ORVEL_FIELD_AT(MAIN_FILTER_PRESET, type, 4);
ORVEL_RECORD_SIZE(TG_PRESET, 116);
ORVEL_FIELD_AT(TG_PRESET, enable, 32);
ORVEL_FIELD_AT(TG_PRESET, shuffle, 39);
ORVEL_FIELD_AT(TG_PRESET, delay, 49);
ORVEL_FIELD_AT(TG_PRESET, loopStart, 51);
ORVEL_FIELD_AT(TG_PRESET, steps, 52);
ORVEL_RECORD_SIZE(EQ_BAND, 8);
ORVEL_FIELD_AT(EQ_BAND, freq, 2);
ORVEL_FIELD_AT(EQ_BAND, q, 6);
ORVEL_RECORD_SIZE(HEX_EQ_PRESET, 52);
ORVEL_FIELD_AT(HEX_EQ_PRESET, bands, 4);
ORVEL_RECORD_SIZE(INSERT_FX_PROP, 2);
ORVEL_RECORD_SIZE(INSERT_FX_TYPE_PRESET, 34);
ORVEL_RECORD_SIZE(INSERT_FX_SLOT, 1088);
ORVEL_FIELD_AT(INSERT_FX_SLOT, types, 2);
// Checking the last element as well catches a change in the size of a type block, not just in
// where the array starts.
ORVEL_FIELD_AT(INSERT_FX_SLOT, types[30], 1022);
ORVEL_FIELD_AT(INSERT_FX_SLOT, name, 1056);
ORVEL_RECORD_SIZE(BAND_BOOST, 5);
ORVEL_RECORD_SIZE(ENV_FOLLOWER_PRESET, 5);
ORVEL_RECORD_SIZE(DUCKER_PRESET, 5);
ORVEL_RECORD_SIZE(VINYLIZER_PRESET, 24);
ORVEL_RECORD_SIZE(BBD_PRESET, 10);
ORVEL_RECORD_SIZE(VOWEL_FILTER_PRESET, 10);
ORVEL_RECORD_SIZE(PARTICLE_PRESET, 15);

ORVEL_RECORD_SIZE(FX_CHAIN_PRESET, 43662);
// Offsets within the chain; the group-level ones further down are 68 higher, so delay at 706 here
// is 774 there.
ORVEL_FIELD_AT(FX_CHAIN_PRESET, delay, 706);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, reverb, 734);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, impulse, 768);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, glitch, 984);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, otter, 37908);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, filter, 37928);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, tranceGate, 37948);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, eqBands[0], 38064);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, eqBands[3], 38088);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, hexEq, 38096);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, inserts[0], 38148);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, inserts[1], 39236);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, inserts[2], 40324);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, inserts[3], 41412);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, inserts[4], 42500);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, bandBoost, 43588);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, envFollower, 43593);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, ducker, 43598);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, vinylizer, 43603);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, bbd, 43627);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, vowelFilter, 43637);
ORVEL_FIELD_AT(FX_CHAIN_PRESET, particle, 43647);

ORVEL_RECORD_SIZE(FX_GROUP_LFO_PRESET, 8);
ORVEL_RECORD_SIZE(FX_GROUP_PRESET, 44036);
// Offsets from the start of the whole group record. A size change in one effect moves the entries
// behind it in both lists.
ORVEL_FIELD_AT(FX_GROUP_PRESET, properties.active, 64);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain, 68);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.delay, 774);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.reverb, 802);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.impulse, 836);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.glitch, 1052);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.otter, 37976);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.filter, 37996);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.tranceGate, 38016);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.eqBands, 38132);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.hexEq, 38164);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.inserts, 38216);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.bandBoost, 43656);
ORVEL_FIELD_AT(FX_GROUP_PRESET, chain.particle, 43715);
ORVEL_FIELD_AT(FX_GROUP_PRESET, lfos[0], 43732);
ORVEL_FIELD_AT(FX_GROUP_PRESET, lfos[1], 43740);
ORVEL_FIELD_AT(FX_GROUP_PRESET, modSlots, 43748);
