#include "dsp/effects/BucketDelay.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace FxTest;
using Tarq::fx::BucketDelay;

namespace
{
// Wet only, no feedback, free time; width 0 (both channels carry L + R) keeps the clock unmodulated.
void wetOnly(BucketDelay& fx, float timeValue)
{
    fx.setSampleRate(kRate);
    fx.setSync(0);
    fx.setParameter(BucketDelay::kMix, 1.0f);
    fx.setParameter(BucketDelay::kFeedback, 0.0f);
    fx.setParameter(BucketDelay::kWidth, 0.0f);
    fx.setParameter(BucketDelay::kHighCut, 1.0f);
    fx.setParameter(BucketDelay::kLowCut, 0.0f);
    fx.setParameter(BucketDelay::kTime, timeValue);
}

// Lag of the largest cross-correlation between input and output, in samples.
size_t bestLag(const std::vector<float>& in, const std::vector<float>& out, size_t maxLag)
{
    size_t best = 0;
    double bestValue = -1e30;
    for (size_t lag = 0; lag < maxLag; ++lag)
    {
        double acc = 0.0;
        for (size_t i = 0; i + lag < out.size(); ++i)
            acc += double(in[i]) * double(out[i + lag]);
        if (acc > bestValue) bestValue = acc, best = lag;
    }
    return best;
}
} // namespace

// The output is the input delayed by the set time (within a few samples of the circuit's filters).
TEST(BucketDelay, DelaysByTheSetTime)
{
    for (float seconds : {0.05f, 0.25f, 0.6f})
    {
        BucketDelay fx;
        wetOnly(fx, (seconds - 0.01f) / 0.99f);
        EXPECT_NEAR(fx.getDelaySeconds(), seconds, 1e-5f);
        const size_t n = size_t(kRate * (seconds + 0.3f));
        Stereo s(n);
        for (size_t i = 0; i < size_t(0.03f * kRate); ++i)
            s.left[i] = s.right[i] = 0.3f * float(std::sin(2.0 * M_PI * 220.0 * double(i) / kRate));
        const auto in = s.left;
        render(fx, s);
        const double lag = double(bestLag(in, s.left, size_t(kRate * (seconds + 0.1f))));
        EXPECT_NEAR(lag / kRate, seconds, 0.003) << seconds;
        EXPECT_GT(peak(s.left, 0, n), 0.05f);
    }
}

TEST(BucketDelay, TimesTailAndMix)
{
    BucketDelay fx;
    fx.setSampleRate(48000.0f);
    fx.setTempo(120.0f);
    fx.setSync(1);
    fx.setParameter(BucketDelay::kTime, 0.15f); // the eighth note
    EXPECT_NEAR(fx.getDelaySeconds(), 0.25f, 1e-6f);
    EXPECT_EQ(fx.getTailSamples(), 12045);
    fx.setParameter(BucketDelay::kTime, 0.3f); // a whole note, 2 s, halved to 1 s
    EXPECT_NEAR(fx.getDelaySeconds(), 1.0f, 1e-6f);
    fx.setSync(0);
    fx.setParameter(BucketDelay::kTime, 0.0f);
    EXPECT_NEAR(fx.getDelaySeconds(), 0.01f, 1e-6f);

    fx.setParameter(BucketDelay::kMix, 1.0f);
    EXPECT_NEAR(fx.getParameter(BucketDelay::kDry), 0.0f, 1e-4f);
    EXPECT_NEAR(fx.getParameter(BucketDelay::kWet), 1.0f, 1e-4f);
    EXPECT_EQ(fx.getParameter(BucketDelay::kMix), 0.0f);
    fx.setParameter(12, 1.0f); // out of range: nothing stored, no crash
}

// Before it knows a rate it leaves the block alone; width 0 sends L + R to both outputs' dry paths.
TEST(BucketDelay, NotReadyLeavesAudioAndWidthZeroSumsTheDry)
{
    BucketDelay idle;
    Stereo in = FilterTest::noise(512), out = in;
    render(idle, out);
    EXPECT_EQ(out.left, in.left);

    BucketDelay fx;
    fx.setSampleRate(kRate);
    fx.setParameter(BucketDelay::kMix, 0.0f); // dry only
    out = in;
    render(fx, out);
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR(out.left[i], in.left[i] + in.right[i], 1e-5f);
        ASSERT_NEAR(out.right[i], in.left[i] + in.right[i], 1e-5f);
    }
}
