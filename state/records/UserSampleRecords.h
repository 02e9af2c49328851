#pragma once

#include "framework/TolvenChunkList.h"
#include "framework/TolvenTypes.h"

#include <juce_core/juce_core.h>

#include <bit>
#include <cstddef>

namespace Tarq
{
// The plain records of a user sample. Each is stored byte for byte as one chunk of the ".sample" file, so
// sizes, offsets and reserved bytes are part of the format.

struct PROP_PRESET
{
    u32 version;
    u8 variationCount;
    u8 currentVariation;
    u8 editorState6[2];
    u16 editorState8;
    u16 currentZone;
    u16 secondZone; // 0xFFFF: none
    i16 selectedSource; // -1 while a zone is shown, else an index into the sample's source files
    f64 viewStart, viewEnd; // the display's frames; end <= start while unset
    char libraryName[64];
    u32 editorState96;
    f32 editorState100[4];
    u32 editorState116;
};

struct IMPORT_PRESET
{
    u8 loopMode;  // 0 off, 1 detect, 2 from file metadata
    u8 sliceMode; // 0 off, 1 by note, 2 by beat
    u8 normalize;
    u8 crossfade;
    u8 detectRoot;
    i8 firstRoot;
    i8 rootStep; // key step minus one
    u8 confirmed;
    i32 crossfadePercent;
    f32 loopAttack;
    f32 startSensitivity;
    f32 endSensitivity;
    char destination[64];
    f32 beatSensitivity;
    u8 reserved92;
    u8 variations;    // 0 no, 1 round robin, 2 velocity
    u8 variationMode; // 0 detect, 1 variation first, 2 note first
    i8 count;
};

struct MIDIEXPORT_PRESET
{
    i8 firstKey;
    i8 lastKey;
    i8 noteLength;
    i8 gap;
    u8 keyStep;
    u8 velocity;
};

struct VARIATION_PROP_PRESET
{
    u16 zoneCount;
    u8 reserved2[2];
};

struct SAMPLE_PRESET
{
    char sourceName[260]; // relative to the ".sample" file's folder, UTF-8
    char displayName[64];
    i32 start;
    i32 end; // exclusive; also the loop end
    i32 loopStart;
    i32 crossfadeLength;
    i32 sampleRate;
    i32 rootKey;
    u8 highKey;
    u8 lowKey;
    u8 highVelocity;
    u8 lowVelocity;
    u8 loopOn;
    u8 normalize;
    u8 enabled;
    u8 crossfadeOn;
    i8 crossfadeCurve;
    i8 tune;
    i8 volume;
    i8 pan;

    juce::String getSourceName() const;
    void setSourceName(const juce::String& name) noexcept;
    void setDisplayName(const juce::String& name) noexcept;
};

struct WAVETABLE_PRESET
{
    u8 stereoToMono;  // 0 left, 1 right, 2 mix
    u8 smoothing;     // 0 none, 1 zero, 2 bend
    u8 normalization; // 0 none, 1 global, 2 single cycle
    u8 reserved3;
    i16 cycleLength;
    i16 inputCycles;
    i16 outputCycles;
};

static_assert(sizeof(PROP_PRESET) == 120 && offsetof(PROP_PRESET, libraryName) == 32);
static_assert(offsetof(PROP_PRESET, selectedSource) == 14 && offsetof(PROP_PRESET, viewStart) == 16);
static_assert(sizeof(IMPORT_PRESET) == 96 && offsetof(IMPORT_PRESET, destination) == 24);
static_assert(offsetof(IMPORT_PRESET, beatSensitivity) == 88 && offsetof(IMPORT_PRESET, count) == 95);
static_assert(sizeof(MIDIEXPORT_PRESET) == 6 && sizeof(VARIATION_PROP_PRESET) == 4);
static_assert(sizeof(SAMPLE_PRESET) == 360 && offsetof(SAMPLE_PRESET, start) == 324);
static_assert(offsetof(SAMPLE_PRESET, highKey) == 348 && offsetof(SAMPLE_PRESET, pan) == 359);
static_assert(sizeof(WAVETABLE_PRESET) == 10);
static_assert(std::endian::native == std::endian::little, "records are stored byte for byte");

// Every record of one user sample: what a ".sample" file holds.
struct UserSampleRecords
{
    static constexpr int kMaxVariations = 16;
    static constexpr int kMaxZones = 192;
    // Zones a container variation can hold.
    static constexpr int kMaxRenderedZones = 128;
    static constexpr u32 kVersion = 0x050212;

    struct Variation
    {
        VARIATION_PROP_PRESET prop;
        SAMPLE_PRESET zones[kMaxZones];
    };

    PROP_PRESET props;
    IMPORT_PRESET import;
    MIDIEXPORT_PRESET midiExport;
    Variation variations[kMaxVariations];
    WAVETABLE_PRESET wavetable;

    // All records zeroed, then the defaults written.
    void setDefaults() noexcept;
    // Stored counts, indices and zone key and velocity ranges brought into the ranges every user of the records
    // relies on.
    void clampCounts() noexcept;
    // Registers the chunks in file order: PROP, IMPORT, MIDI, WT, then per variation VPROP%d and V%dSAMP%d.
    void registerChunks(TolvenChunkList& chunks);

    static void setDefaults(IMPORT_PRESET& import) noexcept;
    static void setEmptyZone(SAMPLE_PRESET& zone) noexcept;
};
} // namespace Tarq
