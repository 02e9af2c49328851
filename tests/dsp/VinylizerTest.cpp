/*
 * Exercises the vinyl effect and the simulator inside it: allocation, neutral level, automatic
 * fading, recorded noise loops and gliding band limits. Most tests start from a fixture with all
 * controls at 0 except mix and auto, then change a few and render. Several checks read the
 * simulator's own targets and state, not just the output.
 */
#include "dsp/effects/Vinylizer.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Vinylizer;
using Sim = libFX::libFXVinylSimulator;

namespace
{
struct Fixture
{
    // The effect takes the seed by reference and changes it, so random must be declared, and so
    // initialised, before v. The fixed value makes runs repeatable.
    std::uint32_t random = 0x12345678u;
    Vinylizer v{random};

    Fixture(float mix, bool autoFade)
    {
        v.setSampleRate(kRate);
        // Allocation sets the stored parameters back to -1, so it has to come before the loop that
        // fills them.
        v.allocate();
        for (int i = 0; i < Vinylizer::kNumParams; ++i)
            v.setParameter(i, 0.0f);
        v.setParameter(Sim::kMix, mix);
        v.setParameter(Sim::kAuto, autoFade ? 1.0f : 0.0f);
        // The reset follows the parameters, so the test starts from them with cleared state.
        v.simulator.reset();
    }
};
} // namespace

TEST(Vinylizer, AllocationResetsTheStoredParameters)
{
    std::uint32_t random = 1;
    Vinylizer v(random);
    EXPECT_NE(random, 1u); // the simulator drew its seed
    EXPECT_TRUE(v.needsLockToAllocate());
    v.setParameter(3, 0.5f);
    v.allocate();
    for (int i = 0; i < Vinylizer::kNumParams; ++i)
        EXPECT_EQ(v.getParameter(i), -1.0f) << i;
    v.release();
    Stereo s = FilterTest::noise(100);
    const auto before = s.left;
    render(v, s);
    // After release the effect passes its input unchanged.
    EXPECT_EQ(s.left, before);
}

TEST(Vinylizer, NeutralSettingsKeepTheLevel)
{
    for (float mix : {0.0f, 1.0f})
        for (float hz : {200.0f, 1000.0f, 5000.0f})
        {
            Fixture f(mix, false);
            EXPECT_NEAR(sineGainDb(f.v, hz, 0.3f), 0.0, 0.2) << mix << " " << hz;
        }
}

TEST(Vinylizer, AutoFadeSilencesTheNoiseAfterQuiet)
{
    Fixture f(1.0f, true);
    f.v.setParameter(Sim::kNoise, 1.0f); // restarts the noises for 1 s plus the hold
    Stereo s(44100 * 3);
    render(f.v, s);
    EXPECT_GT(rms(s.left, 0, 44100), 1e-3);
    // Silent input lets the fade run out, and the last second must be exactly zero, not just
    // quiet.
    EXPECT_EQ(peak(s.left, 44100 * 2, 44100 * 3), 0.0f);
    // A loud block brings the processed part back at once.
    Stereo loud = FilterTest::sine(1000.0f, 4410, 0.5f);
    render(f.v, loud);
    EXPECT_GT(rms(loud.left, 2205, 4410), 0.3);
    EXPECT_FALSE(f.v.simulator.fading);
}

TEST(Vinylizer, RecordedLoopRepeatsWithoutAGap)
{
    Fixture f(1.0f, false);
    const std::int8_t left[3] = {64, 0, -64};
    f.v.setNoise(0, left, left, 3);
    f.v.setNoise(1, left, left, 0); // ignored: no frames
    f.v.setParameter(Sim::kHum, 1.0f);
    Stereo s(3000);
    render(f.v, s);
    // Mix has settled to 1 after the first thousand samples: the output is the cubed loop.
    for (size_t i = 2000; i < 2300; ++i)
        ASSERT_NEAR(s.left[i], s.left[i - 3], 1e-4f) << i;
    // A sample of 64 is 64 / 128 = 0.5, and its cube is 0.125.
    EXPECT_NEAR(peak(s.left, 2000, 3000), 0.125f, 1e-3f);
}

TEST(Vinylizer, AgeLimitsGlideAndNoiseStaysBounded)
{
    Fixture f(1.0f, false);
    f.v.setParameter(Sim::kAge, 1.0f);
    EXPECT_NEAR(f.v.simulator.lowerTarget, 329.9f, 0.01f);
    EXPECT_NEAR(f.v.simulator.upperTarget, 20000.0f - 17409.4f, 0.1f);
    Stereo s = FilterTest::noise(44);
    render(f.v, s);
    // One block of 44 samples moves the limit a tenth of the way, 32.99 of 329.9, so a jump in age
    // does not jump the filter.
    EXPECT_NEAR(f.v.simulator.lowerLimit, 32.99f, 0.01f);
    for (int i = 0; i < Vinylizer::kNumParams; ++i)
        f.v.setParameter(i, 1.0f);
    const std::int8_t loop[4] = {127, -128, 100, -100};
    for (int slot = 0; slot < Vinylizer::kNoiseSlots; ++slot)
        f.v.setNoise(slot, loop, loop, 4);
    EXPECT_TRUE(finiteAndBounded(f.v, 20.0f, 44100));
    // Blocks longer than the simulator's work buffers run in pieces.
    Stereo big = FilterTest::noise(5000);
    float* ch[2] = {big.left.data(), big.right.data()};
    // process is called directly, so all 5000 samples arrive as one block.
    f.v.process(ch, 5000);
    EXPECT_TRUE(std::isfinite(big.left.back()));
}
