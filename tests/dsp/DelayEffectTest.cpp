/*
 * Renders impulses, noise and sines through the delay effect and compares the output with lengths
 * worked out here from the normalised time, 4.999 * v + 0.001 seconds. Several tests first call
 * plainEcho, which leaves only the wet echo. As render works in place, tests that need the input
 * later keep a copy of it. Others read lengths, texts and flags without rendering any audio.
 */
#include "dsp/effects/Delay.h"
#include "tests/dsp/EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Tarq::fx::Delay;

namespace
{
// Echo settings that leave the echo itself unfiltered: high cut open, no low cut, no modulation.
void plainEcho(Delay& d, const char* mode, float time, float feedback)
{
    // Sync must be off: a new delay follows the tempo, and kTime would then pick a note length
    // instead of seconds.
    d.setSync(0);
    d.allocate();
    d.setParameterByName(Delay::kMode, mode);
    d.setParameter(Delay::kDry, 0.0f);
    d.setParameter(Delay::kWet, 1.0f);
    d.setParameter(Delay::kTime, time);
    d.setParameter(Delay::kFeedback, feedback);
    d.setParameter(Delay::kHighCut, 1.0f);
    d.setParameter(Delay::kLowCut, 0.0f);
    d.setParameter(Delay::kModulation, 0.0f);
    d.reset();
}

// The modulation stage's fixed read position at zero depth: 0.49 of its 15 ms memory, minus one sample.
double modulationStageDelay(float rate = 44100.0f) { return 0.49 * int(0.015f * rate) - 1.0; }
} // namespace

TEST(DelayEffect, FreeTimeIsExactInSamples)
{
    // In ping-pong the left output is line 1's echo itself, so the echo lands on the set time.
    for (float v : {0.0f, 0.02f, 0.1f, 0.5f})
    {
        Delay d;
        plainEcho(d, "pingpong", v, 0.0f);
        // For v = 0.1 this is 0.5009 s or 22089.69 samples, cut to 22089. At v = 0 the 1 ms offset
        // still leaves 44 samples.
        const long expected = long((4.999f * v + 0.001f) * 44100.0f);
        Stereo s = FilterTest::impulse(size_t(expected) + 2000);
        render(d, s);
        EXPECT_EQ(firstAbove(s.left, 1e-3f), expected) << v;
        EXPECT_NEAR(s.left[size_t(expected)], 1.0f, 1e-3f) << "half the sum of both inputs";
    }
}

TEST(DelayEffect, StereoEchoIncludesTheModulationStageOffset)
{
    Delay d;
    plainEcho(d, "stereo", 0.1f, 0.0f);
    const double lineDelay = int((4.999f * 0.1f + 0.001f) * 44100.0f);
    Stereo s = FilterTest::impulse(size_t(lineDelay) + 2000);
    // Moving the right impulse one sample later tells the channels apart, so a swapped or summed
    // pair fails the centre checks.
    s.right[0] = 0.0f;
    s.right[1] = 1.0f;
    render(d, s);
    // Centre of mass of the interpolated echo.
    auto centre = [](const std::vector<float>& v) {
        // The weighted mean position recovers a fractional delay: weights of 0.11 at sample n and
        // 0.89 at n + 1 give n + 0.89.
        double m = 0, w = 0;
        for (size_t i = 0; i < v.size(); ++i)
            m += double(i) * std::fabs(v[i]), w += std::fabs(v[i]);
        return m / w;
    };
    EXPECT_NEAR(centre(s.left), lineDelay + modulationStageDelay(), 0.02);
    EXPECT_NEAR(centre(s.right), lineDelay + modulationStageDelay() + 1.0, 0.02);
}

