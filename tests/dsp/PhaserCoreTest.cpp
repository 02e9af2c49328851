/*
 * Measures a phaser from outside, by impulse responses, tone levels and noise peaks, first on the
 * core and then on the effect that wraps it. The core takes its parameters in real units such as
 * hertz, degrees and stages; the effect takes 0 to 1 and converts on the way down. Tests that need
 * a settled state call reset after setting the parameters and then run some silence, because the
 * core updates in control steps of many samples and glides some values.
 */
#include "dsp/effects/AAPhaser.h"
#include "dsp/primitives/CAAPh_Tarq.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Tarq::CAAPh_Tarq;

namespace
{
// A still phaser (no LFO) with an even mix, so its all-pass chain carves notches.
std::unique_ptr<CAAPh_Tarq> stillPhaser(float low, int stages = 4)
{
    auto p = CAAPh_Tarq::create(kRate);
    p->setParameter(0, 0.5f);
    p->setParameter(1, 0.5f);
    p->setParameter(3, float(stages));
    // Equal sweep ends and rate 0 keep the all-pass frequency fixed, which an impulse response
    // needs to describe the phaser.
    p->setParameter(4, low);
    p->setParameter(5, low);
    p->setParameter(7, 0.0f);
    p->reset();
    runSilence(*p, 441); // the first control steps after the reset
    return p;
}
} // namespace

TEST(PhaserCore, ParametersAreClampedToTheirRanges)
{
    // The values lie outside their ranges, except the stage count 5.9, which is cut to 5 and not
    // rounded to 6.
    struct Case
    {
        int index;
        float value, expected;
    } cases[] = {{3, 0.0f, 1},     {3, -4.0f, 1},        {3, 17.0f, 16}, {3, 5.9f, 5},
                 {6, 2.0f, 0.95f}, {6, -2.0f, -0.95f},   {7, -1.0f, 0},  {7, 9.0f, 5},
                 {8, -30.0f, 0},   {8, 400.0f, 180},     {4, 10.0f, 60}, {5, 30000.0f, 16000},
                 {2, 5.0f, 20},    {2, 30000.0f, 20000}, {0, -0.5f, 0},  {1, 1.5f, 1}};
    auto p = CAAPh_Tarq::create(kRate);
    ASSERT_TRUE(p);
    for (const Case& c : cases)
    {
        p->setParameter(c.index, c.value);
        EXPECT_FLOAT_EQ(p->getParameter(c.index), c.expected) << c.index << " " << c.value;
    }
}

TEST(PhaserCore, EvenMixCarvesANotchThatFollowsTheSweepFrequency)
{
    auto p = stillPhaser(1000.0f);
    const auto ir = impulseResponse(*p, 16384);
    const double notch = notchFrequency(ir, 20.0, 10000.0);
    // Dry and wet cancel where the chain turns the phase by 180 degrees, and equal gains make the
    // cancellation nearly complete. At 20 Hz the two halves add up to 1, or 0 dB.
    EXPECT_LT(FilterTest::magnitudeDb(ir, notch), -30.0);
    EXPECT_NEAR(FilterTest::magnitudeDb(ir, 20.0), 0.0, 0.5); // all-passes leave the bass in phase

    auto q = stillPhaser(2000.0f);
    const double higher = notchFrequency(impulseResponse(*q, 16384), 20.0, 10000.0);
    EXPECT_NEAR(higher / notch, 2.0, 0.25);
}

TEST(PhaserCore, StageCountAddsNotches)
{
    // Two stages reach -360 degrees only at Nyquist: one notch; eight stages give four below it.
    auto count = [](int stages)
    {
        auto p = stillPhaser(1000.0f, stages);
        const auto ir = impulseResponse(*p, 16384);
        int notches = 0;
        double prev2 = 0, prev1 = FilterTest::magnitudeDb(ir, 30.0);
        for (double f = 30.0 * 1.01; f < 22000.0; f *= 1.01)
        {
            const double db = FilterTest::magnitudeDb(ir, f);
            // A notch is a local minimum, the lowest of three neighbouring points. The -20 dB
            // limit keeps shallow ripples out of the count.
            if (prev1 < prev2 && prev1 < db && prev1 < -20.0) ++notches;
            prev2 = prev1;
            prev1 = db;
        }
        return notches;
    };
    EXPECT_EQ(count(2), 1);
    EXPECT_EQ(count(4), 2);
    EXPECT_EQ(count(8), 4);
}

