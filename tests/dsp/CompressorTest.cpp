/*
 * Drives the two compressors with steady levels, sines and noise and compares their gain with
 * formulas worked out here. The single-band tests rebuild the settled gain from threshold, attack
 * and release, and check which settings leave the signal alone. The multiband tests cover the sum
 * of the bands, the order of the crossovers, the upward gain and the gain readout. Loops over
 * cases build a fresh compressor each time, so no gain state carries over.
 */
#include "dsp/effects/Compressor.h"
#include "dsp/effects/OttCompressor.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Compressor;
using Tarq::fx::OttCompressor;

namespace
{
float coefficient(float v)
{
    // The cube maps 0..1 to 1 ms..1.5 s, and the result is the per-sample factor that leaves 1%
    // after that time. For v = 0 that is 44.1 samples and a factor of about 0.901.
    return std::pow(0.01f, 1.0f / ((1.499f * v * v * v + 0.001f) * 44100.0f));
}
} // namespace

TEST(Compressor, SteadyLevelSettlesAtTheFeedbackGain)
{
    struct Case
    {
        float threshold, attack, release, level;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.5f, 0.5f}, {0.8f, 0.2f, 0.3f, 0.25f}, {1.0f, 0.0f, 0.1f, 0.9f}, {0.0f, 0.0f, 0.5f, 1.0f}};
    for (const auto& c : cases)
    {
        Compressor comp;
        comp.setParameter(Compressor::kThreshold, c.threshold);
        comp.setParameter(Compressor::kAttack, c.attack);
        comp.setParameter(Compressor::kRelease, c.release);
        Stereo s = constant(88200, c.level);
        render(comp, s);
        const float thr = std::pow(10.0f, 2.4f * (c.threshold - 1.0f));
        // K combines the threshold with the ratio of the release step to the attack step, so both
        // times shift the settled gain. In the first case thr is 10^-1.2, about 0.063, K is about
        // 15.9 and the gain 1 / (1 + 15.9 * 0.5), about 0.11.
        const float K = ((1.0f - coefficient(c.release)) / (1.0f - coefficient(c.attack)) + 1.0f) / thr;
        const float expected = std::max(0.0001f, 1.0f / (1.0f + K * c.level));
        EXPECT_NEAR(comp.channel[0].gain, expected, 0.02f * expected + 2e-4f) << c.threshold;
        // Ratio 1 and no makeup: the output is the compressed signal, reduced by the gain.
        EXPECT_NEAR(toDb(s.left.back() / c.level), toDb(comp.channel[0].gain), 0.05) << c.threshold;
        EXPECT_GE(comp.channel[0].gain, 0.0f);
        EXPECT_LE(comp.channel[0].gain, 1.0f);
    }
}

TEST(Compressor, RatioZeroAndEmptyBandPassTheInput)
{
    struct Case
    {
        float lowCut, highCut, ratio;
        bool exact;
    };
    // Ratio 0 has to cancel the compression even at threshold 0. A narrowed band is only held to
    // 1e-5, which leaves room for rounding. Equal or crossed cuts leave no band to compress, so
    // the input must pass exactly, even at ratio 1.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, true},  {0.3f, 1.0f, 0.0f, false}, {0.0f, 0.6f, 0.0f, false},
        {0.2f, 0.7f, 0.0f, false}, {0.5f, 0.5f, 1.0f, true},  {0.8f, 0.3f, 1.0f, true},
    };
    for (const auto& c : cases)
    {
        Compressor comp;
        comp.setParameter(Compressor::kThreshold, 0.0f);
        comp.setParameter(Compressor::kLowCut, c.lowCut);
        comp.setParameter(Compressor::kHighCut, c.highCut);
        comp.setParameter(Compressor::kRatio, c.ratio);
        comp.displayActive = true;
        comp.allocate();
        Stereo s = FilterTest::noise(4410, 0.5f);
        const auto before = s;
        render(comp, s);
        for (size_t i = 0; i < s.size(); ++i)
            ASSERT_NEAR(s.left[i], before.left[i], c.exact ? 0.0f : 1e-5f) << c.lowCut << " " << c.highCut;
        if (c.highCut <= c.lowCut)
        {
            // An empty band still has to feed the display, with a gain of 1.
            float g[8];
            ASSERT_GT(comp.gainDisplay.read(g, nullptr, 8), 0);
            EXPECT_EQ(g[0], 1.0f);
        }
    }
}

TEST(Compressor, BandModeCompressesOnlyTheBand)
{
    // Compress 2 kHz..: a loud low tone passes, a loud high tone is reduced.
    auto gainAt = [](float hz)
    {
        Compressor comp;
        comp.setParameter(Compressor::kThreshold, 0.0f);
        comp.setParameter(Compressor::kLowCut, 0.5f);
        return sineGainDb(comp, hz, 0.5f);
    };
    EXPECT_NEAR(gainAt(100.0f), 0.0, 0.5);
    EXPECT_LT(gainAt(8000.0f), -10.0);
}

