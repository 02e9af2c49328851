#include "dsp/effects/Impulse.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace FxTest;
using Tarq::fx::Impulse;

namespace
{
// Neutral wet path: all wet (Mix 1), cuts open, flat EQ, stereo image kept, no pre-delay, 0 dB gain.
void neutral(Impulse& fx)
{
    const float values[Impulse::kNumParams] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f};
    for (int i = Impulse::kMix; i < Impulse::kNumParams; ++i)
        fx.setParameter(i, values[i]);
}

void prepared(Impulse& fx, float rate, std::uint32_t block)
{
    fx.setSampleRate(rate);
    fx.setBlockSize(block);
    fx.allocate();
    neutral(fx);
    fx.allocate(); // snaps the glides to the neutral targets
}

std::vector<float> spikeAt(int at, int length)
{
    std::vector<float> h(size_t(length), 0.0f);
    h[size_t(at)] = 1.0f;
    return h;
}
} // namespace

// A unit spike as impulse: the wet path is the input times the 0 dB gain scale, exactly aligned.
TEST(ImpulseEffect, UnitSpikeGivesTheInputAtTheGainScale)
{
    Impulse fx;
    prepared(fx, kRate, 1024);
    const auto h = spikeAt(0, 1);
    fx.setImpulse(h.data(), h.data(), 1);
    ASSERT_TRUE(fx.hasImpulse());
    Stereo in = FilterTest::noise(8192, 0.5f), out = in;
    render(fx, out, 512);
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_NEAR(out.left[i], in.left[i] * 0.049881555f, 2e-6f) << i;
        ASSERT_NEAR(out.right[i], in.right[i] * 0.049881555f, 2e-6f) << i;
    }
}

TEST(ImpulseEffect, OnsetTailAndPreDelayAtAHigherHostRate)
{
    Impulse fx;
    prepared(fx, 96000.0f, 512);
    const auto h = spikeAt(100, 400);
    fx.setImpulse(h.data(), h.data(), 400);
    EXPECT_EQ(fx.getOnset(), 100);
    fx.setParameter(Impulse::kPreDelay, 1.0f);
    EXPECT_EQ(fx.getTailSamples(), 100 + int(96000.0f * 1.05f) + 2048);

    // Pre-delay 1 delays by 44100 samples at any host rate; the spike adds its 100.
    Stereo s(50000);
    s.left[0] = s.right[0] = 1.0f;
    render(fx, s, 512);
    EXPECT_EQ(EffectTest::peakIndex(s.left, 0), 44200u);
}

// Buffers hold the largest block at rates above 44.1 kHz: whole blocks give what small blocks give.
TEST(ImpulseEffect, FullBlocksAtHighRatesMatchSmallBlocks)
{
    auto h = FilterTest::noise(3000, 1.0f, 7).left;
    for (size_t i = 0; i < h.size(); ++i)
        h[i] *= std::exp(-float(i) / 500.0f);
    for (float rate : {48000.0f, 96000.0f, 192000.0f})
    {
        Impulse whole, small;
        prepared(whole, rate, 2048);
        prepared(small, rate, 2048);
        whole.setImpulse(h.data(), h.data(), int(h.size()));
        small.setImpulse(h.data(), h.data(), int(h.size()));
        Stereo a = FilterTest::noise(8192, 0.8f, 3), b = a;
        render(whole, a, 2048);
        render(small, b, 37);
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a.left[i], b.left[i], 1e-5f) << rate << " at " << i;
    }
}

// Without an impulse, or unallocated, the block passes unchanged; an impulse set while unallocated is ignored.
TEST(ImpulseEffect, NoImpulseOrUnallocatedPassesDry)
{
    const auto h = spikeAt(0, 16);
    Impulse off;
    off.setImpulse(h.data(), h.data(), 16);
    off.allocate();
    EXPECT_FALSE(off.hasImpulse());
    Impulse on;
    prepared(on, kRate, 256);
    on.setImpulse(nullptr, nullptr, 0);
    for (Impulse* fx : {&off, &on})
    {
        Stereo in = FilterTest::noise(1000), out = in;
        render(*fx, out);
        EXPECT_EQ(out.left, in.left);
        EXPECT_EQ(out.right, in.right);
    }
}
