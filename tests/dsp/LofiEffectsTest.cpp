/*
 * Tests a degrader, which reduces bit depth and sample rate, and a noise effect whose level
 * depends on held notes and the input. Degrader tests set parameters, render sines or noise in
 * place and look for exact levels, repeated samples or a final peak. Noise tests also send note
 * events, since these decide whether the noise sounds over silence. Late parts of a buffer are
 * measured where filters or envelopes need time to settle.
 */
#include "dsp/effects/Degrader.h"
#include "dsp/effects/Noise.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace FxTest;
using Tarq::fx::Degrader;
using Tarq::fx::Noise;

TEST(Degrader, BitDepthLevels)
{
    struct Case
    {
        float bits;
        std::set<float> levels;
    };
    // The control picks an entry by truncating bits x 240.99; 20.5 aims at the middle of entry 20,
    // away from rounding at its edges.
    const Case cases[] = {
        {0.0f, {0.0f}},                         // entry 0: everything below 2 becomes 0
        {20.5f / 240.99f, {-0.5f, 0.0f, 0.5f}}, // entry 20
    };
    for (const auto& c : cases)
    {
        Degrader d;
        d.setParameter(Degrader::kBits, c.bits);
        d.setParameter(Degrader::kDist, 0.0f);
        d.setParameter(Degrader::kRate, 1.0f);
        Stereo s = FilterTest::sine(220.0f, 8820, 0.9f);
        render(d, s);
        // The first 100 samples are skipped as settling time; after that each value must match a
        // level exactly.
        for (size_t i = 100; i < s.size(); ++i)
            ASSERT_TRUE(c.levels.count(s.left[i]) == 1) << c.bits << " " << s.left[i];
    }
    Degrader full;
    full.setParameter(Degrader::kBits, 1.0f);
    full.setParameter(Degrader::kDist, 0.0f);
    full.setParameter(Degrader::kRate, 1.0f);
    EXPECT_NEAR(sineGainDb(full, 440.0f), 0.0, 0.01);
}

TEST(Degrader, RateHoldsSamplesAndHighCutCloses)
{
    Degrader d;
    d.setParameter(Degrader::kBits, 1.0f);
    d.setParameter(Degrader::kDist, 0.0f);
    d.setParameter(Degrader::kRate, 0.5f);
    Stereo s = FilterTest::noise(4410);
    render(d, s);
    for (size_t i = 1001; i < 1101; i += 2) // a new sample is taken at every odd index
        EXPECT_EQ(s.left[i], s.left[i + 1]);

    Degrader closed;
    // A closed high cut silences the wet path, leaving 0.5 x the input from the dry control. The
    // last sample is used because the filter has settled by then.
    closed.setParameter(Degrader::kHighCut, 0.0f);
    closed.setParameter(Degrader::kDry, 0.5f);
    Stereo x = FilterTest::noise(44100);
    const auto in = x.left;
    render(closed, x);
    EXPECT_NEAR(x.left.back(), 0.5f * in.back(), 1e-5f);

    Degrader fuzz;
    fuzz.setParameter(Degrader::kDist, 1.0f);
    fuzz.setParameter(Degrader::kBits, 1.0f);
    Stereo f = FilterTest::sine(100.0f, 44100, 0.9f);
    render(fuzz, f);
    EXPECT_NEAR(peak(f.left, 22050, 44100), 0.125f, 1e-3f);
    EXPECT_TRUE(finiteAndBounded(fuzz, 1.0f));
}

TEST(NoiseEffect, FollowsTheInputAfterTheLastNote)
{
    Noise n;
    n.onFirstNoteOn(); // Follow 0 while notes are held: full level on silence
    Stereo s(44100);
    render(n, s);
    EXPECT_GT(rms(s.left, 0, 44100), 0.005);
    EXPECT_EQ(s.left, s.right);
    n.onAllNotesOff();
    Stereo quiet(44100);
    render(n, quiet);
    // With no notes held the noise follows the silent input, so it must have died away after half
    // a second.
    EXPECT_LT(rms(quiet.left, 22050, 44100), 1e-6);
    n.onFirstNoteOn();
    n.setSampleRate(48000.0f);
    // A rate change drops the held-note state, so the noise needs another first note on
    // afterwards.
    EXPECT_FALSE(n.notesHeld);
}

TEST(NoiseEffect, DampingAndCrackleRate)
{
    Noise n;
    n.setParameter(Noise::kDamping, 0.0f);
    // The one-pole coefficient is exp(-2 pi f / rate): 500 Hz gives about 0.931, and 20 kHz at
    // full damping about 0.058.
    EXPECT_NEAR(n.pole, std::exp(-2.0 * M_PI * 500.0 / 44100.0), 1e-6);
    n.setParameter(Noise::kDamping, 1.0f);
    EXPECT_NEAR(n.pole, std::exp(-2.0 * M_PI * 20000.0 / 44100.0), 1e-6);
    n.setParameter(Noise::kDamping, 7.0f); // clamped
    EXPECT_FLOAT_EQ(n.getParameter(Noise::kDamping), 1.0f);
    // Cr-Rate 0: about one crackle in 20,000 draws of the generator.
    Noise::Pcg32 g;
    int crackles = 0;
    for (int i = 0; i < 2000000; ++i)
        crackles += g.next() <= 214748u;
    // 214748 of 2^32 is 1 in 20,000, so two million draws give about 100. The random spread is
    // about 10, which makes 30 three standard deviations.
    EXPECT_NEAR(crackles, 100, 30);
}
