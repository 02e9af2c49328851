/*
 * Checks three distortion effects for silence, dry pass-through, filter bands, shaping curves and
 * bounded output. Tube and Fuzzer share one set of tests, run through the IEffect interface by
 * index, while KesmoDistWrapper has its own. A test sets parameters first, then renders a buffer
 * in place and measures the result, so an input needed for comparison is copied beforehand.
 * Effects keep parameters and signal state between calls, which is why nearly every case builds
 * its own.
 */
#include "dsp/effects/Fuzzer.h"
#include "dsp/effects/KesmoDistWrapper.h"
#include "dsp/effects/Tube.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace FxTest;
using Tarq::fx::Fuzzer;
using Tarq::fx::KesmoDistWrapper;
using Tarq::fx::Tube;

namespace
{
// 0 gives the Tube and any other index the Fuzzer; the index is also what failure messages print.
std::unique_ptr<Tarq::IEffect> makeSaturator(int which)
{
    if (which == 0) return std::make_unique<Tube>();
    return std::make_unique<Fuzzer>();
}
} // namespace

TEST(Saturators, DryOnlyPassesAndFreshEffectIsSilent)
{
    for (int which : {0, 1})
    {
        auto fresh = makeSaturator(which);
        Stereo s = FilterTest::noise(2000, 0.5f);
        render(*fresh, s);
        // With no parameter set neither the dry nor the wet signal may be heard, hence an exact
        // zero.
        EXPECT_EQ(peak(s.left, 0, 2000), 0.0f) << which;

        auto fx = makeSaturator(which);
        // Parameter 0 is the dry level and 1 the wet level, so this setting should return the
        // input itself.
        fx->setParameter(0, 1.0f);
        fx->setParameter(1, 0.0f);
        Stereo in = FilterTest::noise(4000, 0.5f);
        Stereo out = in;
        render(*fx, out);
        // The tolerance is 0.1% of the sample, 5e-4 at 0.5, plus a small floor for samples near
        // zero. Frames before 918 are not compared.
        for (size_t i = 918; i < 4000; ++i)
            ASSERT_NEAR(out.left[i], in.left[i], 1e-3f * std::fabs(in.left[i]) + 1e-7f) << which << " " << i;
    }
}

TEST(Saturators, UnusedParameterIsStoredButSilent)
{
    for (int which : {0, 1})
    {
        auto a = makeSaturator(which), b = makeSaturator(which);
        for (auto* fx : {a.get(), b.get()})
        {
            fx->setParameter(0, 0.3f);
            fx->setParameter(1, 0.8f);
            // Clears the change flag raised by the two calls above, so that the next check sees
            // parameter 2 alone.
            fx->consumeParametersChanged();
        }
        b->setParameter(2, 0.7f);
        EXPECT_TRUE(b->consumeParametersChanged());
        // Storing the same value again must not count as a change.
        b->setParameter(2, 0.7f);
        EXPECT_FALSE(b->consumeParametersChanged());
        EXPECT_FLOAT_EQ(b->getParameter(2), 0.7f);
        // A parameter that was never set reads back as -1, which tells it apart from a stored 0.
        EXPECT_FLOAT_EQ(a->getParameter(2), -1.0f);
        Stereo sa = FilterTest::noise(2000), sb = sa;
        render(*a, sa);
        render(*b, sb);
        EXPECT_EQ(sa.left, sb.left) << which;
        EXPECT_EQ(a->getParameter(42), 0.0f); // outside the table: nothing written
    }
}

TEST(Saturators, CutCurveAndCoefficients)
{
    // The frequency doubles about every 0.1 of the parameter: 16.3 Hz at 0, eight times that at
    // 0.3, and some ten octaves up at 1.
    EXPECT_NEAR(Tube::cutFrequency(0.0f), 16.3f, 0.05f);
    EXPECT_NEAR(Tube::cutFrequency(1.0f), 16744.0f, 5.0f);
    EXPECT_NEAR(Tube::cutFrequency(0.3f), 130.5f, 0.5f);
    EXPECT_NEAR(Tube::cutFrequency(0.7f), 2091.0f, 3.0f);
    Tube t;
    t.setParameter(Tube::kLowCut, 0.0f);
    t.setParameter(Tube::kHighCut, 1.0f);
    // Each coefficient is exp(-2 pi f / rate): about 0.9977 for the low cut and 0.092 for the high
    // cut. No rate is set here, so the effect must start out at 44.1 kHz.
    EXPECT_NEAR(t.common.lowCutCoefficient, std::exp(-2.0 * M_PI * 16.3 / 44100.0), 1e-5);
    EXPECT_NEAR(t.common.highCutCoefficient, std::exp(-2.0 * M_PI * 16744.0 / 44100.0), 1e-3);
}

TEST(Saturators, QuietToneSeesTheBandOfTheCuts)
{
    for (int which : {0, 1})
    {
        auto gain = [&](float hz)
        {
            auto fx = makeSaturator(which);
            fx->setParameter(1, 1.0f);
            fx->setParameter(0, 0.0f);
            // An amplitude of 0.001 keeps the tone in the nearly linear part of the curve, so the
            // gain shows the filters rather than the saturation.
            return sineGainDb(*fx, hz, 0.001f);
        };
        const double mid = gain(500.0f);
        // Comparing against the 500 Hz gain cancels the effect's overall level.
        EXPECT_GT(mid - gain(30.0f), 6.0) << which;
        EXPECT_GT(mid - gain(12000.0f), 6.0) << which;
    }
}