TEST(PhaserCore, LfoSweepsOnlyWhileItsRateIsAboveZero)
{
    for (float rate : {0.0f, 2.0f})
    {
        auto p = CAAPh_Tarq::create(kRate);
        p->setParameter(4, 200.0f);
        p->setParameter(5, 4000.0f);
        p->setParameter(7, rate);
        p->reset();
        // The tone lies inside the 200 to 4000 Hz sweep, so at 2 Hz the moving notches cross it
        // several times.
        Stereo s = FilterTest::sine(1000.0f, 88200, 0.25f);
        run(*p, s);
        const double swing = levelSwingDb(s.left, 4410, 441);
        if (rate == 0.0f)
            EXPECT_LT(swing, 0.5);
        else
            EXPECT_GT(swing, 12.0);
    }
}

TEST(PhaserCore, StereoPhaseMirrorsTheRightLfo)
{
    auto p = CAAPh_Tarq::create(kRate);
    p->setParameter(7, 1.0f);
    p->setParameter(8, 180.0f);
    p->reset();
    for (int block = 0; block < 50; ++block)
    {
        runSilence(*p, 441);
        // At 180 degrees the right phase is the left one mirrored: 0.3 on the left means 0.7 on
        // the right.
        EXPECT_NEAR(p->core().phaseR, 1.0f - p->core().phaseL, 1e-5f);
    }

    // Without an offset both channels sound the same; with one they part.
    for (float phase : {0.0f, 90.0f})
    {
        auto q = CAAPh_Tarq::create(kRate);
        q->setParameter(7, 1.0f);
        q->setParameter(8, phase);
        q->reset();
        Stereo s = FilterTest::sine(800.0f, 22050, 0.25f);
        run(*q, s);
        double diff = 0;
        for (size_t i = 0; i < s.size(); ++i)
            diff = std::max(diff, double(std::fabs(s.left[i] - s.right[i])));
        // Offset 0 has to give identical samples, not just similar ones.
        if (phase == 0.0f)
            EXPECT_EQ(diff, 0.0);
        else
            EXPECT_GT(diff, 0.05);
    }
}

TEST(PhaserCore, LowPassFiltersTheWetPathOnlyBelow19999Hz)
{
    // Dry is 0 here, and the 8 kHz tone lies three octaves above the 1000 Hz cutoff. The -200 is
    // just an open lower end.
    struct Case
    {
        float cutoff;
        double minDb, maxDb;
    } cases[] = {{1000.0f, -200.0, -60.0}, {19999.0f, -1.0, 1.0}, {20000.0f, -1.0, 1.0}};
    for (const Case& c : cases)
    {
        auto p = CAAPh_Tarq::create(kRate);
        p->setParameter(0, 0.0f);
        p->setParameter(1, 1.0f);
        p->setParameter(2, c.cutoff);
        p->setParameter(7, 0.0f);
        p->reset();
        runSilence(*p, 4410); // the low-pass glides to its frequency
        const double db = sineGainDb(*p, 8000.0f);
        EXPECT_GE(db, c.minDb) << c.cutoff;
        EXPECT_LE(db, c.maxDb) << c.cutoff;
    }
}

TEST(PhaserCore, ControlStepRunsOnTheFirstSampleAfterARateChange)
{
    auto p = CAAPh_Tarq::create(kRate);
    runSilence(*p, 100);
    p->setSampleRate(48000.0f);
    EXPECT_EQ(p->core().countdown, 0);
    float l = 0, r = 0;
    float* ch[2] = {&l, &r};
    p->process(ch, 1);
    // The step runs at once and reloads the counter: 48 samples, 1 ms at 48 kHz, less the one just
    // processed.
    EXPECT_EQ(p->core().countdown, 47);
    p->reset();
    EXPECT_EQ(p->core().countdown, 47);
}

TEST(PhaserCore, FullScaleNoiseStaysBoundedAtTheExtremes)
{
    for (float fb : {-0.95f, 0.95f})
        for (int stages : {1, 16})
            for (float lp : {20.0f, 20000.0f})
            {
                auto p = CAAPh_Tarq::create(kRate);
                p->setParameter(0, 1.0f);
                p->setParameter(1, 1.0f);
                p->setParameter(2, lp);
                p->setParameter(3, float(stages));
                p->setParameter(4, 60.0f);
                p->setParameter(5, 16000.0f);
                p->setParameter(6, fb);
                p->setParameter(7, 5.0f);
                p->setParameter(8, 180.0f);
                const float peak = noisePeak(*p);
                // Feedback of 0.95 can lift a tone by up to 1 / (1 - 0.95) = 20, so the limit
                // leaves room for that and still catches a runaway.
                EXPECT_LT(peak, 60.0f) << fb << " " << stages << " " << lp;
            }
}

