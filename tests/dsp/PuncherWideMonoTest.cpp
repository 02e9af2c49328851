/*
 * Checks two stereo effects. The first runs audio through a chain of all-pass stages: a change
 * made while it plays fades the effect out, switches the stage count and fades back in, whereas
 * one made before the first render or after a reset applies at once. The second passes audio
 * through until it is allocated; then it folds the middle band to mono and adds a delayed copy
 * with opposite signs in the two channels, which its test isolates from the channel difference.
 */
#include "dsp/effects/Puncher.h"
#include "dsp/effects/WideMono.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Puncher;
using Tarq::fx::WideMono;

TEST(Puncher, StageCountFromIntensityBytes)
{
    struct Case
    {
        int byte, stages;
    };
    // Intensity times 32 is the stage count, held between 1 and 32: byte 0 still gives one stage
    // and byte 60 gives 32.
    for (const auto& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{17, 17}, Case{32, 32}, Case{60, 32}})
    {
        Puncher p;
        p.setParameter(Puncher::kIntensity, float(c.byte) / 32.0f);
        EXPECT_EQ(p.targetCount, c.stages) << c.byte;
    }
    Puncher p;
    p.setParameter(Puncher::kIntensity, 0.5f);
    // Intensity reads back as 0 although 0.5 was set, so the tests look at the counts instead.
    EXPECT_EQ(p.getParameter(Puncher::kIntensity), 0.0f);
}

TEST(Puncher, AllPassKeepsTheMagnitude)
{
    for (float hz : {60.0f, 300.0f, 3000.0f})
    {
        Puncher p;
        p.setSampleRate(kRate);
        p.setParameter(Puncher::kIntensity, 1.0f);
        p.setParameter(Puncher::kTwoPass, 1.0f);
        // Written directly, so the measured state does not depend on a fade having finished.
        p.count = 32;
        p.twoPass = true;
        EXPECT_NEAR(sineGainDb(p, hz, 0.1f), 0.0, 0.05) << hz;
    }
    // One stage: the high-corner stage alone, whose impulse response starts at -1511.8 / rate.
    Puncher one;
    one.setSampleRate(kRate);
    one.count = 1;
    Stereo s = FilterTest::impulse(8);
    render(one, s);
    EXPECT_NEAR(s.left[0], -1511.8f / kRate, 1e-6f);
    EXPECT_NEAR(one.bank1[2].coefficient, (1.0f - 0.957f * 1511.8f / kRate) / (1.0f + 0.957f * 1511.8f / kRate), 1e-6f);
}

TEST(Puncher, IntensityChangeFadesThroughDry)
{
    Puncher p;
    p.setSampleRate(kRate);
    Stereo warm = FilterTest::noise(441);
    render(p, warm); // clears the fresh flag
    p.setParameter(Puncher::kIntensity, 1.0f);
    EXPECT_EQ(p.fadeTarget, -1.0f);
    // 0 stands for not seen yet. Mix is also 1 before the fade, so restored is taken only after
    // the switch. Positions come in steps of 44, well inside the tolerance of 100.
    size_t switched = 0, restored = 0;
    Stereo s(44100);
    renderEach(p, s, 44,
               [&](size_t pos)
               {
                   if (switched == 0 && p.count == 32) switched = pos;
                   if (restored == 0 && switched != 0 && p.mix == 1.0f) restored = pos;
               });
    EXPECT_NEAR(double(switched), 4410.0, 100.0);
    EXPECT_NEAR(double(restored), 8820.0, 100.0);
    EXPECT_TRUE(finiteAndBounded(p, 4.0f));
}

