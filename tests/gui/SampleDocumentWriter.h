#pragma once

#include "content/AudioFileTestSupport.h"
#include "content/samples/SampleEditorEngine.h"

#include <gtest/gtest.h>

namespace Tarq::test
{
// A sample document folder/name/name.sample over a one-second sine WAV beside it, with one zone per
// variation, written by the sample editor's own model.
inline void writeSampleDocument(const juce::File& folder, const juce::String& name, int variations)
{
    const auto own = folder.getChildFile(name);
    ASSERT_TRUE(own.createDirectory());
    const auto wav = own.getChildFile(name + ".wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(writeAudioFile(wav, format, 1, 44100, 44100.0, {}));
    SampleEditorEngine model([](int key) { return juce::MidiMessage::getMidiNoteName(key, true, true, 4); });
    model.setFile(own.getChildFile(name + ".sample"));
    for (int v = 0; v < variations; ++v)
    {
        auto& z = model.getVariation(v).zones[model.getVariation(v).prop.zoneCount++];
        z.setSourceName(wav.getFileName());
        z.sampleRate = 44100;
        z.end = model.getSourceBuffer(wav.getFileName())->getNumSamples();
        z.rootKey = 60;
    }
    model.getProps().variationCount = u8(variations);
    ASSERT_TRUE(model.save());
}
} // namespace Tarq::test
