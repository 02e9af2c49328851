/*
 * Checks the chorus through its impulse response, its level and its behaviour at extreme settings.
 * Most tests start from singleTap(), which reduces the effect to one fixed echo whose position and
 * height can be calculated. Mix and level changes glide, so silence is run through the effect
 * before anything is measured.
 */
#include "dsp/analog/VFX_RolandChorus.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Chorus = VFX_RolandChorus<float>;

namespace
{
// Only tap 1 sounds, without modulation or feedback, fully wet at 0 dB.
void singleTap(Chorus& c, float delay1)
{
    c.allocateBuffers();
    // Parameter 8 is left alone because it switches tap 1, the one that should sound.
    c.setParameter(0, delay1);
    for (int i = 4; i < 8; ++i)
        c.setParameter(i, 0.0f);
    for (int i = 9; i < 12; ++i)
        c.setParameter(i, 0.0f);
    c.setParameter(12, 0.0f);
    c.setSampleRate(c.sampleRate); // jumps to every value
    runSilence(c, 1);
}
} // namespace

TEST(AnalogChorus, TapDelayFollowsItsTimeAndTheRate)
{
    struct Case
    {
        float rate, delay1;
    } cases[] = {{44100.0f, 0.4f}, {44100.0f, 0.8f}, {48000.0f, 0.4f}, {96000.0f, 0.2f}};
    for (const Case& k : cases)
    {
        Chorus c;
        c.setSampleRate(k.rate);
        singleTap(c, k.delay1);
        const auto ir = impulseResponse(c, 8192);
        // Half of 50 ms times the setting, plus one sample. At 44100 Hz and 0.4 this is 441 + 1 =
        // 442, at 48000 Hz it is 480 + 1 = 481.
        const double expected = double(k.rate) * 50.0 * k.delay1 * 0.0005 + 1.0;
        EXPECT_NEAR(double(peakIndex(ir)), expected, 1.0) << k.rate << " " << k.delay1;
        EXPECT_NEAR(ir[peakIndex(ir)], 0.25f, 0.02f); // a quarter of the four-tap sum
    }
}

TEST(AnalogChorus, RateChangeKeepsTheDelayTimesInMilliseconds)
{
    Chorus c;
    singleTap(c, 0.4f);
    c.setSampleRate(48000.0f); // the delays must follow at once, without waiting for a parameter push
    const auto ir = impulseResponse(c, 8192);
    EXPECT_NEAR(double(peakIndex(ir)), 481.0, 1.0);
    EXPECT_FLOAT_EQ(c.getParameter(0), 0.4f);
}

TEST(AnalogChorus, SwitchedOffTapsAddNothing)
{
    Chorus c;
    singleTap(c, 0.4f);
    c.setParameter(8, 0.0f);
    c.setParameter(17, 1.0f);
    // Noise sent in before the glide ends would still come through the dry path and hide whether
    // the tap is off.
    runSilence(c, 44100); // dry and wet glide
    Stereo s = FilterTest::noise(8192, 0.5f);
    run(c, s);
    EXPECT_LT(FilterTest::rms(s.left, 0, s.size()), 1e-4);
}

TEST(AnalogChorus, WetLevelAppliesAtTheNextBlockAndMixZeroIsDry)
{
    Chorus c;
    singleTap(c, 0.4f);
    c.setParameter(16, 1.0f); // +6 dB
    runSilence(c, 44100);
    const auto ir = impulseResponse(c, 8192);
    // +6 dB doubles the amplitude, so the peak should rise from 0.25 to about 0.5.
    EXPECT_NEAR(FilterTest::toDb(ir[peakIndex(ir)] / 0.25), 6.0, 0.3);

    Chorus dry;
    singleTap(dry, 0.4f);
    dry.setParameter(17, 0.0f);
    runSilence(dry, 88200);
    Stereo s = FilterTest::noise(4096, 0.5f);
    const Stereo in = s;
    run(dry, s);
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_NEAR(s.left[i], in.left[i], 1e-4f) << i;
}

TEST(AnalogChorus, LfoRateZeroHoldsTheDelays)
{
    // With fixed delays the copies of a steady sine add up to a constant level. Moving delays
    // shift their phases, so the level rises and falls, which is what the swing measures.
    for (float rate : {0.0f, 0.5f})
    {
        Chorus c;
        c.allocateBuffers();
        c.setParameter(14, rate);
        c.setSampleRate(44100.0f);
        Stereo s = FilterTest::sine(1500.0f, 88200, 0.25f);
        run(c, s);
        const double swing = levelSwingDb(s.left, 8820, 882);
        if (rate == 0.0f)
            EXPECT_LT(swing, 0.5);
        else
            EXPECT_GT(swing, 2.0);
    }
}

TEST(AnalogChorus, ReleasedOrFullScaleNoiseAtTheExtremes)
{
    // Without allocateBuffers() the effect must hand the input through bit for bit.
    Chorus none;
    Stereo s = FilterTest::noise(512);
    const Stereo in = s;
    run(none, s);
    EXPECT_EQ(s.left, in.left);

    for (float v : {0.0f, 1.0f})
    {
        Chorus c;
        c.allocateBuffers();
        for (int i = 0; i < 20; ++i)
            c.setParameter(i, v);
        // Set after the loop so that this parameter is at its maximum in the pass with zeros too.
        // The bound is wide and only catches output that runs away.
        c.setParameter(12, 1.0f);
        EXPECT_LT(noisePeak(c, 88200), 50.0f) << v;
    }
}
