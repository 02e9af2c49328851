#pragma once

#include "framework/TolvenTypes.h"

#include <juce_core/juce_core.h>

#include <bit>
#include <cstddef>

namespace Tarq
{
// One zone of a ".ovs" container as stored, widened to the newest generation's 116 bytes. Older generations
// store a prefix of it (104 or 28 bytes). Little-endian in the file; the struct is copied byte for byte.
struct OvsZoneRecord
{
    static constexpr u8 kLoop = 0x01;
    static constexpr u8 kStereo = 0x02;
    static constexpr u8 kKept = 0x10;
    static constexpr u8 kWavetable = 0x20;
    static constexpr u8 kInvalid = 0x40;
    // Flags a loaded zone keeps: loop, stereo and bit 4.
    static constexpr u8 kLoadedFlagsMask = 0x13;

    static constexpr std::size_t kSize52 = 116;
    static constexpr std::size_t kSize45 = 104;
    static constexpr std::size_t kSize25 = 28;

    u32 sampleRate = 0;
    u32 length = 0;
    u32 loopStart = 0;
    i8 rootKey = 0;
    i8 lowKey = 0;
    i8 highKey = 0;
    u8 flags = 0;
    u32 leftCompressedLength = 0;
    u32 rightCompressedLength = 0;
    u32 reserved24 = 0;
    char name[64] = {};
    u32 loopEnd = 0;
    u8 lowVelocity = 0;
    u8 highVelocity = 0;
    i8 crossfadeCurve = 0;
    i8 fineTune = 0;
    u32 crossfadeLength = 0;
    i8 volume = 0;
    i8 pan = 0;
    u8 reserved106[10] = {};

    bool loops() const noexcept { return (flags & kLoop) != 0; }
    bool isStereo() const noexcept { return (flags & kStereo) != 0; }
    void setName(const juce::String& text) noexcept;
    juce::String getName() const;
};

static_assert(sizeof(OvsZoneRecord) == OvsZoneRecord::kSize52);
static_assert(offsetof(OvsZoneRecord, name) == 28 && offsetof(OvsZoneRecord, loopEnd) == 92);
static_assert(offsetof(OvsZoneRecord, crossfadeLength) == 100 && offsetof(OvsZoneRecord, volume) == 104);
static_assert(std::endian::native == std::endian::little, "records are copied byte for byte");

// Checks one record against the limits every reader and writer applies. Each failed test is logged at error
// level as the sample name, ": " and the problem; returns true when the record is acceptable.
bool validateSampleHeader(const OvsZoneRecord& record, const juce::String& sampleName);

// Widens a stored prefix of recordSize bytes to a full record. A 28-byte record gets its root key's note name
// (sharps, octave number, middle C in middleCOctave), loop end and the full velocity range.
OvsZoneRecord widenZoneRecord(const u8* stored, std::size_t recordSize, int middleCOctave);
} // namespace Tarq
