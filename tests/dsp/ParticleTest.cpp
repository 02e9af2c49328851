/*
 * Renders audio through a grain cloud and looks at both the sound and the grains themselves. Audio
 * passes unchanged until allocate has been called; after that, rendering plays grains from the
 * recorded input and keeps the occupied slots as bits of a 64-bit mask. Tests walk that mask to
 * reach the grains and compare it with the copy published for display, which release clears.
 */
#include "dsp/effects/Particle.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>

using namespace FxTest;
using Tarq::fx::Particle;

TEST(Particle, CloudCountAndFirstParticle)
{
    Particle p;
    p.allocate();
    Stereo s(64);
    render(p, s);
    EXPECT_EQ(p.getCloud().occupied & 1u, 1u); // the spawn timer starts at 0
    Stereo longer(44100);
    render(p, longer);
    EXPECT_NEAR(p.expectedCount, 3.2f, 0.01f);
    EXPECT_NEAR(p.normalisation(), 0.679f, 0.001f);
}

TEST(Particle, OctaveRangesTruncateTowardZero)
{
    struct Case
    {
        float a, b;
        std::set<float> ratios;
    };
    // Either range may be the larger one: 1.7 and -0.4 give octaves 0, 1 and 2, so ratios 1, 2 and
    // 4.
    for (const auto& c : {Case{-1.0f, 1.0f, {0.5f, 1.0f, 2.0f}}, Case{1.7f, -0.4f, {1.0f, 2.0f, 4.0f}}})
    {
        Particle p;
        p.setParameter(Particle::kLowRange, c.a);
        p.setParameter(Particle::kHighRange, c.b);
        p.setParameter(Particle::kDensity, 64.0f);
        p.setParameter(Particle::kLifetime, 0.005f);
        p.allocate();
        std::set<float> seen;
        // A block of 44 frames is about 1 ms at 44100 Hz against a lifetime of 5 ms, so a grain is
        // still there when the cloud is looked at after the block.
        Stereo s(44);
        for (int block = 0; block < 2000; ++block)
        {
            render(p, s);
            // Clearing the lowest set bit each round makes the loop visit just the occupied slots.
            for (std::uint64_t bits = p.getCloud().occupied; bits != 0; bits &= bits - 1)
                seen.insert(p.getCloud().grains[std::countr_zero(bits)].ratio);
        }
        // Equality demands both that no other ratio appears and that each expected one turned up.
        EXPECT_EQ(seen, c.ratios);
    }
}

TEST(Particle, MixAndParameterRanges)
{
    Particle p;
    p.setParameter(Particle::kMix, 0.0f);
    // Mix 0 goes into dry and wet; reading mix itself gives 0.5, not the value set.
    EXPECT_FLOAT_EQ(p.getParameter(Particle::kMix), 0.5f);
    EXPECT_FLOAT_EQ(p.getParameter(Particle::kDry), 1.0f);
    EXPECT_NEAR(p.getParameter(Particle::kWet), 0.0f, 1e-6f);
    p.setParameter(Particle::kDensity, 100.0f);
    EXPECT_FLOAT_EQ(p.getParameter(Particle::kDensity), 64.0f);
    p.setParameter(Particle::kLowRange, -5.0f);
    EXPECT_FLOAT_EQ(p.getParameter(Particle::kLowRange), -2.0f);
    Stereo s = FilterTest::noise(441);
    const auto before = s.left;
    render(p, s);
    EXPECT_EQ(s.left, before); // not allocated
    p.allocate();
    render(p, s);
    EXPECT_EQ(s.left, before); // dry only
    EXPECT_EQ(p.getTailSamples(), 88245);
}

TEST(Particle, CloudRepeatsThePastAndStaysBounded)
{
    Particle p;
    p.setParameter(Particle::kMix, 1.0f);
    p.setParameter(Particle::kSpace, 0.0f);
    p.setParameter(Particle::kFeedback, 0.0f);
    p.setParameter(Particle::kLowCut, 0.0f);
    p.allocate();
    Stereo s = FilterTest::sine(440.0f, 88200, 0.5f);
    // The second half of the input is silent, and feedback and space are 0, so sound measured
    // there comes from grains of the first half.
    for (size_t i = 44100; i < s.size(); ++i)
        s.left[i] = s.right[i] = 0.0f;
    render(p, s);
    // After the input stops the grains still play the recording back.
    EXPECT_GT(rms(s.left, 44100, 66150), 0.01);
    for (float v : {0.0f, 1.0f})
    {
        Particle x;
        // Raw 0 or 64 goes to each parameter from kDensity up, leaving the limits to setParameter.
        // Mix is set after the loop so that the loop cannot overwrite it.
        for (int i = Particle::kDensity; i < Particle::kNumParams; ++i)
            x.setParameter(i, v * 64.0f);
        x.setParameter(Particle::kMix, v);
        x.allocate();
        EXPECT_TRUE(finiteAndBounded(x, 8.0f, 44100)) << v;
    }
}

// The grains as the editor's picture reads them from another thread: the mask of the last block, and per new
// grain its spread, ratio and how loud the recording is where it reads. Silence makes no grain audible, a loud
// recording does; a release shows none.
TEST(Particle, PublishesItsGrainsForThePicture)
{
    for (const float amplitude : {0.0f, 0.8f})
    {
        SCOPED_TRACE(amplitude);
        Particle p;
        p.allocate();
        auto s = FilterTest::sine(220.0f, 2 * 44100, amplitude);
        render(p, s);
        const auto shown = p.getShownGrains();
        EXPECT_EQ(shown, p.getCloud().occupied);
        // Without a grain the loop below would check nothing.
        ASSERT_NE(shown, 0u);
        float loudest = 0.0f;
        for (std::uint64_t bits = shown; bits != 0; bits &= bits - 1)
        {
            const int slot = std::countr_zero(bits);
            const auto& view = p.getGrainView(slot);
            EXPECT_EQ(view.pan.load(), p.getCloud().grains[slot].pan);
            EXPECT_EQ(view.ratio.load(), p.getCloud().grains[slot].ratio);
            loudest = std::max(loudest, view.level.load());
        }
        if (amplitude == 0.0f)
            EXPECT_LT(loudest, 0.1f);
        else
            EXPECT_GE(loudest, 0.1f);
        EXPECT_LE(loudest, 2.0f);
        p.release();
        EXPECT_EQ(p.getShownGrains(), 0u);
    }
}
