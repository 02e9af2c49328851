#include "dsp/analog/VFX_Rotary.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Rotary = VFX_Rotary<float>;

TEST(Rotary, HornTurnsAtTheDefaultSpeed)
{
    Rotary r;
    const float before = r.hornAngle;
    runSilence(r, 16 * 10);
    float moved = r.hornAngle - before;
    if (moved < 0) moved += 16.0f;
    EXPECT_NEAR(moved / 10.0f, 0.044f, 0.0005f); // per 16-sample tick: 7.6 turns a second
}

TEST(Rotary, RotationModulatesAndStoppingSettlesAtRest)
{
    struct Case
    {
        float speed;
        bool moving;
    } cases[] = {{0.665f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        Rotary r;
        r.setParameter(0, c.speed);
        r.setSampleRate(kRate);
        runSilence(r, 3 * 44100); // coasting to rest
        Stereo s = FilterTest::sine(3000.0f, 44100, 0.1f);
        run(r, s);
        s.left.resize(8820); // 0.2 s: one and a half turns of the horn
        const double swing = levelSwingDb(s.left, 0, 441);
        if (c.moving)
            EXPECT_GT(swing, 3.0);
        else
        {
            EXPECT_LT(swing, 2.0); // only the slow drift toward the rest angle
            EXPECT_NEAR(r.hornAngle, 2.2f, 0.1f);
            EXPECT_NEAR(r.drumAngle, 0.33f, 0.02f);
        }
    }
}

TEST(Rotary, WidthAndMix)
{
    Rotary mono;
    mono.setParameter(7, 0.0f);
    mono.setSampleRate(kRate);
    Stereo s = FilterTest::noise(8192, 0.3f);
    run(mono, s);
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_NEAR(s.left[i], s.right[i], 1e-5f) << i;

    Rotary dry;
    dry.setParameter(9, 0.0f);
    dry.setSampleRate(kRate);
    Stereo t = FilterTest::noise(8192, 0.3f);
    const Stereo in = t;
    run(dry, t);
    std::vector<float> diff(t.size());
    for (size_t i = 0; i < t.size(); ++i)
        diff[i] = t.left[i] - in.left[i];
    // Only the drum's 0.05 gain floor leaks through, far below the input.
    EXPECT_LT(FilterTest::toDb(FilterTest::rms(diff, 0, diff.size()) / FilterTest::rms(in.left, 0, diff.size())),
              -30.0);
}

TEST(Rotary, AngleStaysOnTheTableAroundAStop)
{
    // At speed 0 the rotor speed swings around zero; the angle must never leave the table.
    Rotary r;
    r.setParameter(0, 0.0f);
    r.setParameter(1, 1.0f);
    for (int block = 0; block < 2000; ++block)
    {
        runSilence(r, 64);
        ASSERT_GE(r.hornAngle, 0.0f);
        ASSERT_LT(r.hornAngle, 16.2f);
    }
}

TEST(Rotary, FullScaleNoiseAtTheExtremes)
{
    for (float v : {0.0f, 1.0f})
    {
        Rotary r;
        for (int i = 0; i < 11; ++i)
            r.setParameter(i, v);
        r.setSampleRate(kRate);
        EXPECT_LT(noisePeak(r, 88200), 100.0f) << v;
    }
    Rotary other;
    other.setSampleRate(96000.0f); // a new line for the new rate
    EXPECT_TRUE(std::isfinite(noisePeak(other, 8192)));
}
