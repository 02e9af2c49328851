/*
 * Drives an envelope by hand, one tick per millisecond, and compares level and position with
 * values worked out from the record. Each test fills a zeroed record with breakpoints, hands its
 * address to setEnvelope, starts a voice with noteOn and ticks that voice. The envelope goes on
 * reading the record through that address, so the tests can change fields in the middle of a note,
 * and the record has to stay alive while the envelope runs.
 */
#include "dsp/modules/CModSource_MultistageEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

using Mseg = Tarq::CModSource_MultistageEnvelope;
using Record = MULTISTAGE_ENV_PRESET;

namespace
{
struct P
{
    float time, level, curve;
};

// Points lie flat in the table, three floats each, so point k starts at 3 * k. Clearing the whole
// record first leaves the loop, sync and legacy flags at 0 unless a test sets them.
Record makeRecord(std::initializer_list<P> points, float rate = 0.0f)
{
    Record r;
    std::memset(&r, 0, sizeof r);
    int k = 0;
    for (const auto& p : points)
    {
        r.points[3 * k] = p.time;
        r.points[3 * k + 1] = p.level;
        r.points[3 * k + 2] = p.curve;
        ++k;
    }
    r.pointCount = Tarq::u8(k);
    r.speed = rate;
    r.depth = 127;
    return r;
}

// Rate giving exactly 0.1 time units per tick in free mode (100 units per second).
constexpr float kFastRate = 1.0f;
} // namespace

TEST(MultistageEnvelope, RampAndCurves)
{
    Record r = makeRecord({{0, 0, 0}, {1, 1, 0}});
    Mseg env;
    env.setEnvelope(&r, 120.0f);
    env.noteOn(0);
    // At rate 0 a tick adds 1 / 40000, so 20000 ticks reach the middle. The next 20100 run 100
    // ticks past the end, where level and position must stop at exactly 1.
    for (int i = 0; i < 20000; ++i)
        env.tick(0);
    EXPECT_NEAR(env.getValue(0), 0.5f, 1e-3f); // 40 s for the whole ramp at rate 0
    for (int i = 0; i < 20100; ++i)
        env.tick(0);
    EXPECT_EQ(env.getValue(0), 1.0f);
    EXPECT_EQ(env.getPosition(0), 1.0f);

    struct Case
    {
        float curve, expected;
    };
    for (const Case c : {Case{-1.0f, 2.0f / 3.0f}, Case{1.0f, 1.0f / 3.0f}, Case{0.0f, 0.5f}})
    {
        Record bent = makeRecord({{0, 0, 0}, {1, 1, c.curve}});
        Mseg e;
        e.setEnvelope(&bent, 120.0f);
        e.noteOn(0);
        // One step short of the middle, so the single tick evaluates the curve at 0.5.
        e.voices[0].position = 0.5f - 0.025f / 1000.0f;
        e.tick(0);
        EXPECT_NEAR(e.getValue(0), c.expected, 1e-4f) << c.curve;
    }
}

TEST(MultistageEnvelope, Loops)
{
    Record r = makeRecord({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0.5f, 0}}, kFastRate);
    r.looped = 1;
    r.loopStart = 1;
    r.loopEnd = 3;
    Mseg env;
    env.setEnvelope(&r, 120.0f);
    env.noteOn(0);
    float maxPos = 0.0f;
    // 200 ticks of 0.1 cover 20 units, several rounds of the 2 unit loop.
    for (int i = 0; i < 200; ++i)
    {
        env.tick(0);
        maxPos = std::max(maxPos, env.getPosition(0));
        ASSERT_GE(env.getPosition(0), 0.0f);
    }
    EXPECT_LE(maxPos, 3.0f); // the overshoot past point 3 comes back to point 1
    EXPECT_GE(env.getPosition(0), 1.0f);

    // Released with leave-the-loop off: keeps looping.
    env.noteOff(0);
    for (int i = 0; i < 100; ++i)
        env.tick(0);
    EXPECT_LE(env.getPosition(0), 3.0f);

    // Released with leave-the-loop on: runs on to the last point.
    r.loopRelease = 1;
    // 10 units are enough to get from anywhere in the loop to the last point at 4.
    for (int i = 0; i < 100; ++i)
        env.tick(0);
    EXPECT_EQ(env.getPosition(0), 4.0f);
    EXPECT_FLOAT_EQ(env.getValue(0), 0.5f);

    // Loop start equal to loop end holds at that point.
    Record hold = r;
    hold.loopStart = 2;
    hold.loopEnd = 2;
    Mseg h;
    h.setEnvelope(&hold, 120.0f);
    h.noteOn(0);
    for (int i = 0; i < 100; ++i)
        h.tick(0);
    EXPECT_EQ(h.getPosition(0), 2.0f);
    EXPECT_EQ(h.getValue(0), 0.0f);
}

