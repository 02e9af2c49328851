/*
 * Measures the wah by its frequency response and by the sweep values it exposes, in pedal,
 * envelope and LFO operation. Each test sets its parameters, then the sample rate, and lets
 * silence or a signal run until the sweep has settled before it reads a result. The last test
 * pushes the parameters to their ends and bounds the output level.
 */
#include "dsp/analog/VFX_Wahwah.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace EffectTest;
using Wah = VFX_Wahwah<float>;

namespace
{
// Frequency of the response peak of a quiet impulse through the wah in pedal mode.
double pedalPeak(float pedal)
{
    Wah w;
    w.setParameter(0, 0.5f); // pedal mode
    w.setParameter(2, pedal);
    w.setSampleRate(kRate);
    runSilence(w, 22050); // the sweep settles
    Stereo s(16384);
    s.left[0] = s.right[0] = 1e-3f;
    run(w, s);
    double best = 50, bestDb = -1e9;
    // Steps of 1 % make the search logarithmic, so the peak is found to about 1 % at low and high
    // frequencies alike.
    for (double f = 50; f < 10000; f *= 1.01)
    {
        const double db = FilterTest::magnitudeDb(s.left, f);
        if (db > bestDb)
        {
            bestDb = db;
            best = f;
        }
    }
    return best;
}
} // namespace

TEST(Wahwah, MixZeroPassesTheInput)
{
    Wah w;
    w.setParameter(14, 0.0f);
    w.setSampleRate(kRate);
    Stereo s = FilterTest::noise(8192, 0.8f);
    const Stereo in = s;
    run(w, s);
    for (size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(s.left[i], in.left[i]) << i;
}

TEST(Wahwah, PedalMovesTheResonance)
{
    const double low = pedalPeak(0.0f), high = pedalPeak(1.0f);
    EXPECT_GT(low, 100.0);
    EXPECT_LT(low, 400.0);
    EXPECT_GT(high, 1500.0);
    EXPECT_LT(high, 4000.0);
}

TEST(Wahwah, PedalModeWithFullPhaseSweepsTheRightSideOpposite)
{
    Wah w;
    w.setParameter(0, 0.5f);
    w.setParameter(6, 1.0f);
    w.setParameter(2, 0.0f);
    w.setSampleRate(kRate);
    runSilence(w, 44100);
    const float minimum = (2900.0f * 0.4f + 100.0f) / kRate, range = (14400.0f * 0.75f + 3500.0f) / kRate;
    // The left side rests at 1260 / kRate with the pedal down at 0, while the right side, in
    // opposite phase, stands at the top: (1260 + 14300) / kRate.
    EXPECT_NEAR(w.sweep[0], minimum, 1e-4f);
    EXPECT_NEAR(w.sweep[1], minimum + range, 1e-4f);
}

TEST(Wahwah, EnvelopeOpensTheFilterAndLfoAdvancesPerTick)
{
    Wah quiet, loud;
    for (Wah* w : {&quiet, &loud})
    {
        w->setParameter(1, 1.0f);
        w->setSampleRate(kRate);
    }
    runSilence(quiet, 22050);
    Stereo s = FilterTest::sine(300.0f, 22050, 0.5f);
    run(loud, s);
    EXPECT_GT(loud.sweep[0], quiet.sweep[0] * 3.0f);

    Wah lfo;
    lfo.setParameter(0, 1.0f);
    lfo.setSampleRate(kRate);
    EXPECT_EQ(lfo.getInterval(), 22);
    runSilence(lfo, 22 * 100);
    // 2200 samples at one tick per 22 samples are 100 ticks, so the phase reaches 0.456.
    EXPECT_NEAR(lfo.getLeftPhase(), 100 * 0.00456, 0.0001);
}

TEST(Wahwah, FullScaleNoiseAtTheExtremes)
{
    for (float mode : {0.0f, 0.5f, 1.0f})
        for (float v : {0.0f, 1.0f})
        {
            Wah w;
            for (int i = 1; i < 17; ++i)
                w.setParameter(i, v);
            w.setParameter(0, mode);
            // Has to follow the loop, which also writes parameter 14. With v = 0 the mix would
            // otherwise be zero and the test would only measure the dry input.
            w.setParameter(14, 1.0f);
            w.setSampleRate(kRate);
            EXPECT_LT(noisePeak(w), 200.0f) << mode << " " << v;
        }
}
