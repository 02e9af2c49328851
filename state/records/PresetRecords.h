#pragma once

#include "state/records/EffectRecords.h"
#include "state/records/LayerRecords.h"
#include "state/records/OscillatorRecords.h"
#include "state/records/PatternRecords.h"
#include "state/records/RecordTypes.h"

#include <cassert>
#include <cstddef>

// Non-zero marks a state stored with the opposite byte order.
using ENDIAN_PRESET = Tarq::u8;
// Writer version, 0x00MMmmpp from 4.5.0 on (plain build numbers up to 4080).
using VERSION_PRESET = Tarq::u32;

struct PROPERTIES_PRESET
{
    char oldName[28]; // filled only by legacy records
    Tarq::u32 version;
    Tarq::i8 volumeBoost;
    Tarq::i8 output; // host parameter "output"
    Tarq::i8 velocityVolume;
    char author[16];
    Tarq::u8 authorEnd;
    Tarq::u16 voices; // 1-100; 0 takes the instance's limit
    char name[64];    // category code, a blank, the name
    char collection[64];
    char displayName[64];
    Tarq::u8 unused246[2];
    Tarq::u32 legacy248;
};

// Limiter of version-3 presets; read only, converted on load.
struct VER3_LIMITER_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 gain;
    Tarq::i8 threshold;
    Tarq::i8 attack;
    Tarq::i8 release;
};

// Amounts the preset adds to every layer's filters.
struct FILTER_MOD_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 envelope;
    Tarq::i8 cutoff;
    Tarq::i8 resonance;
    Tarq::i8 attack;
    Tarq::i8 decay;
    Tarq::i8 sustain;
    Tarq::i8 release;
    Tarq::i8 velocity;
};

// Amounts the preset adds to every layer's amplifier.
struct AMP_MOD_PRESET
{
    Tarq::u8 enable;
    Tarq::i8 pan;
    Tarq::i8 spike;
    Tarq::i8 spread;
    Tarq::i8 attack;
    Tarq::i8 decay;
    Tarq::i8 sustain;
    Tarq::i8 release;
    Tarq::i8 drive;
};

struct VIBRATO_PRESET
{
    Tarq::u8 source; // 0 mod wheel, 1 aftertouch, 2 both, 3-6 macros
    Tarq::i8 speed;
    Tarq::i8 depth;
    Tarq::u8 enable;
};

struct PITCHBEND_PRESET
{
    Tarq::i8 up;   // semitones
    Tarq::i8 down; // semitones, stored negative
    Tarq::i8 speed;
    Tarq::u8 enable;
};

// One slot of the main modulation matrix.
struct MODMATRIX_SLOT
{
    Tarq::i8 src;
    Tarq::i8 depth;
    Tarq::u8 legacy2[2]; // legacy destination index before version 2500
    char destination[16];
    Tarq::u8 enable;
    Tarq::u8 unused21;
    Tarq::u8 curve;
    Tarq::u8 bipolar;
};

constexpr int kNumUserLfoShapes = 6; // 5 and above run the chaos shape

struct USER_LFO_PRESET
{
    Tarq::u8 shape;
    Tarq::i8 speed;
    Tarq::u8 sync;
    Tarq::i8 granular;
    Tarq::i8 syncSpeed;
    Tarq::i8 depth;
    Tarq::u8 setting6;
    Tarq::i8 smooth;
    Tarq::u8 trigger;
    Tarq::i8 offset;
    Tarq::u8 unused10[2];
};

struct MACROS_PRESET
{
    Tarq::f32 value; // 0..1, host parameters "macro 1" to "macro 4"
    char name[32];
};

struct KEYZONE_ZONE
{
    Tarq::u8 enable;
    Tarq::i8 low;
    Tarq::i8 high;
};

constexpr int kNumKeyZones = 16;

struct KEYZONE_PRESET
{
    Tarq::u8 count;
    KEYZONE_ZONE zones[kNumKeyZones];
};

// One line per layer.
struct FEATURE_MATRIX_LINE
{
    Tarq::u8 mute;            // the layer's silent switch
    Tarq::u8 legacyPortaOff;  // before 4.5.0
    Tarq::u8 unused2[6];
};

