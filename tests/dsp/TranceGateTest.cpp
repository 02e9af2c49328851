/*
 * Drives the trance gate with hand-built preset records and checks its position, gains, delay and
 * fade. setPreset binds a record, tick moves the pattern and the times on at control rate, and
 * rendering lets the gains slew towards their targets. Most checks feed a constant 1.0, so the
 * output is the gain itself. The rest cover a gate without a record and one whose fields are out
 * of range.
 */
#include "dsp/effects/TranceGate.h"
#include "state/records/EffectRecords.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace FxTest;

namespace
{
// One tick for every 44 samples, about 1002 a second.
constexpr float kTickRate = 44100.0f / 44.0f;

// Steps and their on bits stay zero, so a fresh pattern is closed throughout. Full mix makes
// closed steps silent, and contour 127 gives the fastest slew.
TG_PRESET pattern(int length, int loopStart, int speed = 2)
{
    TG_PRESET p;
    std::memset(&p, 0, sizeof(p));
    p.length = Tarq::i8(length);
    p.loopStart = Tarq::i8(loopStart);
    p.speed = Tarq::i8(speed);
    p.mix = 127;
    p.contour = 127;
    p.width = 127;
    return p;
}

void setStep(TG_PRESET& p, bool right, int step, int level)
{
    // The on bits are packed eight to a byte, bytes 1 to 4 for the left and 5 to 8 for the right.
    // Right step 10 sets bit 2 of settings[6] and puts its level in steps[42]. The bit is only
    // ever set, so the record must start cleared.
    p.settings[(right ? 5 : 1) + step / 8] |= Tarq::u8(1 << (step % 8));
    p.steps[(right ? 32 : 0) + step] = Tarq::u8(Tarq::i8(level));
}

void ticks(TranceGate& g, double seconds, float speed = 0.0f)
{
    // The tick count is cut to a whole number, 1002 for one second. The position checks need a
    // tolerance for this.
    for (int i = 0, n = int(seconds * kTickRate); i < n; ++i)
        g.tick(speed, 0, 0, 0, 0);
}

// Renders one second of constant 1.0 and returns the left and right output at the end.
std::pair<float, float> settledGain(TranceGate& g, size_t n = 4410)
{
    Stereo s = constant(n, 1.0f);
    render(g, s);
    return {s.left.back(), s.right.back()};
}
} // namespace

TEST(TranceGate, PositionAdvanceAndLooping)
{
    struct Case
    {
        int length, loopStart;
        double seconds;
        float speed;
        double expectedAdvance; // steps beyond the start position
    };
    const Case cases[] = {
        {16, 0, 1.0, 0.0f, 8.0},   // 1/16 at 120 BPM: eight steps a second
        {16, 0, 2.0, 0.0f, 0.0},   // wrapped once after 16 steps
        {16, 4, 2.5, 0.0f, 8.0},   // 20 steps, of which 12 are taken back at the loop
        {16, 16, 3.0, 0.0f, 99.0}, // once through: stays at the length
        {16, 0, 1.0, -1.0f, 1.0},  // an eighth of the rate
        {32, 0, 0.25, 1.0f, 18.0}, // nine times the rate
    };
    for (const auto& c : cases)
    {
        TG_PRESET p = pattern(c.length, c.loopStart);
        TranceGate g;
        g.setPreset(&p, kTickRate);
        const float start = g.position;
        // One tick advances 120 / (15 * 1002.27) = 0.008 steps, and the gate starts four ticks in,
        // at about 0.032.
        EXPECT_NEAR(start, 4.0f * 120.0f / (kTickRate * 15.0f), 1e-5f);
        ticks(g, c.seconds, c.speed);
        // An expected advance of 99 marks the case that plays once, where the position must stop
        // exactly at the length.
        if (c.expectedAdvance > 90.0)
            EXPECT_FLOAT_EQ(g.position, float(c.length)) << "length " << c.length;
        else
            EXPECT_NEAR(g.position - start, c.expectedAdvance, 0.05) << c.length << " " << c.loopStart;
    }
}

