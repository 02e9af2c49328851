#pragma once

#include "framework/TolvenTypes.h"

namespace Tarq
{
// One zone of an oscillator's loaded sample data, read in place by the sample-based generators.
// Each channel pointer addresses frame 0 of 16-bit data with two guard frames before it and two after
// the last frame (a looping zone's guards after the end repeat the loop start, those before repeat the end).
struct SampleZone
{
    static constexpr u8 kLoop = 1;
    static constexpr u8 kStereo = 2;
    // The most frames a zone may have, loop and all: what the sample players play exactly (over 100 minutes at
    // 44.1 kHz). Sources are held to it where they are imported.
    static constexpr i32 kMaxLength = i32(1) << 28;
    // The rates a sample container (and an impulse) holds: a user sample holds a source of another rate
    // resampled into them.
    static constexpr u32 kMinRate = 8000;
    static constexpr u32 kMaxRate = 192000;

    i32 index = 0;
    u32 sampleRate = 44100;
    i32 length = 0;
    i32 loopStart = 0;
    i32 loopEnd = 0;
    i8 rootKey = 60;
    i8 fineTune = 0;
    u8 flags = 0;
    i8 crossfadeShape = 0;
    u8 lowKey = 0;
    u8 highKey = 127;
    u8 range[2] = {};
    char name[64] = {};
    const i16* data[2] = {};
    i32 crossfadeLength = 0;
    i8 volume = 0;
    i8 pan = 0;

    bool isStereo() const noexcept { return (flags & kStereo) != 0 && data[1] != nullptr; }

    // A loop is only usable inside the data and with a positive length.
    bool hasValidLoop() const noexcept { return loopStart >= 0 && loopEnd > loopStart && loopEnd <= length; }
    bool loops() const noexcept { return (flags & kLoop) != 0 && hasValidLoop(); }
};
} // namespace Tarq