// The whole sound of one instance: the edit buffer every page, the DSP and the chunk lists read in place.
struct OS_PRESET
{
    ENDIAN_PRESET endian;
    Tarq::u8 unused1[3];
    VERSION_PRESET version;
    PROPERTIES_PRESET properties;
    OSC_PRESET osc[Tarq::kNumOscillators];
    OSC_NAME_PRESET oscNames[Tarq::kNumOscillators];
    Tarq::FMPreset fm[Tarq::kNumOscillators];
    CLOUD_PRESET cloud[Tarq::kNumOscillators];
    RETRO_PRESET retro[Tarq::kNumOscillators];
    GRAIN_PRESET grain[Tarq::kNumOscillators];
    LAY_PRESET layers[Tarq::kNumLayers];
    VER3_LIMITER_PRESET ver3Limiter;
    Tarq::u8 unused294089[3];
    FX_CHAIN_PRESET oldFxChain; // kept from an older layout; no chunk names it
    Tarq::u8 unused337754[2];
    FILTER_MOD_PRESET filterMod;
    AMP_MOD_PRESET ampMod;
    VIBRATO_PRESET vibrato;
    PITCHBEND_PRESET pitchBend;
    PORTAMENTO_PRESET portamento;
    Tarq::u8 unused337785;
    MODMATRIX_SLOT modMatrix[24];
    USER_LFO_PRESET userLfos[4];
    ARP_PRESET arp;
    ARP_PATTERN_PRESET arpPattern;
    SEQUENCE_PRESET sequence;
    FEATURE_MATRIX_LINE featureMatrix[Tarq::kNumLayers];
    OSC_MATRIX_LINE oscMatrix[Tarq::kNumOscillators];
    MACROS_PRESET macros[4];
    KEYZONE_PRESET keyZones;
    Tarq::u8 unused346529[3];
    // Controller positions and the solo mask: never stored in a chunk.
    Tarq::f32 pitchBendWheel; // 0.5 at rest
    Tarq::f32 modWheel;
    Tarq::u32 layerSoloMask; // bit n: layer n soloed
    FX_GROUP_PRESET fxGroups[Tarq::kNumFxGroups];

    LAY_PRESET& layer(int index) noexcept
    {
        assert(index >= 0 && index < Tarq::kNumLayers);
        return layers[index];
    }
    const LAY_PRESET& layer(int index) const noexcept
    {
        assert(index >= 0 && index < Tarq::kNumLayers);
        return layers[index];
    }
    OSC_PRESET& oscillator(int slot) noexcept
    {
        assert(slot >= 0 && slot < Tarq::kNumOscillators);
        return osc[slot];
    }
    const OSC_PRESET& oscillator(int slot) const noexcept
    {
        assert(slot >= 0 && slot < Tarq::kNumOscillators);
        return osc[slot];
    }
    OSC_NAME_PRESET& oscillatorName(int slot) noexcept
    {
        assert(slot >= 0 && slot < Tarq::kNumOscillators);
        return oscNames[slot];
    }
    const OSC_NAME_PRESET& oscillatorName(int slot) const noexcept
    {
        assert(slot >= 0 && slot < Tarq::kNumOscillators);
        return oscNames[slot];
    }
    // Groups 0-15 belong to the layers; index 16 is the main chain.
    FX_GROUP_PRESET& fxGroup(int index) noexcept
    {
        assert(index >= 0 && index < Tarq::kNumFxGroups);
        return fxGroups[index];
    }
    const FX_GROUP_PRESET& fxGroup(int index) const noexcept
    {
        assert(index >= 0 && index < Tarq::kNumFxGroups);
        return fxGroups[index];
    }
    FX_GROUP_PRESET& mainFxGroup() noexcept { return fxGroups[Tarq::kMainFxGroup]; }
    const FX_GROUP_PRESET& mainFxGroup() const noexcept { return fxGroups[Tarq::kMainFxGroup]; }
};

