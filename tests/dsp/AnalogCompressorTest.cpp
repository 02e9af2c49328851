/*
 * Checks the compressor's gain curve, timing, make-up gain, meters and tail length. Constant
 * inputs are run until the gain settles, so the last output sample gives the static gain, while
 * short blocks show attack and release. The reduction carries over from one run() to the next,
 * which the release test relies on.
 */
#include "dsp/analog/VFX_AnalogPeakCompressor.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Compressor = VFX_AnalogPeakCompressor<float>;

namespace
{
// Gain in dB that a constant input at `levelDb` settles to.
double settledGainDb(Compressor& c, double levelDb, size_t n = 88200)
{
    const float x = float(std::pow(10.0, levelDb / 20.0));
    Stereo s(n);
    std::fill(s.left.begin(), s.left.end(), x);
    // The right side is the negative of the left, so the gain must follow the magnitude of the
    // input and not its sign.
    std::fill(s.right.begin(), s.right.end(), -x);
    run(c, s);
    return FilterTest::toDb(std::fabs(s.left.back()) / x);
}

void settings(Compressor& c, float threshold, float ratio, float knee)
{
    c.setParameter(1, threshold);
    c.setParameter(2, ratio);
    c.setParameter(3, knee);
    c.setParameter(4, 0.1f);
    // Comes after the parameters it should act on. Tests that change a parameter after settings()
    // therefore repeat this call.
    c.setParameter(-1, 0.0f);
}
} // namespace

TEST(AnalogCompressor, DefaultsPassTheInputUnchanged)
{
    Compressor c;
    Stereo s = FilterTest::noise(8192, 0.9f);
    const Stereo in = s;
    run(c, s);
    for (size_t i = 0; i < s.size(); ++i)
    {
        ASSERT_NEAR(s.left[i], in.left[i], 1e-6f) << i;
        ASSERT_NEAR(s.right[i], in.right[i], 1e-6f) << i;
    }
}

TEST(AnalogCompressor, GainComputerFollowsThresholdRatioAndKnee)
{
    struct Case
    {
        float threshold, ratio, knee;
        double levelDb, gainDb;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, 0.0, -19.0},      // 20:1 above -20 dB
        {0.0f, 1.0f, 0.0f, -10.0, -9.5},     //
        {0.0f, 1.0f, 0.0f, -30.0, 0.0},      // below the threshold
        {0.5f, 1.0f, 0.25f, -20.0, 0.0},     // knee 10 dB around -10 dB: below it
        {0.5f, 1.0f, 0.25f, -10.0, -1.1875}, // on the quadratic curve
        {0.5f, 1.0f, 0.25f, -5.0, -4.75},    // where curve and line meet
        {0.5f, 1.0f, 0.25f, 0.0, -9.5},      // on the line
        {0.75f, 0.0f, 0.0f, 0.0, 0.0},       // ratio 1:1
    };
    for (const Case& k : cases)
    {
        Compressor c;
        settings(c, k.threshold, k.ratio, k.knee);
        EXPECT_NEAR(settledGainDb(c, k.levelDb), k.gainDb, 0.02) << k.levelDb << " " << k.knee;
    }
}

TEST(AnalogCompressor, AttackAndReleaseTimes)
{
    Compressor c;
    settings(c, 0.0f, 1.0f, 0.0f);
    c.setParameter(4, 0.0f); // instant attack
    c.setParameter(-1, 0.0f);
    Stereo loud(4410);
    std::fill(loud.left.begin(), loud.left.end(), 1.0f);
    std::fill(loud.right.begin(), loud.right.end(), 1.0f);
    run(c, loud);
    // The very first sample must already be reduced, as the attack is instant.
    EXPECT_NEAR(FilterTest::toDb(loud.left[0]), -19.0, 0.01);

    // Release 100 ms: a time constant, so 1/e of the reduction remains after it.
    const size_t tr = size_t(0.1 * kRate);
    Stereo quiet(tr);
    // 0.01 is -40 dB, below the threshold, so the reduction left by the loud block can only fade.
    // After one time constant about 7 of its 19 dB remain.
    std::fill(quiet.left.begin(), quiet.left.end(), 0.01f);
    std::fill(quiet.right.begin(), quiet.right.end(), 0.01f);
    run(c, quiet);
    EXPECT_NEAR(FilterTest::toDb(quiet.left.back() / 0.01), -19.0 / M_E, 0.2);
}

