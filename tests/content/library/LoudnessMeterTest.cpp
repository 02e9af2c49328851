/*
 * Measures sines of known level, where the expected loudness can be worked out by hand. A
 * generated buffer is cut into blocks and fed to a prepared meter, whose readings are compared
 * with LUFS values or with the floor of -300. Preparation comes first, because the rates given
 * there decide the bin length and the filter coefficients.
 */
#include "content/library/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

namespace
{
juce::AudioBuffer<float> sine(double rate, double seconds, float amplitude, double hz = 1000.0, int channels = 2)
{
    juce::AudioBuffer<float> b(channels, int(rate * seconds));
    for (int i = 0; i < b.getNumSamples(); ++i)
        for (int c = 0; c < channels; ++c)
            b.setSample(c, i, amplitude * float(std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
    return b;
}

void feed(LoudnessMeter& meter, const juce::AudioBuffer<float>& audio, int block)
{
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        const int n = std::min(block, audio.getNumSamples() - start);
        // The view points into the samples of the source and copies nothing; the last one is
        // shorter when the block size does not divide the length.
        juce::AudioBuffer<float> view(const_cast<float* const*>(audio.getArrayOfReadPointers()), audio.getNumChannels(),
                                      start, n);
        meter.processBlock(view);
    }
}
} // namespace

TEST(LibraryLoudnessMeter, MeasuresASineAtItsKnownLevel)
{
    // A 1 kHz sine of peak 0.1 in both channels reads -20 LUFS (K-weighting is about +0.69 dB at 1 kHz).
    for (const double rate : {48000.0, 44100.0})
    {
        LoudnessMeter meter;
        meter.prepare(2, 256, 10, rate);
        feed(meter, sine(rate, 5.0, 0.1f), 256);
        // Five seconds give 50 bins, and the first three 400 ms blocks reach back before the
        // start. Together they lack 1.5 blocks of power, so the mean drops by 10*log10(48.5/50),
        // about 0.13 dB.
        EXPECT_NEAR(meter.getIntegratedLoudness(), -20.1, 0.25) << rate;
        EXPECT_NEAR(meter.getMaximumMomentaryLoudness(), -20.0, 0.2) << rate;
        EXPECT_NEAR(meter.getShortTermLoudness(), -20.0, 0.2) << rate;
    }
    // One channel alone is 3 dB lower.
    LoudnessMeter mono;
    mono.prepare(1, 256, 10, 48000.0);
    feed(mono, sine(48000.0, 5.0, 0.1f, 1000.0, 1), 333);
    EXPECT_NEAR(mono.getIntegratedLoudness(), -23.1, 0.25);
}

TEST(LibraryLoudnessMeter, ShortOrSilentAudioStaysAtTheFloor)
{
    LoudnessMeter meter;
    meter.prepare(2, 256, 10, 44100.0);
    // 2205 samples do not fill one bin of 4410, so there is nothing to measure yet.
    feed(meter, sine(44100.0, 0.05, 0.5f), 256);
    EXPECT_EQ(meter.getIntegratedLoudness(), -300.0f);
    EXPECT_EQ(meter.getMaximumMomentaryLoudness(), -300.0f);

    meter.reset();
    feed(meter, sine(44100.0, 0.3, 0.5f), 256);
    EXPECT_GT(meter.getIntegratedLoudness(), -300.0f) << "three gating blocks";
    // A full reading at peak 0.5 would be near -6 LUFS; blocks with one, two and three of their
    // four bins filled average half that power, 3 dB less.
    EXPECT_LT(meter.getIntegratedLoudness(), -9.0f) << "the missing bins count as silence";

    meter.prepare(2, 256, 10, 44100.0);
    juce::AudioBuffer<float> silence(2, 44100 * 2);
    silence.clear();
    feed(meter, silence, 256);
    EXPECT_EQ(meter.getIntegratedLoudness(), -300.0f);
}

TEST(LibraryLoudnessMeter, RequestRateAndFiltersFollowTheSampleRate)
{
    struct Case
    {
        int request;
        double rate;
        int effective, perBin;
    };
    // Requests go up to the next multiple of 10, so 15 becomes 20 and 1 becomes 10. A bin is a
    // whole number of samples: 44101 / 10 gives 4410.
    const Case cases[] = {{10, 44100.0, 10, 4410}, {15, 44100.0, 20, 2205}, {20, 44100.0, 20, 2205},
                          {1, 48000.0, 10, 4800}, {30, 44100.0, 30, 1470}, {10, 44101.0, 10, 4410}};
    for (const auto& c : cases)
    {
        LoudnessMeter meter;
        meter.prepare(2, 256, c.request, c.rate);
        EXPECT_EQ(meter.getEffectiveRequestRate(), c.effective) << c.request << " at " << c.rate;
        EXPECT_EQ(meter.getSamplesPerBin(), c.perBin) << c.request << " at " << c.rate;
    }
    LoudnessMeter at48;
    at48.prepare(2, 256, 10, 48000.0);
    EXPECT_EQ(at48.getPreFilter().b0, 1.53512485958697);
    LoudnessMeter at44;
    at44.prepare(2, 256, 10, 44100.0);
    EXPECT_NE(at44.getPreFilter().b0, 1.53512485958697);
    EXPECT_NEAR(at44.getPreFilter().b0, 1.53, 0.03);
}
