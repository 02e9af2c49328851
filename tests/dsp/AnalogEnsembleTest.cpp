/*
 * Checks the two ensemble effects for mix, delay, modulation amounts, display texts and stability.
 * Impulse responses separate the paths: sample 0 holds the dry signal, and the delayed lines
 * follow from sample 1 on. Some values only become targets while audio runs, so a test sets the
 * parameters, runs silence and then calls setParameter(-1, 0) before it measures.
 */
#include "dsp/analog/VFX_Ensemble330.h"
#include "dsp/analog/VFX_EnsembleArp.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace EffectTest;
using Arp = VFX_EnsembleArp<float>;
using E330 = VFX_Ensemble330<float>;

TEST(AnalogEnsemble, MixLaw)
{
    struct Case
    {
        float mix, dry;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 0.75f}, {1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        Arp arp;
        arp.allocateBuffers();
        arp.setParameter(11, c.mix);
        runSilence(arp, 1); // the mix sets its targets per sample
        arp.setParameter(-1, 0.0f);
        E330 e;
        e.allocateBuffers();
        e.setParameter(9, c.mix);
        runSilence(e, 1);
        e.setParameter(-1, 0.0f);
        for (const auto& ir : {impulseResponse(arp, 4096), impulseResponse(e, 4096)})
        {
            EXPECT_NEAR(ir[0], c.dry, 1e-3f) << c.mix;
            const float wetPeak = *std::max_element(ir.begin() + 1, ir.end());
            if (c.mix == 0.0f)
                EXPECT_LT(wetPeak, 1e-6f);
            else
                EXPECT_GT(wetPeak, 0.1f);
        }
    }
}

TEST(AnalogEnsemble, DepthSetsTheDelayOfEachLine)
{
    // Amounts 0: every line reads depth + 1 samples back; 25 ms of depth is 12.5 ms of delay.
    E330 e;
    e.allocateBuffers();
    e.setParameter(4, 0.0f);
    e.setParameter(5, 0.0f);
    e.setParameter(0, 0.5f);
    e.setParameter(1, 0.5f);
    // Any amount left over would still move the delay and shift the peak.
    runSilence(e, 8820); // amounts glide to 0
    e.setParameter(-1, 0.0f);
    // The setting 0.5 means 49.996 * 0.5 + 0.004 = 25.002 ms. Half of that is 551.3 samples, cut
    // to 551, and the extra sample makes 552.
    const size_t expected = size_t(44100.0 * (49.996 * 0.5 + 0.004) * 0.0005) + 1;
    EXPECT_NEAR(double(peakIndex(impulseResponse(e, 4096))), double(expected), 1.0);
    EXPECT_NEAR(double(peakIndex(impulseResponse(e, 4096, true))), double(expected), 1.0);
}

TEST(AnalogEnsemble, AmountsAreNormalisedAboveOne)
{
    Arp arp;
    arp.setParameter(5, 0.7f);
    arp.setParameter(6, 0.6f);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(arp.lines[i].slowTarget + arp.lines[i].fastTarget, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(arp.lines[2].slowTarget, 0.7f); // 0.7 + 0.21 stays below 1
    E330 e;
    e.setParameter(4, 0.3f);
    e.setParameter(5, 0.2f);
    EXPECT_FLOAT_EQ(e.lines[0].slowTarget, 0.3f); // sum below 1: unscaled
}

TEST(AnalogEnsemble, ChannelsDifferWithoutPhaseOffsetAndModulationMoves)
{
    Arp arp;
    arp.allocateBuffers();
    arp.setParameter(-1, 0.0f);
    Stereo s = FilterTest::sine(1000.0f, 44100, 0.25f);
    run(arp, s);
    double diff = 0;
    // The first 0.1 s is left out so that the start of the sound can't account for the difference.
    for (size_t i = 4410; i < s.size(); ++i)
        diff = std::max(diff, double(std::fabs(s.left[i] - s.right[i])));
    EXPECT_GT(diff, 0.01); // the right modulation is inverted
    EXPECT_TRUE(FilterTest::check(s.left).finite);
}

TEST(AnalogEnsemble, NamesAndDisplayTexts)
{
    Arp arp;
    E330 e;
    char text[64];
    arp.getParameterName(-1, text);
    EXPECT_STREQ(text, "Ensemble Arp");
    e.getParameterName(-1, text);
    EXPECT_STREQ(text, "Ensemble 330");
    e.getParameterName(4, text);
    EXPECT_STREQ(text, "Amount Slow");

    struct Case
    {
        int index;
        float value;
        const char* text;
    } cases[] = {{9, 1.0f, "100.0 %"},   {0, 0.0f, "0.004 ms"},  {8, 1.0f, "180.0 deg"},
                 {10, 0.25f, "-50.0 %"}, {3, 0.16f, "0.800 Hz"}, {4, 0.5f, "5.000 Hz"}};
    for (const Case& c : cases)
    {
        arp.setParameter(c.index, c.value);
        arp.getParameterDisplay(c.index, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.index;
    }
    // The size includes the terminating zero, so four bytes leave room for three characters.
    arp.getParameterDisplay(9, text, 4);
    EXPECT_STREQ(text, "100"); // cut to the given size
}

TEST(AnalogEnsemble, FullScaleNoiseAtTheExtremes)
{
    for (float v : {0.0f, 1.0f})
    {
        Arp arp;
        arp.allocateBuffers();
        E330 e;
        e.allocateBuffers();
        // The last index of either effect is its mix, so the pass with zeros is dry and the pass
        // with ones is fully wet.
        for (int i = 0; i < 12; ++i)
            arp.setParameter(i, v);
        for (int i = 0; i < 10; ++i)
            e.setParameter(i, v);
        EXPECT_LT(noisePeak(arp), 10.0f) << v;
        EXPECT_LT(noisePeak(e), 10.0f) << v;
    }
}
