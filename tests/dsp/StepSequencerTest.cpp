/*
 * Runs the step sequencer from a zeroed preset record and checks position and value tick by tick.
 * Each test builds a record, binds it with setEnvelope, starts voice 0 with noteOn and then ticks
 * it. The tests cover step timing and looping, the glide between neighbouring steps, and records
 * with counts outside the 32 steps or no depth.
 */
#include "dsp/modules/CModSource_StepSequencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Steps = Tarq::CModSource_StepSequencer;
using Record = STEPSEQUENCER_PRESET;

namespace
{
// Times 29.99 this is about 5.003, so float rounding cannot drop the product below 5.
constexpr float kOneBar = 5.0f / 29.99f + 1e-4f;

Record makeRecord(int count)
{
    Record r;
    std::memset(&r, 0, sizeof r);
    r.length = Tarq::u8(count);
    r.speed = kOneBar;
    r.depth = 127;
    for (int k = 0; k < 32; ++k)
        r.steps[2 * k] = Tarq::u8(k * 4);
    return r;
}
} // namespace

TEST(StepSequencer, StepLengthAndLoop)
{
    Record r = makeRecord(16);
    r.loopStart = 4;
    Steps s;
    s.setEnvelope(&r, 120.0f);
    s.noteOn(0);
    int changes = 0, lastStep = 0;
    int firstSeenOf15 = -1, backTo = -1;
    for (int i = 1; i <= 4000; ++i)
    {
        s.tick(0);
        const int step = int(s.getPosition(0));
        if (step != lastStep)
        {
            ++changes;
            if (lastStep == 15 && backTo < 0) backTo = step;
            lastStep = step;
        }
        if (step == 15 && firstSeenOf15 < 0) firstSeenOf15 = i;
    }
    // 16 steps of 125 ticks make a pass of 2000, so step 15 first shows near tick 1875. The 4000
    // ticks give about 32 changes.
    EXPECT_NEAR(firstSeenOf15, 15 * 125, 1); // each step lasts 125 ticks
    EXPECT_EQ(backTo, 4);                    // the loop repeats steps 4 to 15
    EXPECT_GT(changes, 16 + 12);
}

TEST(StepSequencer, Glide)
{
    struct Case
    {
        Tarq::i8 glide;
        float fraction;
        float expectedShare; // share of the jump from the previous step reached
    };
    const Case cases[] = {{0, 0.5f, 0.5f}, {0, 0.25f, 0.25f}, {127, 0.01f, 0.835f}, {-127, 0.5f, 0.002f}};
    for (const auto& c : cases)
    {
        Record r = makeRecord(4);
        r.contour = c.glide;
        r.steps[2 * 3] = Tarq::u8(-100);
        r.steps[0] = 100;
        Steps s;
        s.setEnvelope(&r, 120.0f);
        s.noteOn(0);
        // A pass lasts 2000 ticks whatever the step count, so four steps advance 4/2000 = 0.002
        // per tick. For fraction 0.25 the voice is put at 0.248 and the tick lands on 0.25.
        s.voices[0].position = c.fraction - 4.0f / 2000.0f; // one tick before
        s.tick(0);
        // At the first step the glide comes from the last one.
        const float from = -100.0f / 127.0f, to = 100.0f / 127.0f;
        EXPECT_NEAR(s.getValue(0), from + c.expectedShare * (to - from), 2e-3f) << int(c.glide);
    }
}

TEST(StepSequencer, DamagedCountsAndDepth)
{
    for (int count : {0, 1, 33, 255})
    {
        Record r = makeRecord(count);
        // Both loop starts lie outside the pattern: 40 is past the counts 0, 1 and 33, and -1 goes
        // with 255.
        r.loopStart = Tarq::i8(count == 255 ? -1 : 40);
        Steps s;
        s.setEnvelope(&r, 120.0f);
        s.noteOn(0);
        for (int i = 0; i < 5000; ++i)
        {
            s.tick(0);
            ASSERT_TRUE(std::isfinite(s.getValue(0))) << count;
            ASSERT_LT(s.getPosition(0), 32.0f);
        }
    }
    Record r = makeRecord(8);
    r.depth = 0;
    Steps s;
    s.setEnvelope(&r, 120.0f);
    s.noteOn(0);
    s.tick(0);
    EXPECT_EQ(s.getValue(0), 0.0f);
    EXPECT_EQ(s.getBipolarValue(0), 0.0f);
}
