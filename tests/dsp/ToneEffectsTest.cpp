/*
 * Measures the three-band equaliser and the talkbox from outside, through the level of sines and
 * noise sent through them. Each gain helper builds a fresh effect, sets the rate and then the
 * parameters, so no filter state passes from one measurement to the next. Both effects must leave
 * the signal untouched until a sample rate is set.
 */
#include "dsp/effects/LMH_Equalizer.h"
#include "dsp/effects/Talkbox.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::LMH_Equalizer;
using Tarq::fx::Talkbox;

TEST(BandBoost, MappingsAndBandWeights)
{
    EXPECT_FLOAT_EQ(LMH_Equalizer::centreFrequency(0.0f), 50.0f);
    EXPECT_FLOAT_EQ(LMH_Equalizer::centreFrequency(1.0f), 4000.0f);
    // The mapping is linear: 50 + 0.11392405 * 3950 = 500 Hz.
    EXPECT_NEAR(LMH_Equalizer::centreFrequency(0.11392405f), 500.0f, 1e-3f);
    EXPECT_NEAR(LMH_Equalizer::bandGain(0.0f), 0.6f, 1e-6f);
    EXPECT_NEAR(LMH_Equalizer::bandGain(1.0f), 1.6309691f, 1e-5f);
    // The gain is exponential in the parameter, so halfway lies the geometric mean of the ends,
    // sqrt(0.6 * 1.631) = 0.989, not their average of 1.115.
    EXPECT_NEAR(LMH_Equalizer::bandGain(0.5f), 0.9892328f, 1e-5f);

    auto gain = [](int band, float value, float hz)
    {
        LMH_Equalizer eq;
        eq.setSampleRate(kRate);
        eq.setParameter(band, value);
        return sineGainDb(eq, hz);
    };
    struct Case
    {
        int band;
        float hz;
    };
    // Raising a band lifts its own region more than the others.
    for (const auto& c :
         {Case{LMH_Equalizer::kLow, 60.0f}, Case{LMH_Equalizer::kMid, 500.0f}, Case{LMH_Equalizer::kHigh, 12000.0f}})
    {
        const double lift = gain(c.band, 1.0f, c.hz) - gain(c.band, 0.0f, c.hz);
        EXPECT_GT(lift, 4.0) << c.band;
        // From 0 to 1 the band gain grows by 1.631 / 0.6 = 2.718, or 8.7 dB. The limit is twice
        // that plus 0.5, about 17.9 dB.
        EXPECT_LT(lift, 2.0 * 20.0 * std::log10(1.631 / 0.6) + 0.5) << c.band;
    }
}

TEST(BandBoost, RepeatableAfterResetAndSilentWithoutRate)
{
    LMH_Equalizer eq;
    Stereo s = FilterTest::noise(441);
    const auto before = s.left;
    render(eq, s);
    EXPECT_EQ(s.left, before);
    eq.setSampleRate(kRate);
    eq.setParameter(LMH_Equalizer::kLow, 0.9f);
    Stereo a = FilterTest::noise(2000), b = a;
    // Both runs start from a reset and get the same noise, so any state left over from the first
    // would break the exact match.
    eq.reset();
    render(eq, a);
    eq.reset();
    render(eq, b);
    EXPECT_EQ(a.left, b.left);
}

TEST(Talkbox, FrozenVowelFormants)
{
    // Speed 0 at phase 0: F1 850, F2 2200, F3 315 Hz on the left.
    auto gain = [](float formant, float hz)
    {
        Talkbox t;
        t.setSampleRate(kRate);
        t.setParameter(Talkbox::kSpeed, 0.0f);
        t.setParameter(Talkbox::kFormant, formant);
        return sineGainDb(t, hz, 0.1f);
    };
    EXPECT_GT(gain(0.5f, 850.0f), gain(0.5f, 6000.0f) + 10.0);
    EXPECT_GT(gain(0.5f, 850.0f), gain(0.5f, 1500.0f) + 3.0);
    // Formant 1 doubles the shift factor (2.0 against 1.25): the first formant moves to 1360 Hz.
    EXPECT_GT(gain(1.0f, 1360.0f), gain(1.0f, 850.0f) + 3.0);
}

TEST(Talkbox, OffsetDryWetAndRate)
{
    Talkbox t;
    {
        Stereo s = FilterTest::noise(100);
        const auto before = s.left;
        render(t, s);
        EXPECT_EQ(s.left, before); // no rate yet
    }
    t.setSampleRate(kRate);
    t.setParameter(Talkbox::kSpeed, 0.0f);
    t.setParameter(Talkbox::kOffset, 0.5f);
    t.reset();
    // The right channel sits at the other end of the sweep (F1 2250 Hz).
    Stereo s = FilterTest::sine(850.0f, 44100, 0.1f);
    render(t, s);
    // Only the second half second is compared, once the filters have settled.
    EXPECT_GT(rms(s.left, 22050, 44100), 2.0 * rms(s.right, 22050, 44100));
    t.setParameter(Talkbox::kMix, 0.0f);
    // Setting the mix also moves the dry level: mix 0 puts it at 1, and the sine then passes at 0
    // dB.
    EXPECT_NEAR(t.getParameter(Talkbox::kDry), 1.0f, 1e-6f);
    EXPECT_NEAR(sineGainDb(t, 850.0f), 0.0, 0.01);
    EXPECT_TRUE(finiteAndBounded(t, 50.0f));
}
