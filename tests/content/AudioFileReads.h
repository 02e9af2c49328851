#pragma once

// A file opened and read as every reader of sample data opens and reads it, and the bytes that took: shared by the
// audio-file guard's tests, which bound the work, and the sample-load benchmark, which times it.
#include "content/samples/AudioFileGuard.h"
#include "dsp/primitives/AudioFormatRegistration.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace Tarq::test
{
struct Opened
{
    bool refused = false;
    juce::String refusal;
    juce::int64 frames = -1;
    float first = 0.0f;
};

// Opens the file as every reader of sample data does and reads all of it, then its second half again, as a
// seek does.
inline Opened openAndRead(const juce::File& file)
{
    juce::AudioFormatManager formats;
    registerAudioFormats(formats);
    Opened result;
    if (auto reader = openAudioFile(formats, file, &result.refusal))
    {
        result.frames = reader->lengthInSamples;
        const int channels = int(std::max(1u, reader->numChannels));
        const int frames = int(std::clamp<juce::int64>(reader->lengthInSamples, 0, 1 << 20));
        juce::AudioBuffer<float> audio(channels, std::max(1, frames));
        audio.clear();
        reader->read(&audio, 0, frames, 0, true, true);
        result.first = audio.getSample(0, 0);
        reader->read(&audio, 0, frames / 2, frames / 2 + 1, true, true);
    }
    else
    {
        result.refused = true;
    }
    return result;
}

// The bytes this thread has read from files so far, as the kernel counts them (-1 when it does not say): how much
// work a reader did, whatever the machine's speed.
inline juce::int64 bytesReadByThisThread()
{
    const auto io = juce::File("/proc/thread-self/io").loadFileAsString();
    if (!io.contains("rchar:")) return -1;
    return io.fromFirstOccurrenceOf("rchar:", false, false).trimStart().getLargeIntValue();
}
} // namespace Tarq::test