ORVEL_RECORD_SIZE(PROPERTIES_PRESET, 252);
ORVEL_FIELD_AT(PROPERTIES_PRESET, version, 28);
ORVEL_FIELD_AT(PROPERTIES_PRESET, volumeBoost, 32);
ORVEL_FIELD_AT(PROPERTIES_PRESET, output, 33);
ORVEL_FIELD_AT(PROPERTIES_PRESET, author, 35);
ORVEL_FIELD_AT(PROPERTIES_PRESET, voices, 52);
ORVEL_FIELD_AT(PROPERTIES_PRESET, name, 54);
ORVEL_FIELD_AT(PROPERTIES_PRESET, collection, 118);
ORVEL_FIELD_AT(PROPERTIES_PRESET, displayName, 182);
ORVEL_FIELD_AT(PROPERTIES_PRESET, legacy248, 248);
ORVEL_RECORD_SIZE(VER3_LIMITER_PRESET, 5);
ORVEL_RECORD_SIZE(FILTER_MOD_PRESET, 9);
ORVEL_FIELD_AT(FILTER_MOD_PRESET, velocity, 8);
ORVEL_RECORD_SIZE(AMP_MOD_PRESET, 9);
ORVEL_FIELD_AT(AMP_MOD_PRESET, drive, 8);
ORVEL_RECORD_SIZE(VIBRATO_PRESET, 4);
ORVEL_RECORD_SIZE(PITCHBEND_PRESET, 4);
ORVEL_RECORD_SIZE(MODMATRIX_SLOT, 24);
ORVEL_FIELD_AT(MODMATRIX_SLOT, destination, 4);
ORVEL_FIELD_AT(MODMATRIX_SLOT, enable, 20);
ORVEL_FIELD_AT(MODMATRIX_SLOT, bipolar, 23);
ORVEL_RECORD_SIZE(USER_LFO_PRESET, 12);
ORVEL_FIELD_AT(USER_LFO_PRESET, offset, 9);
ORVEL_RECORD_SIZE(MACROS_PRESET, 36);
ORVEL_FIELD_AT(MACROS_PRESET, name, 4);
ORVEL_RECORD_SIZE(KEYZONE_ZONE, 3);
ORVEL_RECORD_SIZE(KEYZONE_PRESET, 49);
ORVEL_RECORD_SIZE(FEATURE_MATRIX_LINE, 8);

ORVEL_RECORD_SIZE(OS_PRESET, 1095156);
ORVEL_FIELD_AT(OS_PRESET, version, 4);
ORVEL_FIELD_AT(OS_PRESET, properties, 8);
ORVEL_FIELD_AT(OS_PRESET, osc, 260);
ORVEL_FIELD_AT(OS_PRESET, oscNames, 6404);
ORVEL_FIELD_AT(OS_PRESET, fm, 14596);
ORVEL_FIELD_AT(OS_PRESET, cloud, 51716);
ORVEL_FIELD_AT(OS_PRESET, retro, 52484);
ORVEL_FIELD_AT(OS_PRESET, grain, 52740);
ORVEL_FIELD_AT(OS_PRESET, layers, 52996);
ORVEL_FIELD_AT(OS_PRESET, ver3Limiter, 294084);
ORVEL_FIELD_AT(OS_PRESET, oldFxChain, 294092);
ORVEL_FIELD_AT(OS_PRESET, filterMod, 337756);
ORVEL_FIELD_AT(OS_PRESET, ampMod, 337765);
ORVEL_FIELD_AT(OS_PRESET, vibrato, 337774);
ORVEL_FIELD_AT(OS_PRESET, pitchBend, 337778);
ORVEL_FIELD_AT(OS_PRESET, portamento, 337782);
ORVEL_FIELD_AT(OS_PRESET, modMatrix, 337786);
ORVEL_FIELD_AT(OS_PRESET, userLfos, 338362);
ORVEL_FIELD_AT(OS_PRESET, arp, 338410);
ORVEL_FIELD_AT(OS_PRESET, arpPattern, 338456);
ORVEL_FIELD_AT(OS_PRESET, sequence, 339992);
ORVEL_FIELD_AT(OS_PRESET, featureMatrix, 346144);
ORVEL_FIELD_AT(OS_PRESET, oscMatrix, 346272);
ORVEL_FIELD_AT(OS_PRESET, macros, 346336);
ORVEL_FIELD_AT(OS_PRESET, keyZones, 346480);
ORVEL_FIELD_AT(OS_PRESET, pitchBendWheel, 346532);
ORVEL_FIELD_AT(OS_PRESET, modWheel, 346536);
ORVEL_FIELD_AT(OS_PRESET, layerSoloMask, 346540);
ORVEL_FIELD_AT(OS_PRESET, fxGroups, 346544);
ORVEL_FIELD_AT(OS_PRESET, fxGroups[16], 346544 + 16 * 44036);
static_assert(offsetof(OS_PRESET, fxGroups[16]) + sizeof(FX_GROUP_PRESET) == sizeof(OS_PRESET),
              "the main chain ends the record");