// Right after construction or a reset (a preset load ends with one) the stored values take effect at once, with
// no fade, and stay until they change again.
TEST(Puncher, ValuesGivenAfterAResetHoldAtOnce)
{
    Puncher p;
    p.setSampleRate(kRate);
    Stereo warm = FilterTest::noise(441);
    render(p, warm);
    p.reset();
    p.setParameter(Puncher::kIntensity, 4.0f / 32.0f);
    p.setParameter(Puncher::kTwoPass, 1.0f);
    // No render lies between setting and checking, so the setter itself must have applied the
    // values.
    EXPECT_EQ(p.count, 4);
    EXPECT_TRUE(p.twoPass);
    EXPECT_EQ(p.fadeTarget, 1.0f);
    Stereo s = FilterTest::noise(4410);
    render(p, s);
    EXPECT_EQ(p.count, 4);
    EXPECT_TRUE(p.twoPass);
    EXPECT_EQ(p.mix, 1.0f);

    Puncher fresh;
    fresh.setSampleRate(kRate);
    fresh.setParameter(Puncher::kTwoPass, 1.0f);
    EXPECT_EQ(fresh.fadeTarget, 1.0f);
    EXPECT_TRUE(fresh.twoPass);

    // Given while it plays, then reset before the fade switched: the values given stay.
    render(p, warm);
    p.setParameter(Puncher::kIntensity, 20.0f / 32.0f);
    p.setParameter(Puncher::kTwoPass, 0.0f);
    EXPECT_EQ(p.fadeTarget, -1.0f);
    // The reset takes over the pending targets, count 20 and a single pass, and drops the fade.
    p.reset();
    EXPECT_EQ(p.count, 20);
    EXPECT_FALSE(p.twoPass);
    EXPECT_EQ(p.mix, 1.0f);
}

TEST(WideMono, MiddleBandFoldsToMono)
{
    struct Case
    {
        bool side;
        float hz;
        double expectDb;
    };
    // In-phase channels keep their level, opposite ones cancel in the middle band. The -100 just
    // marks the case as silent; the check asks for less than -30.
    for (const auto& c : {Case{false, 1000.0f, 0.0}, Case{false, 100.0f, 0.0}, Case{true, 1000.0f, -100.0}})
    {
        WideMono w;
        w.setParameter(WideMono::kWidth, 0.0f);
        w.allocate();
        Stereo s = FilterTest::sine(c.hz, 44100, 0.1f);
        if (c.side)
            for (auto& v : s.right)
                v = -v;
        render(w, s);
        // The reference is the RMS of the input sine, and the first half is skipped so the filters
        // can settle.
        const double db = toDb(rms(s.left, 22050, 44100) / (0.1 / std::sqrt(2.0)));
        if (c.expectDb < -50.0)
            EXPECT_LT(db, -30.0);
        else
            EXPECT_NEAR(db, c.expectDb, 0.1) << c.hz;
    }
}

TEST(WideMono, DelayedCopyAndParameterRules)
{
    WideMono w;
    {
        Stereo s = FilterTest::noise(100);
        const auto before = s.left;
        render(w, s);
        EXPECT_EQ(s.left, before); // not allocated
    }
    w.allocate();
    const float width = w.getParameter(WideMono::kWidth);
    EXPECT_FLOAT_EQ(width, 100.0f / 127.0f);
    // A mid-band tone burst shows up again ~10 ms later, with opposite signs left and right.
    Stereo s = FilterTest::sine(1000.0f, 2000, 0.5f);
    for (size_t i = 200; i < 2000; ++i)
        s.left[i] = s.right[i] = 0.0f;
    render(w, s);
    // About 446 samples at 44100 Hz, longer than the burst of 200, so burst and copy do not
    // overlap.
    const size_t echo = size_t(0.0101230005f * kRate);
    std::vector<float> half(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        half[i] = 0.5f * (s.left[i] - s.right[i]); // the delayed copy alone
    EXPECT_LT(peak(half, 0, echo), 1e-6f);
    // Equal windows 50 samples into the burst and into its copy, so their ratio is the width.
    EXPECT_NEAR(rms(half, echo + 50, echo + 150), rms(s.left, 50, 150) * width, 0.05 * width);
    w.consumeParametersChanged();
    w.setParameter(1, 0.3f);
    // Setting parameter 1 raises the change flag although it reads back 0.
    EXPECT_TRUE(w.consumeParametersChanged());
    EXPECT_EQ(w.getParameter(1), 0.0f);
    w.setParameter(WideMono::kWidth, -4.0f);
    EXPECT_EQ(w.getParameter(WideMono::kWidth), -1.0f);
    w.setParameter(WideMono::kLowCut, 1.0f); // above the high cut: the roles swap
    w.setParameter(WideMono::kHighCut, 0.2f);
    EXPECT_TRUE(finiteAndBounded(w, 4.0f));
    w.release();
    EXPECT_FALSE(w.isAllocated());
}
