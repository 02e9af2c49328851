#include "dsp/modules/CFilter_Multimode.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

using namespace FilterTest;
using Tarq::CFilter_Multimode;

namespace
{
// The stages' natural frequency: four times the module's internal frequency fc, so the cutoff spans
// 128 semitones from twice the frequency of MIDI note 0 and stops at four ninths of the rate.
double naturalHz(float cutoff)
{
    const double noteZero = 440.0 * std::pow(2.0, -69.0 / 12.0);
    return 4.0 * std::min(kRate / 9.0, 0.5 * noteZero * std::pow(2.0, 128.0 * cutoff / 12.0));
}

float cutoffFor(double hz)
{
    const double noteZero = 440.0 * std::pow(2.0, -69.0 / 12.0);
    return float(12.0 / 128.0 * std::log2(hz / (2.0 * noteZero)));
}

struct MultimodeFilter : ::testing::Test
{
    CFilter_Multimode f;
    void SetUp() override { f.setSampleRate(kRate); }
    double gain(int mode, float c, float r, float hz) { return gainAt(f, mode, c, r, hz); }
};
} // namespace

TEST_F(MultimodeFilter, DefaultsAndNames)
{
    CFilter_Multimode fresh;
    EXPECT_EQ(fresh.mode, CFilter_Multimode::LP24);
    EXPECT_EQ(fresh.getParameter(0), 1.0f);
    EXPECT_EQ(fresh.findParameter("saturation"), 2);
    EXPECT_EQ(fresh.findParameter("drive"), -1);
}

// Every mode shows its response: pass band, stop band, band centre or notch at the natural frequency.
TEST_F(MultimodeFilter, TwelveModesHaveTheirResponses)
{
    const float c = cutoffFor(1000.0);
    for (int mode = 0; mode < 12; ++mode)
    {
        SCOPED_TRACE(mode);
        const double low = gain(mode, c, 0, 62.5f), mid = gain(mode, c, 0, 1000.0f), high = gain(mode, c, 0, 16000.0f);
        switch (mode / 3)
        {
        case 0: EXPECT_GT(low, -0.5); EXPECT_LT(high, -40.0); break;
        case 1: EXPECT_LT(low, -40.0); EXPECT_GT(high, -6.0); break;
        case 2: EXPECT_GT(mid, low + 12.0); EXPECT_GT(mid, high + 10.0); break;
        default: EXPECT_GT(low, -1.0); EXPECT_GT(high, -7.0); EXPECT_LT(mid, -25.0); break;
        }
    }
}

TEST_F(MultimodeFilter, BandCentreAndNotchSitAtNaturalFrequency)
{
    for (float hz : {250.0f, 1000.0f, 4000.0f})
    {
        const float c = cutoffFor(hz);
        const double f0 = naturalHz(c);
        SCOPED_TRACE(f0);
        EXPECT_NEAR(extremeFrequency([&](float x) { return gain(CFilter_Multimode::BP12, c, 0.5f, x); }, f0 * 0.8,
                                     f0 * 1.25, true) / f0, 1.0, 0.03);
    }
    // The notch row uses the band state of the step before, which moves the null up at high cutoffs;
    // at low cutoffs it sits on the natural frequency and deepens with the stage count.
    const float c = cutoffFor(250.0);
    const double f0 = naturalHz(c);
    double lastDepth = 0;
    for (int mode : {CFilter_Multimode::NT12, CFilter_Multimode::NT24, CFilter_Multimode::NT48})
    {
        SCOPED_TRACE(mode);
        const double null =
            extremeFrequency([&](float x) { return gain(mode, c, 0, x); }, f0 * 0.8, f0 * 1.25, false);
        if (mode != CFilter_Multimode::NT48) // its null is below the float noise over a range
        {
            EXPECT_NEAR(null / f0, 1.0, 0.03);
        }
        const double depth = gain(mode, c, 0, float(null));
        EXPECT_LT(depth, std::min(-50.0, lastDepth - 20.0));
        lastDepth = depth;
    }
}