TEST(Saturators, FullScaleNoiseAtExtremesStaysBounded)
{
    for (int which : {0, 1})
        for (float v : {0.0f, 1.0f})
        {
            auto fx = makeSaturator(which);
            // Dry and wet both stay at full, the loudest sum, while the other five parameters go
            // to the same extreme together.
            for (int i = 0; i < 7; ++i)
                fx->setParameter(i, i == 0 || i == 1 ? 1.0f : v);
            EXPECT_TRUE(finiteAndBounded(*fx, 8.0f)) << which << " " << v;
        }
}

TEST(Overdrive, ShapingTablesFollowTheirCurves)
{
    struct Knot
    {
        int table;
        float u, value;
    };
    // Table 0 inverts the sign, and the knots at 0.9 and -3 lie far out, where the curves have
    // levelled off near 1 and -1.
    const Knot knots[] = {{0, 0.25f, -1.0f},       {0, -0.25f, 1.0f},    {1, 0.0471f, 0.7633f}, {2, 0.1409f, 0.8251f},
                          {2, -0.3285f, -0.9975f}, {3, 0.2816f, 0.907f}, {4, 0.1878f, 0.0945f}, {4, -0.5f, -0.7283f},
                          {1, 0.9f, 0.9996f},      {2, -3.0f, -1.0f}};
    for (const auto& k : knots)
        EXPECT_NEAR(KesmoDistWrapper::shape(k.table, k.u), k.value, 2e-3f) << k.table << " " << k.u;
    // Table 2 is linear near the centre with slope about 5.86.
    EXPECT_NEAR(KesmoDistWrapper::shape(2, 0.05f) / 0.05f, 5.864f, 0.15f);
    for (int t = 0; t < KesmoDistWrapper::kCharacters; ++t)
        for (float u = -0.6f; u <= 0.6f; u += 0.001f)
            ASSERT_LE(std::fabs(KesmoDistWrapper::shape(t, u)), 1.0f) << t << " " << u;
}

TEST(Overdrive, CharacterParameterAndReadBack)
{
    KesmoDistWrapper od;
    // Setting takes the character number over 127, but reading 4 back gives 1.0, so a value read
    // is not the value that was set.
    od.setParameter(KesmoDistWrapper::kType, 4.0f / 127.0f);
    EXPECT_EQ(od.character, 4);
    EXPECT_FLOAT_EQ(od.getParameter(KesmoDistWrapper::kType), 1.0f);
    od.setParameter(KesmoDistWrapper::kType, 2.5f / 127.0f); // halves go toward 0
    EXPECT_EQ(od.character, 2);
    // 1.0 would mean character 127, so the index is limited to the last one, 4.
    od.setParameter(KesmoDistWrapper::kType, 1.0f); // beyond the five characters
    EXPECT_EQ(od.character, 4);
    od.setParameter(KesmoDistWrapper::kMix, 0.0f);
    EXPECT_NEAR(od.getParameter(KesmoDistWrapper::kDry), 1.0f, 1e-6f);
    EXPECT_NEAR(od.getParameter(KesmoDistWrapper::kWet), 0.0f, 1e-6f);
    EXPECT_EQ(od.getParameter(99), 0.0f);
}

TEST(Overdrive, MixZeroPassesAndSilenceStaysSilent)
{
    for (int c = 0; c < 4; ++c)
    {
        KesmoDistWrapper od;
        od.setParameter(KesmoDistWrapper::kType, float(c) / 127.0f);
        od.setParameter(KesmoDistWrapper::kMix, 0.0f);
        // Two seconds are rendered and only the last half second is measured, against the RMS of a
        // 0.3 sine, about 0.212.
        Stereo s = FilterTest::sine(1000.0f, 44100 * 2, 0.3f);
        render(od, s);
        EXPECT_NEAR(toDb(rms(s.left, 66150, 88200) / (0.3 / std::sqrt(2.0))), 0.0, 0.2) << c;
    }
    KesmoDistWrapper od;
    od.setParameter(KesmoDistWrapper::kDrive, 1.0f);
    Stereo silent(4410);
    render(od, silent);
    // Even at full drive the shaper must not turn silence into a constant offset.
    EXPECT_LT(peak(silent.left, 0, 4410), 1e-6f);
}

TEST(Overdrive, FullDriveNoiseStaysBoundedInEveryCharacter)
{
    for (int c = 0; c < KesmoDistWrapper::kCharacters; ++c)
    {
        KesmoDistWrapper od;
        od.setParameter(KesmoDistWrapper::kType, float(c) / 127.0f);
        od.setParameter(KesmoDistWrapper::kDrive, 1.0f);
        od.setParameter(KesmoDistWrapper::kInGain, 1.0f);
        od.setParameter(KesmoDistWrapper::kOutGain, 1.0f);
        od.setParameter(KesmoDistWrapper::kModulation, 0.0f);
        EXPECT_TRUE(finiteAndBounded(od, 4.0f, 44100)) << c;
        // Large blocks are handled in pieces.
        Stereo s = FilterTest::noise(4096);
        float* ch[2] = {s.left.data(), s.right.data()};
        // This runs on the state left by the noise above. The last sample is checked because it
        // belongs to the final piece.
        od.process(ch, 4096);
        EXPECT_TRUE(std::isfinite(s.left.back()));
    }
}
