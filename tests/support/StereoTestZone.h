#pragma once

// A zone record over test frames laid out as the loader does (two guard frames each side), each channel
// against an inaccessible page so that reads outside the data fault.
#include "dsp/generators/SampleZone.h"
#include "support/GuardedMemory.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace TestAudio
{
struct StereoTestZone
{
    // value(channel, frame) gives the 16-bit samples; stereo zones get two channels.
    StereoTestZone(int length, const std::function<int(int, int)>& value, bool stereo = false, bool loop = false,
                   int loopStart = 0, int loopEnd = -1)
    {
        if (loopEnd < 0) loopEnd = length;
        for (int c = 0; c < (stereo ? 2 : 1); ++c)
        {
            std::vector<Tarq::i16> laid(size_t(length + 4), 0);
            for (int i = 0; i < length; ++i)
                laid[size_t(i + 2)] = Tarq::i16(value(c, i));
            if (loop && length >= 2)
            {
                laid[0] = laid[size_t(loopEnd)];
                laid[1] = laid[size_t(loopEnd + 1)];
                laid[size_t(length + 2)] = laid[size_t(loopStart + 2)];
                laid[size_t(length + 3)] = laid[size_t(loopStart + 3)];
            }
            memory[c] = std::make_unique<orvel::test::GuardedMemory>(laid.data(), laid.size() * 2);
            zone.data[c] = reinterpret_cast<const Tarq::i16*>(memory[c]->data) + 2;
        }
        zone.length = length;
        zone.loopStart = loopStart;
        zone.loopEnd = loopEnd;
        zone.flags = Tarq::u8((loop ? Tarq::SampleZone::kLoop : 0) | (stereo ? Tarq::SampleZone::kStereo : 0));
        zone.rootKey = 60;
        zone.sampleRate = 44100;
    }

    std::unique_ptr<orvel::test::GuardedMemory> memory[2];
    Tarq::SampleZone zone;
};

// A sine of the given period in frames, at the given peak (16-bit units).
inline std::function<int(int, int)> sineFrames(double period, double peak = 16000.0)
{
    return [=](int, int i) { return int(std::lround(peak * std::sin(2.0 * M_PI * i / period))); };
}
} // namespace TestAudio
