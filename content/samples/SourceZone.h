#pragma once

#include "framework/TolvenTypes.h"

#include <vector>

namespace Tarq
{
// One audio file as the compiler and the raw-folder loader collect it, before it becomes a stored zone.
struct SourceZone
{
    static constexpr u8 kLoop = 0x01;
    static constexpr u8 kStereo = 0x02;
    static constexpr u8 kWavetable = 0x20;

    std::vector<i16> samples; // left, then right for a stereo file
    u8 flags = 0;
    u32 framesRead = 0; // frames to read from the file
    u32 loopStart = 0;
    u32 length = 0; // also the loop end
    u32 sampleRate = 0;
    u32 rootKey = 0;
    u32 leftCompressedLength = 0;
    u32 rightCompressedLength = 0;
    u8 highKey = 0;
    u8 lowKey = 0;
    char sourcePath[260] = {};
};
} // namespace Tarq
