#include "dsp/effects/Ducker.h"
#include "tests/dsp/EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Tarq::fx::Ducker;

namespace
{
// Set up in place: the ducker publishes to the editor through atomics, so it is not copied.
void pump(Ducker& d, float depth, float length, float shape)
{
    d.setParameter(Ducker::kDepth, depth);
    d.setParameter(Ducker::kLength, length);
    d.setParameter(Ducker::kShape, shape);
    d.onFirstNoteOn();
}
} // namespace

TEST(Ducker, EnvelopeOverOneBeat)
{
    // 120 BPM at 1000 ticks per second: one beat is 500 ticks.
    Ducker d;
    pump(d, 1.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(d.getValue(), 0.0f);
    std::vector<float> values;
    for (int t = 0; t < 1000; ++t)
    {
        d.advance(1000.0f);
        values.push_back(d.getValue());
    }
    // Linear rise to 1 at 0.25 beats, hold to 0.9375, fall back to 0 at the beat, then loop.
    EXPECT_NEAR(values[62], 0.5f, 0.01f);
    EXPECT_NEAR(values[200], 1.0f, 1e-5f);
    EXPECT_NEAR(values[499], 0.0f, 0.01f);
    EXPECT_NEAR(values[624], values[124], 1e-4f);
    EXPECT_NEAR(d.getPosition(), std::round(d.getPosition()), 1e-3f) << "two beats later the pump is back on the beat";
}

TEST(Ducker, ShapeBendsTheRise)
{
    auto midRise = [](float shape) {
        Ducker d;
        pump(d, 1.0f, 1.0f, shape);
        for (int t = 0; t < 117; ++t) // about a quarter of the 0.9375-beat rise
            d.advance(1000.0f);
        return d.getValue();
    };
    // -1 is also the "never set" mark of a new ducker; a first push of -1 must still take effect.
    EXPECT_GT(midRise(-1.0f), 0.9f) << "negative shape rises fast";
    EXPECT_LT(midRise(1.0f), 0.1f) << "positive shape rises slowly";
    EXPECT_NEAR(midRise(0.0f), 0.25f, 0.02f);
}

TEST(Ducker, GainFollowsTheEnvelope)
{
    Ducker d;
    pump(d, 0.0f, 0.5f, 0.0f);
    d.advance(1000.0f);
    Stereo s = FilterTest::noise(4410);
    const Stereo in = s;
    render(d, s);
    EXPECT_EQ(s.left, in.left) << "depth 0 leaves the block untouched";

    Ducker full;
    pump(full, 1.0f, 0.5f, 0.0f);
    Stereo z = FilterTest::noise(64);
    render(full, z);
    EXPECT_EQ(FilterTest::check(z.left).peak, 0.0f) << "at the start of the beat depth 1 silences";
}