TEST(DelayEffect, TempoSyncedLengths)
{
    struct Case
    {
        // A value of n / 17.99 + 1e-4 lands just above step n when scaled by 17.99 (3.0018 for n =
        // 3), so truncation cannot drop it a step.
        float tempo, value;
        double expectedSeconds;
    } cases[] = {
        {120.0f, 3.0f / 17.99f + 1e-4f, 0.5},       // a quarter note at 120 BPM
        {120.0f, 5.0f / 17.99f + 1e-4f, 2.0},       // a whole note
        {90.0f, 9.0f / 17.99f + 1e-4f, 240.0 / 90.0 / 6.0}, // a sixth of a whole note (quarter triplet)
        {40.0f, 1.0f, 4.5},                         // 3/2 of a whole note is 9 s, halved to fit 5 s
        {133.0f, 0.0f, 240.0 / 133.0 / 32.0},
    };
    for (const auto& c : cases)
    {
        Delay d;
        d.setTempo(c.tempo);
        d.allocate();
        d.setParameter(Delay::kTime, c.value);
        // A whole note lasts 240 / tempo seconds, so a sixth of it at 90 BPM is 19600 samples. The
        // 1e-6 keeps a product that falls a hair short from being cut to 19599.
        const long expected = long(c.expectedSeconds * 44100.0 + 1e-6);
        EXPECT_NEAR(d.getDelaySamples(1), float(expected), 1.0f) << c.tempo << " " << c.value;
        EXPECT_EQ(d.getTailSamples(), std::int32_t(d.getDelaySamples(1)));
    }

    // A tempo change moves the synchronised time at once.
    Delay d;
    d.allocate();
    d.setParameter(Delay::kTime, 3.0f / 17.99f + 1e-4f);
    d.setTempo(60.0f);
    EXPECT_FLOAT_EQ(d.getDelaySamples(1), 44100.0f);
    // Without sync the same stored value is read as free time: 0.16686 becomes 0.83513 s, or 36829
    // samples.
    d.setSync(0);
    EXPECT_FLOAT_EQ(d.getDelaySamples(1), float(int((4.999f * (3.0f / 17.99f + 1e-4f) + 0.001f) * 44100.0f)));
}

TEST(DelayEffect, EchoesDecayByTheFeedbackGain)
{
    for (float fb : {0.25f, 0.6f, 1.0f})
    {
        Delay d;
        plainEcho(d, "pingpong", 0.05f, fb);
        const size_t t = size_t((4.999f * 0.05f + 0.001f) * 44100.0f);
        Stereo s = FilterTest::impulse(8 * t);
        // Let the feedback smoother reach its target before the impulse.
        Stereo warm(4096);
        render(d, warm);
        d.setParameter(Delay::kWet, 0.9999f);
        d.setParameter(Delay::kWet, 1.0f);
        render(d, s);
        // Left echoes of line 1 repeat every round trip (2 line lengths plus the modulation stage).
        const size_t first = peakIndex(s.left, t - 2, t + 3);
        // With t = 11066 this is 22132 + 322.89, cut to 22454. The seven-sample search window
        // absorbs the lost fraction.
        const size_t roundTrip = size_t(2 * t + modulationStageDelay());
        const size_t second = peakIndex(s.left, first + roundTrip - 3, first + roundTrip + 4);
        // The second echo has been through the interpolating modulation stage and is spread over
        // neighbouring samples, so its peak alone would read low. Sums around both peaks compare
        // whole echoes.
        double e1 = 0, e2 = 0;
        for (int k = -3; k <= 3; ++k)
            e1 += s.left[size_t(std::ptrdiff_t(first) + k)], e2 += s.left[size_t(std::ptrdiff_t(second) + k)];
        EXPECT_NEAR(e2 / e1, 0.95 * fb, 0.01) << fb;
    }
}

TEST(DelayEffect, FullScaleNoiseStaysBoundedInEveryMode)
{
    for (const char* mode : {"mono", "stereo", "cross", "pingpong", "widener"})
        for (float time : {0.0f, 0.001f, 1.0f})
            for (float mod : {0.0f, 1.0f})
            {
                // A new delay for each combination keeps stored echoes of one mode out of the
                // next.
                Delay d;
                d.allocate();
                d.setParameterByName(Delay::kMode, mode);
                d.setSync(0);
                d.setParameter(Delay::kMix, 1.0f);
                d.setParameter(Delay::kTime, time);
                d.setParameter(Delay::kStretch, 1.0f);
                d.setParameter(Delay::kFeedback, 1.0f);
                d.setParameter(Delay::kHighCut, 1.0f);
                d.setParameter(Delay::kLowCut, 0.0f);
                d.setParameter(Delay::kModulation, mod);
                Stereo s = FilterTest::noise(44100 * 4);
                render(d, s);
                const auto hl = FilterTest::check(s.left), hr = FilterTest::check(s.right);
                EXPECT_TRUE(hl.finite && hr.finite) << mode;
                // A loop gain of 0.95 on full-scale input cannot exceed 1 / (1 - 0.95).
                EXPECT_LT(std::max(hl.peak, hr.peak), 20.5f) << mode << " " << time << " " << mod;
            }
}