TEST(AnalogPhaserEffect, ParametersReachTheCoreInItsUnits)
{
    Tarq::fx::AAPhaser fx;
    auto* core = fx.phaserCore();
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(fx.isAllocated());
    // Construction values in the core's units.
    EXPECT_FLOAT_EQ(core->getParameter(2), 20000.0f);
    EXPECT_FLOAT_EQ(core->getParameter(3), 4.0f);
    EXPECT_FLOAT_EQ(core->getParameter(4), 1000.0f);
    EXPECT_FLOAT_EQ(core->getParameter(5), 8000.0f);
    EXPECT_NEAR(core->getParameter(7), 0.002f, 1e-7f);
    EXPECT_NEAR(core->getParameter(6), 0.4995f, 1e-6f);
    EXPECT_FLOAT_EQ(core->getParameter(8), 45.0f);

    // Effect and core number their parameters differently. Stages 0 and 1 become 1 and 16,
    // feedback 0 and 1 become -0.95 and 0.95. The cutoff is not linear: 0.5 gives 5000, a quarter
    // of 20000. Read from the effect, a parameter is still the 0 to 1 value it was given.
    struct Case
    {
        int index;
        float value;
        int coreIndex;
        float expected;
    } cases[] = {{4, 0.0f, 3, 1.0f},  {4, 1.0f, 3, 16.0f},  {8, 1.0f, 6, 0.95f}, {8, 0.0f, 6, -0.95f},
                 {7, 0.0f, 7, 0.0f},  {7, 1.0f, 7, 5.0f},   {3, 0.5f, 2, 5000},  {5, 0.0f, 4, 60.0f},
                 {6, 1.0f, 5, 16000}, {9, 1.0f, 8, 180.0f}, {0, 0.3f, 0, 0.3f},  {1, 0.6f, 1, 0.6f}};
    for (const Case& c : cases)
    {
        fx.setParameter(c.index, c.value);
        EXPECT_NEAR(core->getParameter(c.coreIndex), c.expected, 1e-4f) << c.index << " " << c.value;
        EXPECT_FLOAT_EQ(fx.getParameter(c.index), c.value);
    }
}

TEST(AnalogPhaserEffect, MixWritesDryAndWetAndEqualValuesChangeNothing)
{
    Tarq::fx::AAPhaser fx;
    // Consuming clears the flag, so whatever construction left there cannot be taken for a change.
    fx.consumeParametersChanged();
    fx.setParameter(2, 0.5f); // the construction value
    EXPECT_FALSE(fx.consumeParametersChanged());
    struct Case
    {
        float mix, dry, wet;
    } cases[] = {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.5f, 0.70710677f, 0.70710677f}};
    // The curve is equal power: 0.7071 squared, twice, is 1. A repeated value would not raise the
    // flag, so each case differs from the one before it, starting from the 0.5 set above.
    for (const Case& c : cases)
    {
        fx.setParameter(2, c.mix);
        EXPECT_NEAR(fx.getParameter(0), c.dry, 1e-5f);
        EXPECT_NEAR(fx.getParameter(1), c.wet, 1e-5f);
        EXPECT_NEAR(fx.phaserCore()->getParameter(0), c.dry, 1e-5f);
        EXPECT_TRUE(fx.consumeParametersChanged());
    }
}

TEST(AnalogPhaserEffect, DryOnlyPassesTheInputAndTheDefaultsPhase)
{
    Tarq::fx::AAPhaser fx;
    fx.setParameter(7, 0.0f);
    fx.setParameter(0, 1.0f);
    fx.setParameter(1, 0.0f);
    fx.reset();
    Stereo s = FilterTest::noise(4410, 0.5f);
    const Stereo in = s;
    run(fx, s);
    // The first 441 samples are not compared, which leaves the gains time to settle.
    for (size_t i = 441; i < s.size(); ++i)
        ASSERT_FLOAT_EQ(s.left[i], in.left[i]) << i;

    Tarq::fx::AAPhaser defaults;
    defaults.setParameter(7, 0.0f);
    defaults.setParameter(8, 0.5f); // no feedback
    defaults.reset();
    runSilence(defaults, 441);
    const auto ir = impulseResponse(defaults, 16384);
    EXPECT_LT(FilterTest::magnitudeDb(ir, notchFrequency(ir, 100.0, 15000.0)), -20.0);
}
