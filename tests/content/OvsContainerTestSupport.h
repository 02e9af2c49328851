/*
 * Makes zones with computed audio for container tests: makeTestZone fills a record and its
 * channels, and writerZones turns such zones into the writer's input.
 */
#pragma once

#include "content/samples/OvsContainerWriter.h"

#include <cmath>
#include <vector>

namespace Tarq::test
{
// Zones with their own audio, for writing containers in tests.
struct TestZone
{
    OvsZoneRecord record;
    std::vector<i16> left, right;
};

inline TestZone makeTestZone(u32 length, bool stereo, i8 root, i8 low, i8 high, u32 loopStart = 0, double freq = 0.01)
{
    TestZone z;
    z.record.sampleRate = 44100;
    z.record.length = length;
    z.record.loopStart = loopStart;
    z.record.rootKey = root;
    z.record.lowKey = low;
    z.record.highKey = high;
    // A loopStart of 0 means no loop, so a loop from the first sample cannot be asked for.
    z.record.flags = u8((loopStart > 0 ? OvsZoneRecord::kLoop : 0) | (stereo ? OvsZoneRecord::kStereo : 0));
    z.record.loopEnd = loopStart > 0 ? length : 0;
    z.record.highVelocity = 127;
    z.record.setName("zone " + juce::String(root));
    z.left.resize(length);
    for (u32 i = 0; i < length; ++i)
        z.left[i] = i16(std::lround(12000.0 * std::sin(double(i) * freq) + double(root)));
    if (stereo)
    {
        z.right.resize(length);
        for (u32 i = 0; i < length; ++i)
            z.right[i] = i16(-z.left[i] / 2 + i16(i % 7));
    }
    return z;
}

// The result points into the audio of the given zones, so they must stay alive and unresized until
// the container is written.
inline OvsContainerWriter::Variation writerZones(const std::vector<TestZone>& zones)
{
    OvsContainerWriter::Variation v;
    for (const auto& z : zones)
        v.push_back({z.record, z.left.data(), z.right.empty() ? nullptr : z.right.data()});
    return v;
}
} // namespace Tarq::test
