/*
 * Tests the band-pass distortion from outside, with noise and sine tones. One test derives a peak
 * limit from drive and gain, one checks that the mix control sets the dry and wet levels, and one
 * shows that the frequency setting moves the band.
 */
#include "dsp/effects/Distortion.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Distortion;

TEST(BandPassDistortion, ShapedBandStaysUnderItsBound)
{
    for (float drive : {0.0f, 0.5f, 1.0f})
        for (float gain : {0.0f, 1.0f})
        {
            Distortion d;
            d.setParameter(Distortion::kDrive, drive);
            d.setParameter(Distortion::kGain, gain);
            const float D = 0.1f + 40.0f * drive * drive;
            // The level falls as the drive grows. At full gain, drive 0 gives D = 0.1 and a level
            // of 20.4, while drive 1 gives D = 40.1 and about 0.45. The limit is half of that.
            const float level = (0.5f + 0.5f * gain) * (0.4f * D + 2.0f) / D;
            // Smoothers start below their targets, so the bound holds from the first sample.
            EXPECT_TRUE(finiteAndBounded(d, 0.5f * level + 1e-4f, 44100)) << drive << " " << gain;
        }
}

TEST(BandPassDistortion, MixAndDryPath)
{
    Distortion d;
    d.setParameter(Distortion::kMix, 0.0f);
    EXPECT_NEAR(d.getParameter(Distortion::kDry), 1.0f, 1e-6f);
    EXPECT_NEAR(d.getParameter(Distortion::kWet), 0.0f, 1e-6f);
    EXPECT_NEAR(sineGainDb(d, 440.0f), 0.0, 0.01);
    d.setParameter(Distortion::kMix, 1.0f);
    EXPECT_NEAR(d.getParameter(Distortion::kDry), 0.0f, 1e-4f);
    EXPECT_NEAR(d.getParameter(Distortion::kWet), 1.0f, 1e-4f);
}

TEST(BandPassDistortion, FreqMovesTheBand)
{
    // A quiet tone is barely shaped: the output follows the band-pass, loudest near the Freq setting.
    auto gain = [](float freq, float hz)
    {
        Distortion d;
        d.setParameter(Distortion::kFreq, freq);
        return sineGainDb(d, hz, 0.001f);
    };
    // Both tones pass through the same setting, so the overall gain cancels and only the position
    // of the band decides.
    EXPECT_GT(gain(0.0f, 150.0f), gain(0.0f, 2350.0f) + 6.0);
    EXPECT_GT(gain(1.0f, 2350.0f), gain(1.0f, 150.0f) + 6.0);
}
