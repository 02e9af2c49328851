/*
 * Runs noise, a sine and a constant level through the phaser and judges the output by sample
 * equality, sideband levels and peaks. Each test sets its parameters first, then calls reset(),
 * then renders in place.
 */
#include "dsp/effects/Phaser.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Tarq::fx::Phaser;

TEST(FrequencyShiftPhaser, DryOnlyPassesTheInput)
{
    Phaser p;
    p.setParameter(0, 1.0f);
    p.setParameter(1, 0.0f);
    p.reset();
    Stereo s = FilterTest::noise(4096, 0.5f);
    const Stereo in = s;
    run(p, s);
    // The comparison starts at sample 0, so the dry gain must not ramp in after reset().
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_FLOAT_EQ(s.left[i], in.left[i]) << i;
}

TEST(FrequencyShiftPhaser, ChannelsShiftOppositeWays)
{
    // Speed 1 shifts by 3.003 Hz; without feedback one sideband dominates, on the other side in each channel.
    Phaser p;
    p.setParameter(3, 1.0f);
    p.setParameter(4, 1.0f);
    p.setParameter(5, 0.0f);
    p.reset();
    const size_t n = 4 * 44100;
    Stereo s = FilterTest::sine(1000.0f, n, 0.25f);
    run(p, s);
    // The first second is dropped as settling time; the three seconds left easily separate
    // sidebands 6 Hz apart.
    std::vector<float> l(s.left.begin() + 44100, s.left.end()), r(s.right.begin() + 44100, s.right.end());
    const double up = 1003.003, down = 996.997;
    const double leftBias = FilterTest::magnitudeDb(l, up) - FilterTest::magnitudeDb(l, down);
    const double rightBias = FilterTest::magnitudeDb(r, up) - FilterTest::magnitudeDb(r, down);
    EXPECT_GT(std::fabs(leftBias), 20.0);
    EXPECT_GT(std::fabs(rightBias), 20.0);
    // A bias is positive where the upper sideband wins, so the product is negative only if the
    // channels lean opposite ways.
    EXPECT_LT(leftBias * rightBias, 0.0);
}

TEST(FrequencyShiftPhaser, WetCarriesNoDcAndFeedbackStaysBounded)
{
    Phaser p;
    p.reset();
    Stereo s(4 * 44100);
    std::fill(s.left.begin(), s.left.end(), 0.5f);
    std::fill(s.right.begin(), s.right.end(), 0.5f);
    run(p, s);
    EXPECT_LT(std::fabs(s.left.back()), 0.01f);

    Phaser hot;
    hot.setParameter(5, 1.0f);
    hot.setParameter(4, 1.0f);
    hot.setParameter(0, 1.0f);
    hot.reset();
    EXPECT_LT(noisePeak(hot, 88200), 5.1f); // memory limited to 2, minus its DC, plus the dry input
}
