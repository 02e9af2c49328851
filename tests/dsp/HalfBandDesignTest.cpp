// Half-band all-pass coefficients against the designs the decimators are built on.
#include "dsp/generators/HalfBandDecimator.h"
#include "dsp/generators/HalfBandDesign.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tarq;

TEST(HalfBandDesign, CoefficientsOfTheKnownDesigns)
{
    struct Case
    {
        int n;
        double transition;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {2, 0.01, {0.5610987, 0.9315420}},
        {2, 0.255, {0.1364569, 0.5821480}},
        {1, 0.1, {0.5453237}},
        {4, 0.05, {0.1207321, 0.3903622, 0.6632020, 0.8907868}},
    };
    for (const auto& c : cases)
    {
        // Prefilled with -1, so a coefficient that is never written fails the comparison.
        std::vector<double> out(static_cast<size_t>(c.n), -1.0);
        designHalfBand(out.data(), c.n, c.transition);
        for (int i = 0; i < c.n; ++i)
        {
            EXPECT_NEAR(out[size_t(i)], c.expected[size_t(i)], 1e-6) << c.n << "/" << c.transition << " #" << i;
            if (i > 0)
            {
                EXPECT_GT(out[size_t(i)], out[size_t(i - 1)]);
            }
        }
    }
    // A count of zero must write nothing, so the marker value has to survive.
    double untouched = 7.0;
    designHalfBand(&untouched, 0, 0.1);
    EXPECT_EQ(untouched, 7.0);
}

TEST(HalfBandDecimator, PassesLowAndRejectsHighFrequencies)
{
    double c[2];
    designHalfBand(c, 2, 0.01);
    struct Case
    {
        double frequency;
        double minDb, maxDb;
    };
    // Frequencies relative to the input rate.
    const Case cases[] = {{0.02, -0.5, 0.5}, {0.1, -1.0, 0.5}, {0.4, -200.0, -15.0}};
    for (const auto& k : cases)
    {
        // A new decimator for each tone keeps filter state from leaking between cases.
        HalfBandDecimator d;
        // The smaller coefficient goes to aOdd and the larger to aEven, relying on the ascending
        // order checked above.
        d.aOdd = float(c[0]);
        d.aEven = float(c[1]);
        const int n = 8192;
        std::vector<float> in(2 * n), out(n);
        for (int i = 0; i < 2 * n; ++i)
            in[size_t(i)] = float(std::sin(2.0 * M_PI * k.frequency * i));
        d.process(in.data(), out.data(), n);
        // Only the second half is measured, to skip the filter's settling. Dividing by the RMS of
        // a unit sine makes 0 dB mean unchanged level.
        const double gain = TestAudio::rms(out.data() + n / 2, n / 2) / std::sqrt(0.5);
        EXPECT_GT(TestAudio::toDb(gain), k.minDb) << k.frequency;
        EXPECT_LT(TestAudio::toDb(gain), k.maxDb) << k.frequency;
    }
}