TEST(DelayEffect, WidenerDelaysOnlyTheRightChannelByAHundredthOfTheTime)
{
    Delay d;
    plainEcho(d, "widener", 0.5f, 0.0f);
    Stereo s = FilterTest::noise(44100);
    const Stereo in = s;
    render(d, s);
    EXPECT_EQ(s.left, in.left);
    // 2.5005 s * 0.01 is 1102.7 samples, cut to 1102. Comparing from sample 2000 keeps i - lag
    // inside the input.
    const int lag = int((4.999f * 0.5f + 0.001f) * 0.01f * 44100.0f);
    for (size_t i = 2000; i < 4000; ++i)
        ASSERT_FLOAT_EQ(s.right[i], in.right[i - size_t(lag)]);
}

TEST(DelayEffect, MixParameterWritesDryAndWet)
{
    Delay d;
    d.setParameter(Delay::kMix, 0.5f);
    EXPECT_NEAR(d.getParameter(Delay::kDry), 0.70710677f, 1e-5f);
    EXPECT_NEAR(d.getParameter(Delay::kWet), 0.70710677f, 1e-5f);
    EXPECT_TRUE(d.consumeParametersChanged());
    // Reading the flag has cleared it, and writing the value already held must not raise it again.
    d.setParameter(Delay::kMix, 0.5f);
    EXPECT_FALSE(d.consumeParametersChanged());
}

TEST(DelayEffect, ModulationBendsTheEchoTime)
{
    // A steady sine through a modulated echo picks up a frequency wobble: its zero crossings drift.
    Delay d;
    plainEcho(d, "stereo", 0.01f, 0.0f);
    d.setParameter(Delay::kModulation, 1.0f);
    Stereo s = FilterTest::sine(1000.0f, 44100);
    render(d, s);
    // With these start values a silent output fails: without a measured period the difference is 0
    // - 1e9.
    double minPeriod = 1e9, maxPeriod = 0;
    double last = -1;
    for (size_t i = 4000; i + 1 < s.size(); ++i)
        if (s.left[i] < 0 && s.left[i + 1] >= 0)
        {
            // Interpolation puts the crossing between samples: -0.2 followed by 0.6 gives i +
            // 0.25. Whole samples would yield periods of 44 and 45 even for a steady 1 kHz sine,
            // enough to pass the 0.5 check.
            const double x = double(i) + s.left[i] / (s.left[i] - s.left[i + 1]);
            if (last > 0)
                minPeriod = std::min(minPeriod, x - last), maxPeriod = std::max(maxPeriod, x - last);
            last = x;
        }
    EXPECT_GT(maxPeriod - minPeriod, 0.5);
    EXPECT_LT(maxPeriod - minPeriod, 20.0);
}

TEST(DelayEffect, UnallocatedOrUnknownModeLeavesAudio)
{
    Delay d;
    Stereo s = FilterTest::noise(256);
    const Stereo in = s;
    render(d, s);
    EXPECT_EQ(s.left, in.left);
    d.allocate();
    d.setParameter(Delay::kMode, 7.0f);
    render(d, s);
    EXPECT_EQ(s.left, in.left);
    EXPECT_TRUE(d.isAllocated());
    d.release();
    EXPECT_FALSE(d.isAllocated());
}

TEST(DelayEffect, CutTexts)
{
    Delay d;
    EXPECT_EQ(d.getParameterText(Delay::kHighCut, 1.0f), "22050 Hz");
    EXPECT_EQ(d.getParameterText(Delay::kHighCut, 0.0f), "5 Hz");
    EXPECT_EQ(d.getParameterText(Delay::kFeedback, 0.25f), "0.25");
}

TEST(DelayEffect, RateChangeKeepsTimesInSeconds)
{
    Delay d;
    d.allocate();
    d.setSync(0);
    d.setParameter(Delay::kTime, 0.2f);
    // The time stays 1.0008 s, so 44135 samples must become 48038, and the capacity of 5 s grows
    // to 240000.
    d.setSampleRate(48000.0f);
    EXPECT_TRUE(d.isAllocated());
    EXPECT_EQ(d.getCapacitySamples(), 240000);
    EXPECT_FLOAT_EQ(d.getDelaySamples(1), float(int((4.999f * 0.2f + 0.001f) * 48000.0f)));
}
