/*
 * Checks the chorus through rendered audio and through its voices' lengths and phases. Several
 * cases go through stillWet, which takes the modulation depth to zero and sends only the wet
 * signal, so an impulse response shows the bare delay and its echoes. Parameters are set first,
 * then allocate and reset run, then audio; without allocate the effect hands the block through
 * unchanged.
 */
#include "dsp/effects/Chorus.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Tarq::fx::Chorus;

namespace
{
// A still voice set (no depth, slow LFO), fully wet, allocated and reset.
void stillWet(Chorus& c, float mode, float time)
{
    c.setParameter(Chorus::pMode, mode);
    c.setParameter(Chorus::pDepth, 0.0f);
    c.setParameter(Chorus::pSpeed, 0.0f);
    c.setParameter(Chorus::pTime, time);
    c.setParameter(Chorus::pMix, 1.0f);
    c.allocate();
    c.reset();
}
} // namespace

TEST(ChorusEffect, UnallocatedPassesAndBuffersHold30ms)
{
    Chorus c;
    EXPECT_TRUE(c.needsLockToAllocate());
    Stereo s = FilterTest::noise(1024);
    const Stereo in = s;
    run(c, s);
    EXPECT_EQ(s.left, in.left);
    c.allocate();
    EXPECT_TRUE(c.isAllocated());
    for (const auto& v : c.voices)
        EXPECT_EQ(v.length, 1323);
    EXPECT_EQ(c.getTailSamples(), 44100);
    c.release();
    run(c, s);
    EXPECT_FALSE(c.isAllocated());
}

TEST(ChorusEffect, VoiceDelayFollowsTimeInEachMode)
{
    // The expected delay is a fraction of the 1323-sample line: mode 0 at time 0.5 gives 0.255 *
    // 1323, about 337 samples. Mode 2 has a much shorter reach, 0.095 * 1323 or about 126 at full
    // time.
    struct Case
    {
        float mode, time;
        double delay;
    } cases[] = {{0, 0.5f, (0.49 * 0.5 + 0.01) * 1323},
                 {0, 1.0f, (0.49 + 0.01) * 1323},
                 {1, 0.0f, 0.01 * 1323},
                 {2, 1.0f, (0.045 + 0.05) * 1323}};
    for (const Case& k : cases)
    {
        Chorus c;
        stillWet(c, k.mode, k.time);
        const auto ir = impulseResponse(c, 4096);
        EXPECT_NEAR(double(peakIndex(ir)), k.delay, 1.5) << k.mode << " " << k.time;
    }
}

TEST(ChorusEffect, FlangerFeedbackIsNegative)
{
    Chorus c;
    // stillWet doesn't touch feedback, so setting it first puts it in force before allocate and
    // reset.
    c.setParameter(Chorus::pFeedback, 1.0f);
    stillWet(c, 2, 1.0f);
    const auto ir = impulseResponse(c, 4096);
    const size_t first = peakIndex(ir);
    // Starting 20 samples past the first peak keeps that echo's own spread out of the search. With
    // the first echo near 126, the second is due near 251.
    const size_t second = peakIndex(ir, first + 20);
    EXPECT_NEAR(double(second), 2.0 * double(first), 3.0);
    // Fractional delays spread each echo over neighbours: compare the echoes' sums.
    auto echo = [&](size_t at) { return ir[at - 2] + ir[at - 1] + ir[at] + ir[at + 1] + ir[at + 2]; };
    EXPECT_NEAR(echo(second) / echo(first), -0.9f, 0.02f);
}

TEST(ChorusEffect, WidthSetsTheRightVoicesPhase)
{
    for (float width : {0.0f, 1.0f})
    {
        Chorus c;
        c.setParameter(Chorus::pWidth, width);
        c.setParameter(Chorus::pMix, 1.0f);
        c.allocate();
        c.reset();
        Stereo s = FilterTest::sine(600.0f, 22050, 0.25f);
        run(c, s);
        double diff = 0;
        for (size_t i = 0; i < s.size(); ++i)
            diff = std::max(diff, double(std::fabs(s.left[i] - s.right[i])));
        if (width == 0.0f)
            EXPECT_LT(diff, 1e-6);
        else
            EXPECT_GT(diff, 0.01);
    }
}

TEST(ChorusEffect, SpeedZeroStillRunsTheLfo)
{
    struct Case
    {
        float mode;
        double hz;
    } cases[] = {{0, 0.03}, {1, 0.03}, {2, 0.01}};
    for (const Case& k : cases)
    {
        Chorus c;
        stillWet(c, k.mode, 0.5f);
        runSilence(c, 44100);
        // 44100 samples are one second, so the phase, counted in cycles, equals the rate in Hz:
        // 0.03 in modes 0 and 1.
        EXPECT_NEAR(c.voices[0].phase, k.hz, 1e-4) << k.mode;
    }
}

TEST(ChorusEffect, FullScaleNoiseAtTheExtremes)
{
    for (float mode : {0.0f, 1.0f, 2.0f})
        for (float v : {0.0f, 1.0f})
        {
            Chorus c;
            for (int i = 4; i < 9; ++i)
                c.setParameter(i, v);
            // These come after the loop, so they keep their values whichever of them fall among
            // indices 4 to 8.
            c.setParameter(Chorus::pMode, mode);
            c.setParameter(Chorus::pFeedback, 1.0f);
            c.setParameter(Chorus::pMix, 0.5f);
            c.allocate();
            EXPECT_LT(noisePeak(c, 88200), 50.0f) << mode << " " << v;
        }
}
