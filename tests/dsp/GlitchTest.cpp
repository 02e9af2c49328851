/*
 * Draws delay patterns into a glitch effect, renders test signals and checks the delay, pitch and
 * fades that result. A pattern value is a delay in cycles, so a flat pattern only shifts the sound
 * and a slope changes its speed. Parameters are mostly set before allocate, and without allocate
 * the audio passes unchanged. Key-trigger mode is checked through the note calls and the playing
 * state.
 */
#include "dsp/effects/Glitch.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace FxTest;
using Tarq::fx::Glitch;

namespace
{
// Fills entries 1 to kPoints and leaves entry 0 alone. The shape is sampled from 0 up to just
// below 1.
void draw(Glitch& g, int k, const std::function<float(float)>& shape)
{
    float* p = g.pattern(k);
    for (int i = 1; i <= Glitch::kPoints; ++i)
        p[i] = shape(float(i - 1) / float(Glitch::kPoints));
}

// Each sign change is half a cycle, so the result is a frequency in Hz: 500 changes in half a
// second give 500.
double crossingsPerSecond(const std::vector<float>& v, size_t from, size_t to)
{
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        crossings += (v[i - 1] < 0.0f) != (v[i] < 0.0f);
    return crossings * 0.5 * kRate / double(to - from);
}
} // namespace

TEST(Glitch, FlatPatternDelaysBySmoothMinusOne)
{
    for (int smooth : {1, 8, 64, 200})
    {
        Glitch g;
        g.setParameter(Glitch::kSmooth, float(smooth));
        g.allocate();
        ASSERT_TRUE(g.isAllocated());
        Stereo s = FilterTest::noise(4410);
        const auto in = s.left;
        render(g, s);
        // Smoothing is capped at 64, so 1, 8, 64 and 200 give delays of 0, 7, 63 and 63 samples.
        const int delay = std::min(smooth, 64) - 1;
        for (size_t i = 1000; i < 1100; ++i)
            ASSERT_NEAR(s.left[i], in[i - size_t(delay)], 1e-5f) << smooth;
    }
}

TEST(Glitch, RampHalvesThePlaybackSpeed)
{
    Glitch g;
    g.setParameter(Glitch::kLength, 1.0f); // 3 whole notes: 6 s at 120 BPM
    EXPECT_FLOAT_EQ(g.getParameter(Glitch::kLength), 3.0f);
    // The delay grows by half a cycle per cycle, so the read point advances at half speed and 1000
    // Hz sounds as 500 Hz.
    draw(g, 0, [](float x) { return 0.5f * x; });
    g.allocate();
    Stereo s = FilterTest::sine(1000.0f, 44100, 0.5f);
    render(g, s);
    EXPECT_NEAR(crossingsPerSecond(s.left, 22050, 44100), 500.0, 10.0);
}

TEST(Glitch, VerticalDropIsFadedOut)
{
    Glitch g;
    g.setParameter(Glitch::kLength, 0.0f); // an eighth note: 11,025 samples at 120 BPM
    g.setParameter(Glitch::kSmooth, 32.0f);
    draw(g, 0, [](float x) { return x < 0.5f ? 1.0f : 0.0f; });
    g.allocate();
    Stereo s = constant(44100, 1.0f);
    render(g, s);
    // The third cycle is used because a delay of one full cycle then reads input already recorded.
    // With a constant input, a dip at the drop can only come from the fade.
    const size_t cycle = 11025, drop = 2 * cycle + cycle / 2;
    EXPECT_LT(*std::min_element(s.left.begin() + long(drop - 40), s.left.begin() + long(drop + 40)), 0.05f);
    EXPECT_NEAR(s.left[drop - 2000], 1.0f, 1e-3f);
    EXPECT_NEAR(s.left[drop + 2000], 1.0f, 1e-3f);
}

TEST(Glitch, KeyTriggerSelectsAndStopsPatterns)
{
    Glitch g;
    g.allocate();
    g.setKeyTrigger(true);
    EXPECT_FALSE(g.playing);
    g.noteOn(12, 100);
    EXPECT_FALSE(g.playing);
    g.noteOn(3, 100);
    EXPECT_TRUE(g.playing);
    EXPECT_EQ(g.activePattern, 3);
    // Releasing a different note must leave the pattern that note 3 started running.
    g.noteOff(5);
    EXPECT_TRUE(g.playing);
    g.noteOff(3);
    EXPECT_FALSE(g.playing);
    EXPECT_FLOAT_EQ(g.stopFade, 1.0f);
    g.onFirstNoteOn(); // no effect in key-trigger mode
    EXPECT_FALSE(g.playing);
    Stereo s = FilterTest::noise(4410);
    render(g, s);
    EXPECT_TRUE(std::isfinite(s.left.back()));
}

TEST(Glitch, PositionTailAndUnallocated)
{
    Glitch g;
    Stereo s = FilterTest::noise(441);
    const auto before = s.left;
    render(g, s);
    EXPECT_EQ(s.left, before);
    g.setParameter(Glitch::kLength, 3.0f / 15.0f); // 1 whole note
    // Position counts cycles, so 1.5 is halfway through the second one.
    g.position = 1.5;
    EXPECT_FLOAT_EQ(g.getPatternPosition(), 0.5f);
    // The constant just under 240 matters: truncation gives 88199 samples, where 240 would give
    // 88200.
    EXPECT_EQ(g.getTailSamples(), std::int32_t(239.99998f * 44100.0f / 120.0f));
    g.allocate();
    // The wrapped ramp makes several sudden drops per cycle, to stress the output bound.
    draw(g, 0, [](float x) { return std::fmod(x * 7.3f, 1.0f); });
    g.setParameter(Glitch::kShift, 0.2f);
    EXPECT_TRUE(finiteAndBounded(g, 2.0f, 44100));
    g.release();
    EXPECT_FALSE(g.isAllocated());
}
