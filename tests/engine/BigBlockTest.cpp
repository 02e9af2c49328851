// Host blocks larger than the prepared size, at several host rates: finite output, nothing written out of bounds.
#include "engine/OrvelAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Tarq;

TEST(ProcessBlock, HostBlocksLargerThanPreparedAtEveryRate)
{
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0})
    {
        auto p = std::make_unique<OrvelAudioProcessor>();
        p->setRateAndBufferSizeDetails(rate, 64);
        p->prepareToPlay(rate, 64);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        midi.addEvent(juce::MidiMessage::noteOn(1, 67, 0.8f), 3);
        for (const int frames : {256, 1000, 64, 4096, 1, 513})
        {
            juce::AudioBuffer<float> buffer(2, frames);
            buffer.clear();
            p->processBlock(buffer, midi);
            midi.clear();
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                    ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << rate << " " << frames;
        }
        p->releaseResources();
    }
}