TEST_F(MultimodeFilter, CutoffLawIsOneOctavePerTwelve128ths)
{
    const auto centre = [&](float cc) {
        const double f0 = naturalHz(cc);
        return extremeFrequency([&](float x) { return gain(CFilter_Multimode::BP12, cc, 0.5f, x); }, f0 * 0.8, f0 * 1.25,
                                true);
    };
    EXPECT_NEAR(centre(0.5f + 12.0f / 128.0f) / centre(0.5f), 2.0, 0.06);
    // Cutoff 1 is past the limit of a ninth of the rate: the same filter as just below the limit.
    const auto out = [&](float cc) {
        f.setParameter(0, cc);
        f.noteOn(0);
        Stereo s = noise(4410);
        render(f, s);
        return s.left;
    };
    EXPECT_EQ(out(1.0f), out(0.98f));
}

// Low-pass: 12 dB per octave per stage. High-pass: the high-pass row is taken before the step's low-pass
// update, which leaves a first-order leak, so the stop band falls by about two thirds of that.
TEST_F(MultimodeFilter, SlopesFollowStageCount)
{
    const float lowC = cutoffFor(200.0), highC = cutoffFor(2000.0);
    for (int stages : {1, 2, 4})
    {
        SCOPED_TRACE(stages);
        const double nominal = 12.0 * stages;
        const int lp = stages == 1 ? 0 : stages == 2 ? 1 : 2;
        EXPECT_NEAR(gain(lp, lowC, 0, 800.0f) - gain(lp, lowC, 0, 1600.0f), nominal, 0.12 * nominal);
        const double hp = gain(lp + 3, highC, 0, 1000.0f) - gain(lp + 3, highC, 0, 500.0f);
        EXPECT_GT(hp, 0.65 * nominal);
        EXPECT_LT(hp, nominal);
    }
}

TEST_F(MultimodeFilter, ResonancePeakGrowsAndSelfOscillatesAtFull)
{
    const float c = cutoffFor(500.0);
    const double f0 = naturalHz(c);
    double last = -100;
    for (float r : {0.3f, 0.6f, 0.9f, 0.99f})
    {
        const double peak = gain(CFilter_Multimode::LP12, c, r, float(f0));
        EXPECT_GT(peak, last + 1.0) << r;
        last = peak;
    }
    // Full resonance: the undamped first stage keeps ringing after an impulse, held by its clamp.
    f.setMode(CFilter_Multimode::LP12);
    f.setParameter(1, 1.0f);
    f.noteOn(0);
    Stereo s = impulse(44100);
    render(f, s);
    const auto h = check(s.left);
    EXPECT_LT(h.peak, 2.0f);
    EXPECT_GT(rms(s.left, 40000, 44100), 0.8 * rms(s.left, 4410, 8820));
}

TEST_F(MultimodeFilter, ModulationClampsAndGlides)
{
    // A negative sum is cutoff 0, a sum above 1 is cutoff 1.
    const auto response = [&](float base, float mod) {
        f.setMode(CFilter_Multimode::LP24);
        f.setParameter(0, base);
        f.noteOn(0);
        f.setVoiceParameter(0, 0, mod);
        Stereo s = noise(4410, 0.1f);
        render(f, s);
        return s.left;
    };
    EXPECT_EQ(response(0.2f, -0.9f), response(0.0f, 0.0f));
    EXPECT_EQ(response(0.8f, 0.9f), response(1.0f, 0.0f));
    // n = 0 primes the coefficients without touching anything else.
    f.noteOn(1);
    float* ch[2] = {nullptr, nullptr};
    f.process(ch, 0, 1);
}

TEST_F(MultimodeFilter, SaturationAtHighCutoffHasNoLevelDependence)
{
    // g >= 0.5 gives a saturation amount of 0: loud and quiet signals see the same gain.
    f.setParameter(2, 1.0f);
    const double quiet = gainAt(f, CFilter_Multimode::LP12, 1.0f, 0, 1000.0f, 0.01f);
    const double loud = gainAt(f, CFilter_Multimode::LP12, 1.0f, 0, 1000.0f, 0.3f);
    EXPECT_NEAR(quiet, loud, 0.05);
}
