/*
 * Steps the vibrato's delay line one sample at a time and looks at its output and its internal
 * delay. Buffers must be allocated first; without them the input passes straight through. Amount
 * and depth glide towards targets, so tests that need a fixed amount set both the value and its
 * target.
 */
#include "dsp/primitives/CVibrato.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using DSP::FX::CVibrato;

namespace
{
std::vector<float> runLeft(CVibrato& v, const std::vector<float>& in)
{
    std::vector<float> out(in.size());
    float r = 0;
    for (size_t i = 0; i < in.size(); ++i)
        v.processSample(&out[i], &r, in[i], in[i]);
    return out;
}
} // namespace

TEST(Vibrato, NoAmountIsAOneSampleDelay)
{
    CVibrato v;
    v.allocateBuffers();
    v.amount = v.amountTarget = 0.0f;
    std::vector<float> in(1000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.05f * float(i));
    const auto out = runLeft(v, in);
    EXPECT_EQ(out[0], 0.0f);
    for (size_t i = 1; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i - 1], 1e-6f) << i;
}

TEST(Vibrato, DepthGlidesAndTheDelayWobbles)
{
    CVibrato v;
    v.allocateBuffers();
    v.rate = 2.0f * 6.2831855f; // about 2 Hz
    // The rate is written directly, so the per-sample phase step derived from it has to be renewed
    // by hand.
    v.coefficient = v.rate / v.sampleRate;
    v.depthTarget = 100.0f;
    std::vector<float> in(44100, 0.0f);
    runLeft(v, in);
    EXPECT_NEAR(v.depth, 100.0f, 1e-3f); // 1 % per sample: long settled
    float lo = 1e9f, hi = -1e9f;
    // One second at 2 Hz holds two full cycles, so both ends of the sweep are met.
    for (int i = 0; i < 44100; ++i)
    {
        float l, r;
        v.processSample(&l, &r, 0.0f, 0.0f);
        lo = std::min(lo, v.delay);
        hi = std::max(hi, v.delay);
    }
    EXPECT_LT(lo, 10.0f);
    EXPECT_GT(hi, 190.0f); // 0 .. twice the depth
}

TEST(Vibrato, WrapMirrorsTheNewestSampleAndLongDelaysStayInside)
{
    CVibrato v;
    v.allocateBuffers();
    v.amount = v.amountTarget = 0.0f;
    float l, r;
    // Each sample carries its own number, so slot 0 shows which write reached it: the last one,
    // 65535.
    for (int i = 1; i <= 65535; ++i)
        v.processSample(&l, &r, float(i), float(i));
    EXPECT_EQ(v.writeIndex, 1);
    EXPECT_EQ(v.bufferL[0], 65535.0f);

    // A huge depth target is held at the longest delay the line can serve.
    CVibrato deep;
    deep.allocateBuffers();
    deep.depthTarget = 1e7f;
    deep.amount = deep.amountTarget = 1.0f;
    for (int i = 0; i < 200000; ++i)
    {
        deep.processSample(&l, &r, 1.0f, 1.0f);
        ASSERT_TRUE(std::isfinite(l));
    }
    EXPECT_LE(deep.delay, CVibrato::kMaxDelay);

    CVibrato none; // no buffers: the input passes
    none.processSample(&l, &r, 0.5f, -0.5f);
    EXPECT_EQ(l, 0.5f);
}
