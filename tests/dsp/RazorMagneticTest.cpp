/*
 * Checks the Razor and Magnetic effects by rendering short stereo buffers in place and comparing
 * them with a copy taken beforehand. Parameters go in first, then allocate builds what rendering
 * needs; before that call the buffer comes back unchanged. Magnetic cases also call skip(0) after
 * allocate, so the depths apply from the first sample instead of gliding there.
 */
#include "dsp/effects/Magnetic.h"
#include "dsp/effects/Razor.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Magnetic;
using Tarq::fx::Razor;

TEST(Razor, PassThroughCases)
{
    Razor off;
    Stereo s = FilterTest::noise(441);
    const auto before = s;
    render(off, s);
    EXPECT_EQ(s.left, before.left); // not allocated

    Razor dry;
    dry.setParameter(Razor::kDry, 1.0f);
    dry.setParameter(Razor::kWet, 0.0f);
    dry.allocate();
    render(dry, s);
    EXPECT_EQ(s.left, before.left);
    EXPECT_EQ(s.right, before.right);
}

TEST(Razor, MonoInputIsQuantisedAndHaasDelayedInverted)
{
    for (float pattern : {0.0f, 1.0f / 127.0f, 2.0f / 127.0f, 0.5f})
    {
        Razor r;
        r.setParameter(Razor::kPattern, pattern);
        r.setParameter(Razor::kHaas, 0.2f); // 441 samples
        r.allocate();
        Stereo s = FilterTest::sine(440.0f, 8820, 0.5f);
        const auto in = s.left;
        render(r, s);
        // Measured from sample 4410 on, clear of the start. Quantising may change the waveform but
        // has to keep its level within 0.05 dB.
        EXPECT_NEAR(toDb(rms(s.left, 4410, 8820) / rms(in, 4410, 8820)), 0.0, 0.05) << pattern;
        for (size_t i = 5000; i < 5100; ++i)
            ASSERT_NEAR(s.right[i], -s.left[i - 441], 2e-3f) << pattern;
    }
}

TEST(Razor, PatternsMixAndClampedHaas)
{
    struct Case
    {
        float v;
        int low;
    };
    // From 3/127 upward the last pattern, 0x5555, is used, and negative values land on it too. A
    // value between two steps takes the lower one: 1.5/127 gives pattern 1, 0x1C71.
    for (const auto& c : {Case{0.0f, 0x0F0F}, Case{1.5f / 127.0f, 0x1C71}, Case{2.0f / 127.0f, 0x3333},
                          Case{3.0f / 127.0f, 0x5555}, Case{1.0f, 0x5555}, Case{-0.5f, 0x5555}})
    {
        EXPECT_EQ(Razor::patternFor(c.v).low, c.low) << c.v;
        EXPECT_EQ(Razor::patternFor(c.v).low | Razor::patternFor(c.v).high, 0xFFFF);
    }
    Razor r;
    // kMix is a shortcut that writes both kDry and kWet: 0 gives 1 and 0.
    r.setParameter(Razor::kMix, 0.0f);
    EXPECT_NEAR(r.getParameter(Razor::kDry), 1.0f, 1e-6f);
    EXPECT_NEAR(r.getParameter(Razor::kWet), 0.0f, 1e-6f);
    // Clears the flag left by the first write, so the check below sees only whether repeating the
    // same value raises it again.
    r.consumeParametersChanged();
    r.setParameter(Razor::kMix, 0.0f);
    EXPECT_FALSE(r.consumeParametersChanged());
    r.allocate();
    r.setParameter(Razor::kHaas, 10.0f); // beyond the line: held at its maximum
    r.setParameter(Razor::kSelfOsc, 1.0f);
    r.setParameter(Razor::kMix, 0.5f);
    EXPECT_TRUE(finiteAndBounded(r, 2.0f));
}

TEST(Magnetic, NeutralSettingsPassTheInput)
{
    Magnetic m;
    Stereo s = FilterTest::noise(441);
    const auto before = s.left;
    render(m, s);
    EXPECT_EQ(s.left, before); // not allocated
    m.setParameter(Magnetic::kWowDepth, 0.0f);
    m.setParameter(Magnetic::kFlutterDepth, 0.0f);
    m.setParameter(Magnetic::kDropDepth, 0.0f);
    m.allocate();
    m.skip(0); // snaps the depths
    Stereo x = FilterTest::noise(4410);
    const auto in = x;
    render(m, x);
    EXPECT_EQ(x.left, in.left);
    EXPECT_EQ(x.right, in.right);
    // 1323 samples are 30 ms at 44.1 kHz.
    EXPECT_EQ(m.getTailSamples(), 1323);
}

TEST(Magnetic, DropoutsTogetherOrPerChannel)
{
    for (float stereo : {0.0f, 1.0f})
    {
        Magnetic m;
        m.setParameter(Magnetic::kWowDepth, 0.0f);
        m.setParameter(Magnetic::kFlutterDepth, 0.0f);
        m.setParameter(Magnetic::kDropDepth, 1.0f);
        m.setParameter(Magnetic::kStereo, stereo);
        m.setParameter(Magnetic::kDrops, 1.0f);
        m.setParameter(Magnetic::kDropSmooth, 0.0f);
        m.allocate();
        m.skip(0);
        // With a constant input of 1 and no wow or flutter, each output sample is the dropout gain
        // itself.
        Stereo s = constant(44100, 1.0f);
        render(m, s);
        int differ = 0;
        float lowest = 1.0f;
        for (size_t i = 0; i < s.size(); ++i)
        {
            // With stereo at 0 both channels must share one gain exactly, so a single unequal
            // frame fails the case.
            differ += s.left[i] != s.right[i];
            lowest = std::min(lowest, s.left[i]);
        }
        EXPECT_LT(lowest, 0.1f) << stereo; // full dips
        if (stereo > 0.5f)
            EXPECT_GT(differ, 1000);
        else
            EXPECT_EQ(differ, 0);
    }
}

TEST(Magnetic, RateChangeKeepsTheStepAndWowStaysBounded)
{
    Magnetic m;
    m.allocate();
    Stereo s = FilterTest::noise(5000);
    render(m, s);
    // The quotient is the current dropout step. When a new rate changes the period, the counter
    // has to move with it: at step 5, going from a period of 1000 to 2000 needs a counter from
    // 10000 to 11999.
    const std::uint32_t step = m.dropCounter / m.dropPeriod;
    m.setParameter(Magnetic::kDrops, 0.1f);
    EXPECT_EQ(m.dropCounter / m.dropPeriod, step);
    m.setParameter(Magnetic::kWowDepth, 1.0f);
    m.setParameter(Magnetic::kFlutterDepth, 1.0f);
    m.setParameter(Magnetic::kWow, 1.0f);
    m.setParameter(Magnetic::kFlutter, 1.0f);
    EXPECT_TRUE(finiteAndBounded(m, 1.0f, 44100));
}
