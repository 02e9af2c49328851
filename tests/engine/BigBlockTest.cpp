// Host blocks larger than the prepared size, at several host rates: the same audio as the prepared size gives,
// nothing written out of bounds.
#include "engine/OrvelAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Tarq;

namespace
{
// Two notes rendered in the given host block sizes; the left and right channels one after the other.
std::vector<float> render(double rate, const std::vector<int>& blocks)
{
    auto p = std::make_unique<OrvelAudioProcessor>();
    p->setRateAndBufferSizeDetails(rate, 64);
    p->prepareToPlay(rate, 64);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    midi.addEvent(juce::MidiMessage::noteOn(1, 67, 0.8f), 3);
    std::vector<float> left, right;
    for (const int frames : blocks)
    {
        juce::AudioBuffer<float> buffer(2, frames);
        buffer.clear();
        p->processBlock(buffer, midi);
        midi.clear();
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
        right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + frames);
    }
    p->releaseResources();
    left.insert(left.end(), right.begin(), right.end());
    return left;
}
} // namespace

TEST(ProcessBlock, HostBlocksLargerThanPreparedAtEveryRate)
{
    const std::vector<int> large{256, 1000, 64, 4096, 1, 513};
    int total = 0;
    for (const int n : large)
        total += n;
    std::vector<int> prepared(size_t(total / 64), 64);
    if (total % 64 != 0) prepared.push_back(total % 64);
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        const auto big = render(rate, large);
        const auto small = render(rate, prepared);
        ASSERT_EQ(big.size(), small.size());
        double peak = 0.0, difference = 0.0;
        for (size_t i = 0; i < big.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(big[i])) << i;
            peak = std::max(peak, double(std::abs(small[i])));
            difference = std::max(difference, double(std::abs(big[i] - small[i])));
        }
        EXPECT_GT(peak, 0.01) << "the notes sound";
        // The split into prepared-size pieces may round differently (about -80 dB); a lost, repeated or
        // misplaced piece would differ by the signal itself.
        EXPECT_LE(difference, 1e-3 * peak) << "large blocks play what the prepared size plays";
    }
}
