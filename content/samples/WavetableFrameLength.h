#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace Tarq
{
// The cycle length a wavetable WAV file declares in its "clm " chunk ("<!>2048 ..."), or 0 when it declares
// none.
int readWavetableFrameLength(const juce::File& file);

// How a wavetable source is cut before the user changes it.
struct WavetableSourceShape
{
    int cycleLength = 1024;
    juce::int64 totalLength = 1024;
    // 0 for a file no reader opens.
    int channels = 0;

    // Whole frames in the source; 0 for a source without samples, whose cycle is 0 long too.
    int frames() const noexcept
    {
        return cycleLength > 0 ? int(std::min<juce::int64>(totalLength / cycleLength, 0x7fff)) : 0;
    }
};

// The declared cycle length wins, then the length of the loop a WAV or AIFF file holds, then the whole file
// but at most 1024 samples. A file no reader opens gives 1024 of 1024.
WavetableSourceShape readWavetableSourceShape(juce::AudioFormatManager& formats, const juce::File& file);
} // namespace Tarq