TEST(MultistageEnvelope, StoredRecordsAreKeptInRange)
{
    // Counts and loop points from a damaged file: no read past the table, no endless loop.
    struct Case
    {
        Tarq::u8 count;
        Tarq::i8 loopStart, loopEnd;
        float t1, t2;
    };
    // In turn: no points; a count and loop end far past the three filled points; negative loop
    // points, where -3 is stored as 253; loop start after loop end; times that run backwards; two
    // points at the same time, a segment of length 0.
    const Case cases[] = {{0, 0, 0, 1, 2}, {255, 5, 127, 1, 2}, {3, -20, -3, 1, 2},
                          {3, 2, 1, 1, 2}, {3, 0, 2, 2, 1},     {3, 0, 2, 1, 1}};
    for (const auto& c : cases)
    {
        Record r = makeRecord({{0, 0, 0}, {c.t1, 1, 0}, {c.t2, 0.25f, 0}}, kFastRate);
        r.pointCount = c.count;
        r.looped = 1;
        r.loopStart = c.loopStart;
        r.loopEnd = Tarq::u8(c.loopEnd);
        Mseg env;
        env.setEnvelope(&r, 120.0f);
        env.noteOn(0);
        for (int i = 0; i < 500; ++i)
            env.tick(0);
        EXPECT_GE(env.voices[0].point, 0);
        EXPECT_LT(env.voices[0].point, 128);
        EXPECT_TRUE(std::isfinite(env.getValue(0)));
    }
}

TEST(MultistageEnvelope, TimeModesDepthAndCopy)
{
    Record r = makeRecord({{0, 0, 0}, {1, 1, 0}});
    r.sync = 1;
    // Times 29.99 this gives about 5.003; the small addition keeps rounding from dropping it below
    // entry 5.
    r.speed = 5.0f / 29.99f + 1e-4f; // 1 bar: 2 s at 120 BPM
    Mseg env;
    env.setEnvelope(&r, 120.0f);
    env.noteOn(128);
    for (int i = 0; i < 1000; ++i)
        env.tick(128);
    EXPECT_NEAR(env.getValue(128), 0.5f, 1e-3f);

    env.copyVoice(128, 3); // a voice following the layer continues from its state
    env.tick(3);
    EXPECT_NEAR(env.getPosition(3), 0.5f + 1.0f / 2000.0f, 1e-4f);

    r.sync = 2; // frozen: only depth moves the output
    const float frozen = env.getPosition(128);
    env.setVoiceParameter(1, 128, -0.5f);
    env.tick(128);
    EXPECT_EQ(env.getPosition(128), frozen);
    // Full depth 1 with the offset of -0.5 halves the level 0.5.
    EXPECT_NEAR(env.getValue(128), 0.25f, 1e-3f);

    struct Case
    {
        Tarq::u8 flag;
        float bipolar;
    };
    // At depth 0 the legacy flag decides the bipolar output, while the plain value is 0 either
    // way.
    for (const Case c : {Case{1, -1.0f}, Case{0, 0.0f}})
    {
        Record z = makeRecord({{0, 0.5f, 0}, {1, 0.5f, 0}});
        z.depth = 0;
        z.legacy = c.flag;
        Mseg e;
        e.setEnvelope(&z, 120.0f);
        e.noteOn(0);
        e.tick(0);
        EXPECT_EQ(e.getValue(0), 0.0f);
        EXPECT_EQ(e.getBipolarValue(0), c.bipolar);
    }
    EXPECT_EQ(Mseg::getLfoSyncLengths().size(), 24u);
    EXPECT_FLOAT_EQ(env.getSyncLengths()[29], 0.0625f * 1.5f);
}
