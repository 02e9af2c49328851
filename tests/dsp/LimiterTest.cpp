/*
 * Checks a limiter with two modes: one looks ahead and raises or lowers the signal toward a target
 * peak, the other acts instantly and reports no latency. Setting the sample rate comes first,
 * because until then the limiter is not allocated and passes audio unchanged. prepare does that,
 * picks the mode and output gain and resets; tests then adjust other parameters and render. Level
 * checks use the last quarter of a one-second signal, when the gain has settled.
 */
#include "dsp/effects/Limiter.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Limiter;

namespace
{
// A limiter at 44.1 kHz with the given type value and unity output settings.
void prepare(Limiter& l, float type, float outGain = 0.35433f)
{
    l.setSampleRate(kRate);
    l.setParameter(Limiter::kType, type);
    // The output gain follows 7.964938 x g^2, so the default 0.35433 gives 1.
    l.setParameter(Limiter::kOutGain, outGain);
    l.reset();
}

size_t firstAbove(const std::vector<float>& v, float level)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > level) return i;
    // With no sample above the level the result is the size, which cannot be mistaken for a valid
    // index.
    return v.size();
}
} // namespace

TEST(Limiter, ProcessesOnlyOnceItHasARate)
{
    Limiter l;
    EXPECT_FALSE(l.isAllocated());
    Stereo s = FilterTest::noise(441);
    const auto before = s.left;
    render(l, s);
    EXPECT_EQ(s.left, before);
    l.setSampleRate(kRate);
    EXPECT_TRUE(l.isAllocated());
}

TEST(Limiter, TypeSelectsModeAndLatency)
{
    struct Case
    {
        float type, attack;
        int mode, lookAhead;
    };
    // Type switches mode between 0.003 and 0.004. Attack is scaled by 1.27, so 0.2 becomes 0.254,
    // yet attack 1 stops at 0.1 s: 4410 samples, not 5600.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 1},      // no attack: one sample of look-ahead
        {0.003f, 0.2f, 0, 1120}, // trunc(0.1 x 0.254 x 44100)
        {0.0f, 1.0f, 0, 4410},   // beyond the old 2048-frame ring: the full 0.1 s
        {0.004f, 0.2f, 1, 1120}, // instant mode reports no latency
        {1.0f, 1.0f, 1, 4410},
    };
    for (const auto& c : cases)
    {
        Limiter l;
        prepare(l, c.type);
        l.setParameter(Limiter::kAttack, c.attack);
        EXPECT_EQ(l.mode, c.mode) << c.type;
        EXPECT_EQ(l.lookAhead, c.lookAhead) << c.attack;
        // Latency is in seconds, so 1120 samples at 44.1 kHz are about 0.0254.
        EXPECT_FLOAT_EQ(l.getLatency(), c.mode == 0 ? float(c.lookAhead) / kRate : 0.0f);
        if (c.mode != 0) continue;
        // The measured delay of a quiet click is the reported latency.
        l.reset();
        // The buffer must outlast the longest delay: the click at 10 comes out at 4420 when the
        // look-ahead is 4410.
        Stereo s(8192);
        s.left[10] = s.right[10] = 0.01f;
        render(l, s);
        EXPECT_EQ(firstAbove(s.left, 0.001f), size_t(10 + c.lookAhead)) << c.attack;
    }
}

TEST(Limiter, LookAheadNormalisesBelowFullScale)
{
    struct Case
    {
        float threshold, outGain, amplitude;
        double expectedPeak;
    };
    // The peak does not depend on the input amplitude: 0.8 is raised to 0.9. Threshold 0.5 gives t
    // = 0.99 x 0.635 + 0.01 = 0.639 and a peak of 0.936; the last case scales 0.9 by 3.47 to 3.12.
    const Case cases[] = {
        {1.0f, 0.35433f, 0.8f, 0.9}, // (1 - 0.1 t) x output gain, t = 1
        {0.5f, 0.35433f, 0.8f, 1.0 - 0.1 * (0.99 * 0.635 + 0.01)},
        {1.0f, 0.66f, 0.9f, 0.9 * 7.964938 * 0.66 * 0.66},
    };
    for (const auto& c : cases)
    {
        Limiter l;
        prepare(l, 0.0f, c.outGain);
        l.setParameter(Limiter::kThreshold, c.threshold);
        Stereo s = FilterTest::sine(220.0f, 44100, c.amplitude);
        render(l, s);
        EXPECT_NEAR(peak(s.left, 33075, 44100), c.expectedPeak, 0.01 * c.expectedPeak) << c.threshold;
    }
}

