/*
 * Tests the phaser model directly. Most cases freeze the sweep and listen to the wet path alone,
 * so that a gain measured with a sine belongs to the all-pass groups and their resonance. The
 * remaining cases check the group count, the swept frequency shown in the display values, mono
 * output at zero width, and stability with noise at low sample rates.
 */
#include "dsp/analog/VFX_Phaser.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Phaser = VFX_Phaser<float>;

namespace
{
// Frozen sweep (manual mode), fully wet, no feedback, every glide at its target.
void frozenWet(Phaser& p, float resonance)
{
    p.setParameter(7, 0.0f);
    // 0.5 is the neutral middle of the feedback range, so 0 and 1 are its two extremes.
    p.setParameter(4, 0.5f);
    p.setParameter(5, resonance);
    p.setParameter(12, 1.0f);
    // Comes last so that it acts on the values just written. A changed resonance still glides, so
    // tests that depend on it run silence first.
    p.setSampleRate(kRate);
}
} // namespace

TEST(AnalogPhaserModel, SteepnessSetsTheGroupCount)
{
    // The count fits 1 + floor(2v + 0.5): 0.24 gives 1, 0.25 already gives 2, and 0.75 gives 3. A
    // value below the range counts as 0.
    struct Case
    {
        float v;
        int groups;
    } cases[] = {{0.0f, 1}, {0.24f, 1}, {0.25f, 2}, {0.5f, 2}, {0.75f, 3}, {1.0f, 3}, {-1.0f, 1}};
    for (const Case& c : cases)
    {
        Phaser p;
        p.setParameter(0, c.v);
        EXPECT_EQ(p.getGroups(), c.groups) << c.v;
    }
}

TEST(AnalogPhaserModel, NeutralResonancePassesEveryFrequencyAtUnity)
{
    for (float steepness : {0.0f, 1.0f})
        for (float hz : {200.0f, 1000.0f, 6000.0f})
        {
            Phaser p;
            p.setParameter(0, steepness);
            frozenWet(p, 0.5f); // 0 dB: all-passes only
            // All-passes turn the phase but keep the level, so the wet path alone stays at 0 dB
            // however many groups run.
            EXPECT_NEAR(sineGainDb(p, hz), 0.0, 0.05) << steepness << " " << hz;
        }
}

TEST(AnalogPhaserModel, PositiveResonanceIsCompensated)
{
    Phaser p;
    frozenWet(p, 1.0f);  // +18 dB, compensation 10^-0.81
    runSilence(p, 8192); // the resonance glides
    // 12 kHz lies away from the resonance, so only the compensation remains: 20 x -0.81 = -16.2
    // dB.
    const double far = sineGainDb(p, 12000.0f);
    EXPECT_NEAR(far, 20.0 * std::log10(std::pow(10.0, -0.81)), 1.0);
    Phaser q;
    frozenWet(q, 0.0f); // -18 dB: no compensation
    runSilence(q, 8192);
    EXPECT_NEAR(sineGainDb(q, 12000.0f), 0.0, 1.0);
}

TEST(AnalogPhaserModel, ManualModeFreezesTheSweepAndTheLfoMovesIt)
{
    Phaser frozen;
    frozen.setParameter(7, 0.0f);
    frozen.setSampleRate(kRate);
    runSilence(frozen, 100);
    // These are the defaults of parameters 2 and 8. u² = 0.5625 raised to e = 0.84955 is about
    // 0.613, which gives roughly 15,700 Hz. The display holds it as a fraction of the sample rate.
    const float u = 0.75f, e = 1.9f * 0.3945f + 0.1f;
    EXPECT_NEAR(frozen.display[0], std::pow(u * u, e) * 25600.0f / kRate, 1e-5f);
    Stereo s = FilterTest::sine(700.0f, 88200, 0.25f);
    run(frozen, s);
    EXPECT_LT(levelSwingDb(s.left, 4410, 441), 0.3);

    Phaser moving;
    moving.setParameter(7, 0.1f); // 1 Hz
    moving.setSampleRate(kRate);
    Stereo t = FilterTest::sine(700.0f, 88200, 0.25f);
    run(moving, t);
    EXPECT_GT(levelSwingDb(t.left, 4410, 441), 6.0);

    moving.skipSamples(int(kRate / 8.0f)); // the display fades by e^-1
    // Taken after a first skip, so the check compares two points of the same decay and does not
    // depend on where the sweep stopped.
    const float before = moving.display[0];
    moving.skipSamples(int(kRate / 8.0f));
    EXPECT_NEAR(moving.display[0], before * std::exp(-1.0f), 1e-4f);
}

TEST(AnalogPhaserModel, WidthZeroIsMonoWet)
{
    Phaser p;
    // frozenWet() does not write parameter 11, so the width set here stays in force.
    p.setParameter(11, 0.0f);
    frozenWet(p, 0.5f);
    Stereo s = FilterTest::noise(8192, 0.5f);
    run(p, s);
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_NEAR(s.left[i], s.right[i], 1e-5f) << i;
}

TEST(AnalogPhaserModel, FullScaleNoiseAtTheExtremes)
{
    // Full feedback in three groups with the resonance up rings loudly, but stays finite, also at a low rate
    // where the highest frequencies would carry the all-pass coefficients past 1.
    for (float rate : {kRate, 22050.0f, 8000.0f})
        for (float fb : {0.0f, 1.0f})
            for (float v : {0.0f, 1.0f})
            {
                Phaser p;
                p.setSampleRate(rate);
                for (int i = 0; i < 13; ++i)
                    p.setParameter(i, v);
                // The loop has also written parameters 4 and 7, so the feedback under test and the
                // full LFO rate must be set after it.
                p.setParameter(4, fb);
                p.setParameter(7, 1.0f);
                // Repeated after the parameters so that the chosen rate is applied to their final
                // values.
                p.setSampleRate(rate);
                EXPECT_LT(noisePeak(p, 88200), 1000.0f) << rate << " " << fb << " " << v;
            }
}