TEST(TranceGate, LoopStartSkipsTheIntroOnRepeat)
{
    TG_PRESET p = pattern(16, 4);
    TranceGate g;
    g.setPreset(&p, kTickRate);
    float lowest = 99.0f;
    // 2.1 seconds are 16.8 steps, so the first wrap has passed. The 3000 ticks that follow cover
    // about 24 steps, two rounds of the twelve-step loop, so its lowest point is seen.
    ticks(g, 2.1);
    for (int i = 0; i < 3000; ++i)
    {
        g.tick(0, 0, 0, 0, 0);
        lowest = std::min(lowest, g.position);
        EXPECT_LT(g.position, 16.0f);
    }
    EXPECT_GE(lowest, 4.0f);
    EXPECT_LT(lowest, 4.2f);
}

TEST(TranceGate, TargetGainsFromPatternMixAndWidth)
{
    struct Case
    {
        const char* name;
        int mix, width, stereo, leftLevel, rightLevel;
        bool leftOn, rightOn;
        float expectLeft, expectRight;
    };
    const Case cases[] = {
        {"mix 0 ignores the pattern", 0, 127, 0, 0, 0, false, false, 1.0f, 1.0f},
        {"off step at full mix is silent", 127, 127, 0, 0, 0, false, false, 0.0f, 0.0f},
        {"full step opens", 127, 127, 0, 127, 0, true, false, 1.0f, 1.0f},
        {"half mix floor", 64, 127, 0, 0, 0, false, false, 1.0f - 64.0f / 127.0f, 1.0f - 64.0f / 127.0f},
        {"stereo, width 127: own patterns", 127, 127, 1, 127, 0, true, false, 1.0f, 0.0f},
        {"stereo, width 0: the louder of the two", 127, 0, 1, 127, 0, true, false, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        TG_PRESET p = pattern(16, 0);
        p.mix = Tarq::i8(c.mix);
        p.width = Tarq::i8(c.width);
        p.stereo = Tarq::u8(c.stereo);
        // All sixteen steps get the same setting, so the result does not depend on which step the
        // gate reads.
        for (int s = 0; s < 16; ++s)
        {
            if (c.leftOn) setStep(p, false, s, c.leftLevel);
            if (c.rightOn) setStep(p, true, s, c.rightLevel);
        }
        TranceGate g;
        g.setPreset(&p, kTickRate);
        g.tick(0, 0, 0, 0, 0);
        const auto [l, r] = settledGain(g);
        EXPECT_NEAR(l, c.expectLeft, 1e-4f) << c.name;
        EXPECT_NEAR(r, c.expectRight, 1e-4f) << c.name;
    }
}

TEST(TranceGate, SettledClosedGateClearsTheBlock)
{
    TG_PRESET p = pattern(16, 0);
    TranceGate g;
    g.setPreset(&p, kTickRate);
    settledGain(g);
    // The gain must reach exactly 0, not just come close, for the following block to be cleared to
    // exact zeros.
    EXPECT_EQ(g.gainLeft, 0.0f);
    Stereo s = FilterTest::noise(440);
    render(g, s);
    for (float v : s.left)
        EXPECT_EQ(v, 0.0f);
}

TEST(TranceGate, ContourSetsTheSlew)
{
    // At contour 0 a full swing takes about 26,700 samples; at 127 about 134.
    for (const auto& [contour, samples] : {std::pair{0, 26700}, std::pair{127, 134}})
    {
        TG_PRESET p = pattern(16, 0);
        // Mix 0 makes the target 1 with every step closed, so the gain has to climb.
        p.mix = 0;
        p.contour = Tarq::i8(contour);
        TranceGate g;
        g.setPreset(&p, kTickRate);
        // The rise is caught from both sides: after 97 % of the expected time the gain must be
        // below 1, and after another 6 % exactly 1. For 26700 samples that is 25899 and then 1602.
        Stereo before(size_t(samples * 0.97)), after(size_t(samples * 0.06));
        for (auto* s : {&before, &after})
        {
            std::fill(s->left.begin(), s->left.end(), 1.0f);
            std::fill(s->right.begin(), s->right.end(), 1.0f);
        }
        render(g, before, 64);
        EXPECT_LT(g.gainLeft, 1.0f) << contour;
        render(g, after, 64);
        EXPECT_EQ(g.gainLeft, 1.0f) << contour;
    }
}

TEST(TranceGate, ShuffleDelaysOddSixteenthsOnly)
{
    for (const auto& [speed, shifted] : {std::pair{2, true}, std::pair{3, false}})
    {
        TG_PRESET p = pattern(16, 0, speed);
        p.shuffle = 127;
        setStep(p, false, 0, 127); // step 0 open, step 1 closed
        TranceGate g;
        g.setPreset(&p, kTickRate);
        // Walk to position 1.3: with shuffle at 1/16 the gate still reads step 0.
        while (g.position < 1.3f)
            g.tick(0, 0, 0, 0, 0);
        g.tick(0, 0, 0, 0, 0);
        const auto [l, r] = settledGain(g, 2000);
        // At speed 2 the shuffle holds step 1 back beyond position 1.3, so open step 0 still
        // sounds. Speed 3 is not shuffled, and closed step 1 is read.
        EXPECT_NEAR(l, shifted ? 1.0f : 0.0f, 1e-4f) << speed;
    }
}

TEST(TranceGate, StartDelayThenFadeIn)
{
    TG_PRESET p = pattern(16, 0);
    p.delay = 5; // 240 / 120 BPM: two seconds
    p.fadeIn = 5;
    TranceGate g;
    g.setPreset(&p, kTickRate);
    ticks(g, 1.9);
    EXPECT_GT(g.delayLeft, 0.0f);
    // During the delay the gate stays fully open, although every step of this pattern is closed.
    EXPECT_NEAR(settledGain(g).first, 1.0f, 1e-4f);
    // 1.9 + 1.1 = 3.0 seconds of ticks: two of delay, then one of the two-second fade. Half depth
    // on a closed step leaves a gain of 0.5.
    ticks(g, 1.1); // one second into the fade: half the depth
    EXPECT_EQ(g.delayLeft, 0.0f);
    EXPECT_NEAR(g.fadeLeft, 0.5f, 0.01f);
    EXPECT_NEAR(settledGain(g, 20000).first, 0.5f, 0.01f);
    ticks(g, 1.1);
    EXPECT_EQ(g.fadeLeft, 0.0f);
}

TEST(TranceGate, TailAndUnboundGate)
{
    TG_PRESET p = pattern(16, 0);
    TranceGate g;
    EXPECT_EQ(g.getTailSamples(), 0);
    Stereo s = FilterTest::noise(100);
    const auto before = s.left;
    render(g, s);
    EXPECT_EQ(s.left, before);
    g.tick(0, 0, 0, 0, 0);
    g.setPreset(&p, kTickRate);
    // Sixteen steps at eight a second last 88200 samples; the expected tail is 88 more, the length
    // of two ticks.
    EXPECT_EQ(g.getTailSamples(), 88288);
}

TEST(TranceGate, OutOfRangeRecordStaysInsideTheTables)
{
    // Each field set below is outside its range, negative or too large, so using one directly as
    // an index or a length would leave the tables.
    TG_PRESET p = pattern(16, 0);
    p.speed = 100;
    p.length = -5;
    p.loopStart = 90;
    p.delay = 40;
    p.fadeIn = -3;
    TranceGate g;
    g.setPreset(&p, kTickRate);
    ticks(g, 3.0, 1.0f);
    EXPECT_TRUE(std::isfinite(g.position));
    EXPECT_GT(g.getTailSamples(), 0);
    EXPECT_TRUE(finiteAndBounded(g, 1.0f));
}
