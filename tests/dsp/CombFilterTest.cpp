#include "dsp/modules/CFilter_Comb.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace FilterTest;
using Tarq::CFilter_Comb;

namespace
{
double combHz(float c) { return 8.1757727 * std::pow(2.0, 128.0 * c / 12.0); }

struct CombFilter : ::testing::Test
{
    CFilter_Comb f;
    void SetUp() override
    {
        f.setSampleRate(kRate);
        f.allocate();
    }
    Stereo impulseResponse(int mode, float c, float r, size_t n = 32768)
    {
        f.setMode(mode);
        f.setParameter(0, c);
        f.setParameter(1, r);
        f.noteOn(0);
        Stereo s = impulse(n);
        render(f, s);
        return s;
    }
};
} // namespace

TEST_F(CombFilter, MemoryFollowsAllocate)
{
    CFilter_Comb fresh;
    EXPECT_EQ(fresh.maxDelay, 0);
    fresh.reset(); // nothing to reset yet
    Stereo s = noise(100);
    const auto before = s.left;
    render(fresh, s); // not allocated: the audio passes
    EXPECT_EQ(s.left, before);
    fresh.setSampleRate(kRate);
    EXPECT_EQ(fresh.maxDelay, 674);
    fresh.allocate();
    EXPECT_TRUE(fresh.initialised);
    EXPECT_EQ(fresh.voiceState(127).lines[1].length, 674);
    fresh.deallocate();
    EXPECT_FALSE(fresh.initialised);
    EXPECT_EQ(fresh.voiceState(0).lines[0].buffer, nullptr);
}

// Positive feedback peaks at multiples of 2f, negative feedback at odd multiples of f.
TEST_F(CombFilter, PeakSpacingFollowsPitch)
{
    for (float c : {0.45f, 0.6f})
    {
        const double f0 = combHz(c);
        SCOPED_TRACE(f0);
        const auto pos = impulseResponse(CFilter_Comb::FbkPos, c, 0.9f).left;
        const auto neg = impulseResponse(CFilter_Comb::FbkNeg, c, 0.9f).left;
        for (int h = 1; h <= 3; ++h)
        {
            EXPECT_GT(magnitudeDb(pos, 2.0 * h * f0), magnitudeDb(pos, (2.0 * h - 1.0) * f0) + 15.0) << h;
            EXPECT_GT(magnitudeDb(neg, (2.0 * h - 1.0) * f0), magnitudeDb(neg, 2.0 * h * f0) + 15.0) << h;
        }
        // The delay is half the period of the note.
        const auto plain = impulseResponse(CFilter_Comb::FbkPos, c, 0.0f, 2048).left;
        const auto peak = std::max_element(plain.begin(), plain.end()) - plain.begin();
        EXPECT_NEAR(double(peak), kRate / (2.0 * f0), 1.0);
    }
}

TEST_F(CombFilter, FeedForwardSubtractsDryAndLowNotesUseLongestDelay)
{
    // Resonance 0, feed-forward: the delayed input minus the input.
    const auto ff = impulseResponse(CFilter_Comb::FfwPos, 0.5f, 0.0f, 2048).left;
    EXPECT_FLOAT_EQ(ff[0], -1.0f);
    // Cutoffs below MIDI note 36 share the longest delay of 673 samples.
    for (float c : {0.0f, 0.18f})
    {
        const auto s = impulseResponse(CFilter_Comb::FbkPos, c, 0.0f, 2048).left;
        EXPECT_EQ(std::max_element(s.begin(), s.end()) - s.begin(), 673) << c;
    }
}

TEST_F(CombFilter, ResonanceSustainsButStaysBounded)
{
    const auto ring = impulseResponse(CFilter_Comb::FbkPos, 0.5f, 1.0f, 44100).left;
    EXPECT_GT(rms(ring, 40000, 44100), 0.1 * rms(ring, 0, 4410));
    // A constant input at full feedback settles instead of growing without bound.
    f.setMode(CFilter_Comb::FbkPos);
    f.setParameter(0, 1.0f);
    f.setParameter(1, 1.0f);
    f.noteOn(0);
    Stereo dc(441000);
    std::fill(dc.left.begin(), dc.left.end(), 0.01f);
    render(f, dc);
    EXPECT_LT(dc.left.back(), 0.01f * 1001.0f);
    EXPECT_NEAR(dc.left.back(), dc.left[dc.size() - 44100], 0.05f * dc.left.back());
}

TEST_F(CombFilter, NoteOnKeepsEffectiveValues)
{
    f.setParameter(0, 0.3f);
    f.tick(2);
    f.noteOn(2);
    EXPECT_FLOAT_EQ(f.voiceState(2).modulation.effective[0], 0.3f);
    EXPECT_FALSE(f.voiceState(2).primed);
    const int before = f.maxDelay;
    f.setSampleRate(kRate); // same rate: nothing changes
    EXPECT_EQ(f.maxDelay, before);
}