TEST(Limiter, InstantModeHoldsTheThreshold)
{
    // Threshold control 0.7 of the scaled range: -6 dB. Full makeup lifts the ceiling to -0.1 dB.
    struct Case
    {
        float outGain;
        double expectedPeak;
    };
    for (const auto& c : {Case{0.35433f, std::pow(10.0, -0.1 / 20.0)}, Case{0.0f, std::pow(10.0, -6.0 / 20.0)}})
    {
        Limiter l;
        prepare(l, 1.0f, c.outGain);
        // Dividing by 1.27 cancels the control's own scale: 0.551 x 1.27 = 0.7.
        l.setParameter(Limiter::kThreshold, 0.7f / 1.27f);
        Stereo s = FilterTest::sine(220.0f, 44100, 1.0f);
        render(l, s);
        EXPECT_NEAR(peak(s.left, 33075, 44100), c.expectedPeak, 0.01) << c.outGain;
    }
    // Below the threshold nothing changes but the makeup.
    Limiter l;
    prepare(l, 1.0f, 0.0f);
    // A sine of 0.05 stays below the threshold, so the measured gain is a plain factor of 2, or
    // 6.02 dB.
    EXPECT_NEAR(sineGainDb(l, 1000.0f, 0.05f), toDb(2.0), 0.05);
}

TEST(Limiter, RateChangeRecomputesLookAhead)
{
    Limiter l;
    prepare(l, 0.0f);
    l.setParameter(Limiter::kAttack, 0.2f);
    EXPECT_EQ(l.lookAhead, 1120);
    l.setSampleRate(88200.0f);
    // Attack is not set again, so the rate change itself must update the look-ahead: 0.0254 s x
    // 88200 = 2240.28, cut to 2240. The tail is two seconds at the new rate.
    EXPECT_EQ(l.lookAhead, 2240);
    EXPECT_FLOAT_EQ(l.getTailSamples(), 176400);
}

TEST(Limiter, FullScaleNoiseAtExtremesStaysBounded)
{
    for (float type : {0.0f, 1.0f})
        for (float gain : {0.0f, 1.0f})
            for (float threshold : {0.0f, 1.0f})
                for (float release : {0.0f, 0.005f, 1.0f})
                {
                    Limiter l;
                    prepare(l, type, 1.0f);
                    l.setParameter(Limiter::kGain, gain);
                    l.setParameter(Limiter::kThreshold, threshold);
                    l.setParameter(Limiter::kRelease, release);
                    // The longest look-ahead is combined with every corner of the other controls,
                    // 24 limiters in all.
                    l.setParameter(Limiter::kAttack, 1.0f);
                    EXPECT_TRUE(finiteAndBounded(l, 100.0f)) << type << " " << gain << " " << threshold;
                }
}

TEST(Limiter, DisplaysFedOnlyWhileShown)
{
    Limiter l;
    prepare(l, 0.0f);
    l.allocate();
    l.reset();
    EXPECT_EQ(l.gainReduction.getNumReady(), 4409); // filled with 1.0 by the reset; capacity C holds C - 1
    float drain[4410];
    // Both displays are emptied first, so the later counts come from the render and skip calls
    // alone.
    l.gainReduction.read(drain, nullptr, 4410);
    l.outputPeak.read(drain, nullptr, 4410);
    Stereo s = FilterTest::sine(220.0f, 1024, 1.0f);
    render(l, s);
    EXPECT_EQ(l.gainReduction.getNumReady(), 0);
    l.displayActive = true;
    render(l, s);
    l.skip(1024);
    EXPECT_EQ(l.gainReduction.getNumReady(), 4); // one peak per 512 samples
    // Rendering 1024 samples adds two peaks to each display. Skipping 1024 adds two more to the
    // gain reduction but one entry per sample to the output peaks.
    EXPECT_EQ(l.outputPeak.getNumReady(), 2 + 1024);
}
