/*
 * Tests a ring modulator and a stereo widener that works on a middle frequency band. Modulator
 * tests feed a constant 1, so the output is the modulating wave and its zero crossings give the
 * frequency. Widener tests feed a sine that is either equal or opposite in the two channels, a
 * pure mid or pure side signal, and compare the output RMS with the input's. Levels are taken from
 * the second half, after the filters settle.
 */
#include "dsp/effects/FreqShifter.h"
#include "dsp/effects/StereoEnhancer.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::FreqShifter;
using Tarq::fx::StereoEnhancer;

namespace
{
double crossingsPerSecond(const std::vector<float>& v)
{
    int crossings = 0;
    for (size_t i = 1; i < v.size(); ++i)
        crossings += (v[i - 1] < 0.0f) != (v[i] < 0.0f);
    // Both directions are counted, so a cycle has two crossings: 200 of them in 44100 samples are
    // 100 Hz.
    return crossings * 0.5 * kRate / double(v.size());
}
} // namespace

TEST(RingModulator, DepthFrequencyAndWidth)
{
    {
        FreqShifter r;
        r.setParameter(FreqShifter::kDepth, 0.0f);
        // The comparison below is exact from sample 0, so the zero depth must already be in force
        // there; reset follows the parameter for that reason.
        r.reset();
        Stereo s = FilterTest::noise(441);
        const auto before = s.left;
        render(r, s);
        EXPECT_EQ(s.left, before);
    }
    struct Case
    {
        float freq;
        double hz;
    };
    // The control spans 160 semitones above 2 Hz: 0.5 is 80 semitones, about 203 Hz, and 0.25 is
    // 40, about 20 Hz.
    for (const auto& c : {Case{0.5f, 2.0 * std::pow(2.0, 80.0 / 12.0)}, Case{0.25f, 2.0 * std::pow(2.0, 40.0 / 12.0)}})
    {
        FreqShifter r;
        r.setParameter(FreqShifter::kFreq, c.freq);
        r.setParameter(FreqShifter::kWidth, 1.0f);
        r.reset();
        Stereo s = constant(44100, 1.0f);
        render(r, s);
        EXPECT_NEAR(crossingsPerSecond(s.left), c.hz, 0.02 * c.hz) << c.freq;
        // Width 1: the right modulator runs half a cycle behind.
        for (size_t i = 100; i < 200; ++i)
            EXPECT_NEAR(s.right[i], -s.left[i], 1e-3f);
    }
}

TEST(RingModulator, GateFadesSlowlyAndIncrementClamps)
{
    FreqShifter r;
    r.setParameter(FreqShifter::kFreq, 0.005f);
    Stereo s = constant(1000, 1.0f);
    render(r, s);
    // 1000 samples are about 23 ms, too short for the slow fade to take the gate far from open.
    EXPECT_GT(r.gate.current, 0.8f);
    FreqShifter slow;
    slow.setSampleRate(8000.0f); // 20.6 kHz would be more than a cycle per sample
    slow.setParameter(FreqShifter::kFreq, 1.0f);
    // The increment is in cycles per sample: 20.6 kHz at a rate of 8 kHz would be about 2.58, so
    // it is limited to 1.
    EXPECT_FLOAT_EQ(slow.increment.target, 1.0f);
    EXPECT_TRUE(finiteAndBounded(r, 1.0f));
}

TEST(StereoWidener, WidthAndGainOnTheMiddleBand)
{
    struct Case
    {
        float width;
        bool sideInput;
        double expectDb, tolerance;
    };
    // A tolerance of 40 is a marker: above 10, the check becomes one-sided and asks for less than
    // -30 dB.
    const Case cases[] = {
        {0.5f, false, 0.0, 0.05},  {0.5f, true, 0.0, 0.05},    // unchanged
        {0.0f, true, -40.0, 40.0}, {1.0f, false, -40.0, 40.0}, // mono middle band; side only
        {0.0f, false, 3.01, 0.1},                              // mid gain sqrt 2
    };
    for (const auto& c : cases)
    {
        StereoEnhancer w;
        w.setParameter(StereoEnhancer::kWidth, c.width);
        w.reset();
        Stereo s = FilterTest::sine(1000.0f, 44100, 0.1f);
        // Inverting the right channel cancels the mid and leaves a pure side signal.
        if (c.sideInput)
            for (auto& v : s.right)
                v = -v;
        render(w, s);
        const double db = toDb(rms(s.left, 22050, 44100) / (0.1 / std::sqrt(2.0)));
        if (c.tolerance > 10.0)
            EXPECT_LT(db, -30.0) << c.width;
        else
            EXPECT_NEAR(db, c.expectDb, c.tolerance) << c.width;
    }
}

TEST(StereoWidener, CutsStoreSquaresAndBoundTheBand)
{
    StereoEnhancer w;
    w.setParameter(StereoEnhancer::kLowCut, 0.5f);
    // The stored value is squared again for the frequency: 0.5 becomes 0.25 here, then 0.0625 of
    // 20 kHz.
    EXPECT_FLOAT_EQ(w.getParameter(StereoEnhancer::kLowCut), 0.25f);
    // Low-Cut 0.5 puts the lower split at 0.0625 x 20 kHz = 1250 Hz: a 100 Hz side signal passes untouched
    // even at width 0.
    w.setParameter(StereoEnhancer::kWidth, 0.0f);
    Stereo s = FilterTest::sine(100.0f, 88200, 0.1f);
    for (auto& v : s.right)
        v = -v;
    render(w, s);
    EXPECT_NEAR(toDb(rms(s.left, 44100, 88200) / (0.1 / std::sqrt(2.0))), 0.0, 0.5);
    EXPECT_TRUE(finiteAndBounded(w, 3.0f));
}
