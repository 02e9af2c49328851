/*
 * Tests the flanger model without the wrapper, mostly from a still state in which the LFO and
 * feedback are off, so that impulse responses show the dry and wet paths separately. From there
 * the tests check the mix law, the pre-delay, width and pan. Others let the LFO move, raise the
 * sample rate after allocation, and push the parameters to their limits to confirm that the output
 * stays bounded.
 */
#include "dsp/analog/VFX_Flanger.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Flanger = VFX_Flanger<float>;

namespace
{
// A flanger with buffers, no LFO movement and no feedback; every glide at its target.
void still(Flanger& f)
{
    f.allocateBuffers();
    f.setParameter(0, 0.0f); // depth
    f.setParameter(2, 0.0f); // feedback
    f.setParameter(3, 1.0f); // low-pass wide open
    f.setParameter(4, 0.0f); // LFO rate
    // Skipping zero samples advances no time but puts the glides on their targets. Tests that
    // change a parameter after this helper call it again for the same reason.
    f.skipSamples(0);
}
} // namespace

TEST(AnalogFlanger, MixLaw)
{
    // Expected dry gain per mix setting. At 0.5 it is the square root of one half rather than 0.5,
    // as in an equal-power crossfade.
    struct Case
    {
        float mix, dry;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 0.70710677f}, {1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        Flanger f;
        still(f);
        f.setParameter(7, c.mix);
        f.skipSamples(0);
        const auto ir = impulseResponse(f, 2048);
        EXPECT_NEAR(ir[0], c.dry, 1e-5f) << c.mix; // the wet path is at least a sample late
        // With no wet signal the rest of the response must be exactly zero. Otherwise a wet peak
        // has to appear after the first sample.
        if (c.mix == 0.0f)
            for (size_t i = 1; i < ir.size(); ++i)
                ASSERT_EQ(ir[i], 0.0f) << i;
        else
            EXPECT_GT(*std::max_element(ir.begin() + 1, ir.end()), 0.2f) << c.mix;
    }
}

TEST(AnalogFlanger, PreDelaySetsTheWetDelay)
{
    // The delays follow 1 + 441 x pre: 1, 221.5 and 442 samples for 0, 0.5 and 1. The one-sample
    // tolerance covers the rounding of the middle case.
    struct Case
    {
        float pre;
        size_t delay;
    } cases[] = {{0.5f, 222}, {1.0f, 442}, {0.0f, 1}};
    for (const Case& c : cases)
    {
        Flanger f;
        still(f);
        f.setParameter(1, c.pre);
        f.setParameter(7, 1.0f);
        f.skipSamples(0);
        const auto ir = impulseResponse(f, 2048);
        EXPECT_NEAR(double(peakIndex(ir)), double(c.delay), 1.0) << c.pre;
        EXPECT_GT(ir[peakIndex(ir)], 0.3f); // the stored inversion is undone by the wet polarity
    }
}

TEST(AnalogFlanger, WidthAndPan)
{
    // Renders the wet signal alone, so width and pan are not masked by dry sound.
    auto render = [](float width, float pan)
    {
        Flanger f;
        still(f);
        f.setParameter(1, 0.3f);
        f.setParameter(7, 1.0f);
        f.setParameter(8, pan);
        f.setParameter(9, width);
        f.skipSamples(0);
        Stereo s = FilterTest::noise(4096, 0.5f);
        run(f, s);
        return s;
    };
    const Stereo mono = render(0.0f, 0.5f);
    for (size_t i = 0; i < mono.size(); ++i)
        ASSERT_NEAR(mono.left[i], mono.right[i], 1e-6f) << i;
    const Stereo apart = render(1.0f, 0.5f);
    // Measuring from sample 1000 skips the silent start, since a pre-delay of 0.3 is only about
    // 133 samples.
    EXPECT_GT(FilterTest::rms(apart.left, 1000, 4096), 0.1);
    const Stereo hardRight = render(1.0f, 1.0f);
    EXPECT_LT(FilterTest::rms(hardRight.left, 1000, 4096), 1e-4);
    EXPECT_NEAR(FilterTest::rms(hardRight.right, 1000, 4096) / FilterTest::rms(apart.right, 1000, 4096), 1.53, 0.1);
}

TEST(AnalogFlanger, LfoSweepsTheComb)
{
    // A fixed comb keeps a steady 2 kHz tone at a steady level, while a sweeping one carries its
    // notches across the tone. The same measurement must therefore stay under 0.5 dB without the
    // LFO and exceed 6 dB with it.
    for (float rate : {0.0f, 0.2f})
    {
        Flanger f;
        f.allocateBuffers();
        f.setParameter(0, 0.2f);
        f.setParameter(2, 0.5f);
        f.setParameter(4, rate);
        f.skipSamples(0);
        Stereo s = FilterTest::sine(2000.0f, 88200, 0.25f);
        run(f, s);
        const double swing = levelSwingDb(s.left, 8820, 441);
        if (rate == 0.0f)
            EXPECT_LT(swing, 0.5);
        else
            EXPECT_GT(swing, 6.0);
    }
}

TEST(AnalogFlanger, LineStaysInsideItsStorageAfterAFasterRate)
{
    Flanger f;
    f.allocateBuffers(); // sized at 44.1 kHz
    // The storage stays at its 44.1 kHz size while the rate grows more than fourfold, so the line
    // length has to be limited to what was allocated. The largest depth, pre-delay and rate then
    // exercise that limit.
    f.setSampleRate(192000.0f);
    EXPECT_LE(f.getLineLength(), f.getAllocatedLength());
    f.setParameter(0, 1.0f);
    f.setParameter(1, 1.0f);
    f.setParameter(4, 1.0f);
    EXPECT_TRUE(std::isfinite(noisePeak(f)));

    Flanger none; // no buffers: nothing happens
    Stereo s = FilterTest::noise(256);
    const Stereo in = s;
    run(none, s);
    EXPECT_EQ(s.left, in.left);
    none.freeBuffers();
    none.freeBuffers();
}

TEST(AnalogFlanger, FullScaleNoiseAtTheExtremes)
{
    for (float fb : {-1.0f, 1.0f})
        for (float v : {0.0f, 1.0f})
        {
            Flanger f;
            f.allocateBuffers();
            for (int i = 0; i < 10; ++i)
                f.setParameter(i, v);
            // Has to follow the loop, which also writes parameter 2.
            f.setParameter(2, fb);
            f.skipSamples(0);
            EXPECT_LT(noisePeak(f, 88200), 100.0f) << fb << " " << v;
        }
}