TEST(Compressor, MixRewritesDryAndWetAndNoiseStaysBounded)
{
    Compressor comp;
    comp.setParameter(Compressor::kMix, 0.0f);
    EXPECT_NEAR(comp.getParameter(Compressor::kDry), 1.0f, 1e-6f);
    EXPECT_NEAR(comp.getParameter(Compressor::kWet), 0.0f, 1e-6f);
    for (float gain : {0.0f, 1.0f})
        for (float thr : {0.0f, 1.0f})
            for (float cut : {0.0f, 0.4f})
            {
                Compressor c;
                c.setParameter(Compressor::kGain, gain);
                c.setParameter(Compressor::kThreshold, thr);
                c.setParameter(Compressor::kLowCut, cut);
                c.setParameter(Compressor::kAttack, 1.0f);
                // +48 dB of makeup on full-scale noise
                EXPECT_TRUE(finiteAndBounded(c, 1000.0f)) << gain << " " << thr << " " << cut;
                // 44 samples are 1 ms at 44100 Hz, the shortest time the cubic law gives.
                EXPECT_GE(c.getTailSamples(), 44);
            }
}

TEST(OttCompressor, ZeroAmountsPassTheBandSum)
{
    struct Case
    {
        float dry, wet;
        bool allOn;
        double expectDb;
    };
    // Dry and wet add as amplitudes: 0.5 + 0.5 is 0 dB, dry alone at 0.5 is -6 dB, and 0.25 + 1 is
    // +1.9 dB. These sums hold only while the bands together stay in phase with the dry path.
    for (const auto& c :
         {Case{0.5f, 0.5f, true, 0.0}, Case{0.5f, 0.5f, false, toDb(0.5)}, Case{0.25f, 1.0f, true, toDb(1.25)}})
        for (float hz : {60.0f, 1000.0f, 9000.0f})
        {
            OttCompressor ott;
            for (int b = 0; b < 3; ++b)
            {
                ott.setParameter(OttCompressor::kLowAmount + b, 0.0f);
                ott.setParameter(OttCompressor::kLowOn + b, c.allOn ? 1.0f : 0.0f);
            }
            ott.setParameter(OttCompressor::kDry, c.dry);
            ott.setParameter(OttCompressor::kWet, c.wet);
            ott.reset();
            EXPECT_NEAR(sineGainDb(ott, hz, 0.1f), c.expectDb, 0.1) << hz << " " << c.dry;
        }
}

TEST(OttCompressor, CrossoversKeepTheirOrder)
{
    OttCompressor ott;
    // Each crossover stops at the other: 0.9 is cut to the second one's 0.55, and the second can't
    // go below the first. Only after the first drops to 0.2 can the second follow.
    ott.setParameter(OttCompressor::kCrossover1, 0.9f);
    EXPECT_FLOAT_EQ(ott.getParameter(OttCompressor::kCrossover1), 0.55f);
    ott.setParameter(OttCompressor::kCrossover2, 0.01f);
    EXPECT_FLOAT_EQ(ott.getParameter(OttCompressor::kCrossover2), 0.55f);
    ott.setParameter(OttCompressor::kCrossover1, 0.2f);
    ott.setParameter(OttCompressor::kCrossover2, 0.01f);
    EXPECT_FLOAT_EQ(ott.getParameter(OttCompressor::kCrossover2), 0.2f);
    EXPECT_NEAR(OttCompressor::crossoverFrequency(0.5f), 523.25f, 0.05f);
    EXPECT_NEAR(OttCompressor::crossoverFrequency(1.0f), 16744.0f, 1.0f);
}

TEST(OttCompressor, UpwardGainOfASteadyBandAndTheDisplayQuery)
{
    OttCompressor ott;
    float db[6];
    ott.getBandGainsDb(db);
    for (float v : db)
        EXPECT_EQ(v, 0.0f);
    // DC sits entirely in the low band.
    const float level = 0.5f;
    Stereo s = constant(44100 * 3, level);
    render(ott, s);
    // f is 1.25 here and scales both times. The constants below are the cubic law of coefficient
    // multiplied out, since 1.499 * 0.0787 is 0.1180, and give about 2.4 ms of attack and 342 ms
    // of release.
    const float f = 1.5f * 0.5f + 0.5f;
    const float att = std::pow(0.01f, 1.0f / (((0.0787f * f) * (0.0787f * f) * 0.11797129f * f + 0.001f) * 44100.0f));
    const float rel = std::pow(0.01f, 1.0f / (((0.4882f * f) * (0.4882f * f) * 0.73181176f * f + 0.001f) * 44100.0f));
    const float Ku = ((1.0f - rel) / (1.0f - att) + 1.0f) / std::pow(10.0f, 2.4f * -0.5f);
    // The upward gain is driven by the distance of the level below 1, so 1 - level stands where
    // the downward formula has the level. With Ku near 16 the result is about 0.11.
    EXPECT_NEAR(ott.gains[3][0], 1.0f / (1.0f + (1.0f - level) * Ku), 0.01f);
    ott.getBandGainsDb(db);
    EXPECT_NEAR(db[3], toDb(ott.gains[3][0]), 0.01);
    for (float v : db)
        EXPECT_LE(v, 0.0f);
    // Reading clears the readout: with no audio in between, the second query is back at 0 dB.
    ott.getBandGainsDb(db);
    EXPECT_EQ(db[3], 0.0f);
    for (auto& g : ott.gains)
        EXPECT_GE(std::min(g[0], g[1]), 3.1623e-05f);
}

TEST(OttCompressor, FullScaleNoiseAtExtremesStaysFinite)
{
    for (float v : {0.0f, 1.0f})
    {
        OttCompressor ott;
        for (int i = OttCompressor::kLowThreshold; i <= OttCompressor::kTime; ++i)
            ott.setParameter(i, v);
        ott.setSampleRate(22050.0f); // crossovers stay below Nyquist
        EXPECT_TRUE(finiteAndBounded(ott, 1e6f)) << v;
    }
}
