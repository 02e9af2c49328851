/*
 * Measures the ladder filter from outside with test tones, impulses and constant input, then looks
 * at its mode handling and its core directly. The fixture's gain helper sets mode, cutoff and
 * resonance for a single frequency and returns decibels, so slopes come out as differences between
 * two calls. Cutoffs are given in Hz and converted with logCutoffFor.
 */
#include "dsp/modules/CFilter_KesmoMoog.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace FilterTest;
using Tarq::CFilter_KesmoMoog;

namespace
{
struct LadderFilter : ::testing::Test
{
    CFilter_KesmoMoog f;
    double gain(int mode, float c, float r, float hz) { return gainAt(f, mode, c, r, hz); }
};
} // namespace

// Without feedback each of the four stages is -3 dB at the cutoff: -12 dB below the pass band.
TEST_F(LadderFilter, LowPassCornerAndSlope)
{
    for (double hz : {100.0, 1000.0, 5000.0})
    {
        SCOPED_TRACE(hz);
        const float c = logCutoffFor(hz);
        const double dc = gain(0, c, 0, 10.0f);
        // Four stages at -3.01 dB each add up to -12.04 dB relative to the 10 Hz gain. The search
        // covers two octaves on either side of the expected corner.
        const double corner =
            crossingFrequency([&](float x) { return gain(0, c, 0, x); }, hz / 4.0, hz * 4.0, dc - 12.04);
        EXPECT_NEAR(corner / hz, 1.0, 0.03);
    }
    const float c = logCutoffFor(200.0);
    // 1600 and 3200 Hz lie three and four octaves above the corner, where the slope has settled at
    // 6 dB per octave for each of the four stages, 24 dB in all.
    EXPECT_NEAR(gain(0, c, 0, 1600.0f) - gain(0, c, 0, 3200.0f), 24.0, 1.5);
}

TEST_F(LadderFilter, HighPassMix)
{
    const float c = logCutoffFor(2000.0);
    // The mirror image of the low-pass slope: 250 and 125 Hz are three and four octaves below the
    // 2 kHz corner.
    EXPECT_NEAR(gain(1, c, 0, 250.0f) - gain(1, c, 0, 125.0f), 24.0, 1.5);
    EXPECT_GT(gain(1, c, 0, 16000.0f), -2.0);
    EXPECT_LT(gain(1, c, 0, 100.0f), -60.0);
}

TEST_F(LadderFilter, ResonancePeakNearCutoffAndSelfOscillation)
{
    const double hz = 500.0;
    const float c = logCutoffFor(hz);
    // Starts far below a possible peak so the first resonance passes easily; after that each step
    // must add more than 2 dB over the one before.
    double last = -100;
    for (float r : {0.3f, 0.6f, 0.9f})
    {
        const double peak = gain(0, c, r, float(hz)) - gain(0, c, r, 20.0f);
        EXPECT_GT(peak, last + 2.0) << r;
        last = peak;
    }
    EXPECT_NEAR(extremeFrequency([&](float x) { return gain(0, c, 0.9f, x); }, hz * 0.8, hz * 1.25, true) / hz, 1.0,
                0.05);
    // k = 4 at full resonance, the edge of oscillation: a kick rings far longer than at 0.5, bounded.
    const auto ring = [&](float r) {
        f.setMode(0);
        f.setParameter(0, c);
        f.setParameter(1, r);
        f.noteOn(0);
        Stereo s = impulse(22050);
        render(f, s);
        EXPECT_LT(check(s.left).peak, 2.0f);
        return rms(s.left, 4410, 8820);
    };
    EXPECT_GT(ring(1.0f), 100.0 * ring(0.5f));
}

TEST_F(LadderFilter, ModeChangesResetOnlyWhenDifferent)
{
    CFilter_KesmoMoog fresh;
    // A new filter starts in mode 2, so the following setMode(1) counts as a change and resets the
    // voices.
    EXPECT_EQ(fresh.mode, 2);
    fresh.setMode(1);
    // Voice 5 was never started, yet it has the new mode: a change reaches idle voices too.
    EXPECT_EQ(fresh.voiceState(5).core.modeCopy, 1);
    fresh.setVoiceParameter(0, 5, 0.3f);
    fresh.setMode(1); // same code: pending modulation survives
    EXPECT_EQ(fresh.voiceState(5).pending[0], 0.3f);
    fresh.setMode(0);
    EXPECT_EQ(fresh.voiceState(5).pending[0], 0.0f);
    EXPECT_EQ(fresh.voiceState(5).core.modeCopy, 0);
    EXPECT_EQ(fresh.findParameter("drive"), 2);
}

TEST_F(LadderFilter, CoreClampsFrequencyAndRoundsMode)
{
    Tarq::KesmoLadderCore core;
    core.setParameter(1, 30000.0f);
    EXPECT_EQ(core.frequency, 21000.0f);
    core.setParameter(1, 5.0f);
    EXPECT_EQ(core.frequency, 20.0f);
    // Halves round away from zero: 0.5 becomes 1 and -0.5 becomes -1.
    core.setParameter(0, 0.5f);
    EXPECT_EQ(core.modeCopy, 1);
    core.setParameter(0, -0.5f);
    EXPECT_EQ(core.mode, -1);
}

// One channel driven past the clip point makes both channels clip together.
TEST_F(LadderFilter, SaturatorClipsBothChannelsTogether)
{
    f.setMode(0);
    f.setParameter(0, 1.0f);
    f.noteOn(0);
    Stereo s(64);
    for (size_t i = 0; i < 64; ++i)
    {
        // On its own, a right input of 0.001 would stay near zero. The right output can only reach
        // the clipped level of the left if the decision to clip is shared.
        s.left[i] = -20.0f;
        s.right[i] = 0.001f;
    }
    render(f, s);
    EXPECT_NEAR(s.right[63], s.left[63], 1e-4f);
    EXPECT_LT(s.right[63], -0.5f);
}