TEST(AnalogCompressor, MixZeroIsDryAndMakeupRestoresTheLevel)
{
    Compressor dry;
    settings(dry, 0.0f, 1.0f, 0.0f);
    dry.setParameter(0, 1.0f);
    dry.setParameter(8, 0.0f);
    dry.setParameter(7, 0.0f);
    dry.setParameter(-1, 0.0f);
    EXPECT_NEAR(settledGainDb(dry, 0.0), 0.0, 1e-5);

    Compressor made;
    settings(made, 0.0f, 1.0f, 0.0f);
    made.setParameter(6, 1.0f); // full make-up of the reduction at the threshold's 0 dB point
    made.setParameter(-1, 0.0f);
    EXPECT_NEAR(settledGainDb(made, 0.0), 0.0, 0.02);
    // The make-up is a constant 19 dB, so an input at the threshold, which isn't reduced, comes
    // out 19 dB louder.
    EXPECT_NEAR(settledGainDb(made, -20.0), 19.0, 0.02);
}

TEST(AnalogCompressor, MetersFeedOnlyWhileEnabled)
{
    Compressor c;
    settings(c, 0.0f, 1.0f, 0.0f);
    c.allocateBuffers();
    EXPECT_EQ(c.gainQueue.getCapacity(), Compressor::kMeterSize);
    float drain[Compressor::kMeterSize];
    // Allocating may leave entries in the queues. They are read out first so that the counts below
    // come from this test alone.
    c.gainQueue.read(drain, nullptr, Compressor::kMeterSize);
    c.levelQueue.read(drain, nullptr, Compressor::kMeterSize);

    runSilence(c, 1024);
    EXPECT_EQ(c.gainQueue.getNumReady(), 0);
    c.meterEnabled = 1;
    Stereo s(3 * 512);
    std::fill(s.left.begin(), s.left.end(), 1.0f);
    std::fill(s.right.begin(), s.right.end(), 1.0f);
    run(c, s);
    c.skipSamples(512);
    float gains[8] = {}, levels[8] = {};
    // One entry is written per 512 samples: three from the processed block and one from the
    // skipped samples.
    ASSERT_EQ(c.gainQueue.read(gains, nullptr, 8), 4);
    ASSERT_EQ(c.levelQueue.read(levels, nullptr, 8), 4);
    // The third entry is compared because the attack is not instant and needs the earlier ones to
    // settle. The input is at 0 dB, so the output level equals the gain.
    EXPECT_NEAR(FilterTest::toDb(gains[2]), -19.0, 0.05);
    EXPECT_NEAR(FilterTest::toDb(levels[2]), -19.0, 0.05);
    EXPECT_NEAR(gains[3], gains[2], 1e-4f); // skipped samples keep the gain
    EXPECT_EQ(levels[3], 0.0f);
    c.freeBuffers();
    EXPECT_EQ(c.gainQueue.getCapacity(), 4);
}

TEST(AnalogCompressor, TailFollowsAttackAndRelease)
{
    Compressor c;
    c.setParameter(4, 0.0f);
    c.setParameter(5, 0.0f);
    // 1764 samples are 40 ms at 44.1 kHz and 89964 are 2.04 s, so moving both times from lowest to
    // highest adds two seconds.
    EXPECT_EQ(c.getTailSamples(), 1764);
    c.setParameter(4, 1.0f);
    c.setParameter(5, 1.0f);
    EXPECT_EQ(c.getTailSamples(), 89964);
}

TEST(AnalogCompressor, FullScaleNoiseAtTheExtremes)
{
    for (float v : {0.0f, 1.0f})
    {
        Compressor c;
        for (int i = 0; i < 9; ++i)
            c.setParameter(i, v);
        // Full make-up also applies in the pass with zeros, hence the generous bound.
        c.setParameter(6, 1.0f);
        const float peak = noisePeak(c);
        EXPECT_LT(peak, 200.0f) << v;
    }
}
