/*
 * Tests two equaliser effects by rendering noise and sines through them and comparing the result
 * with expected gains or with the untouched input. For the single-band effect, the measured gain
 * must also agree with the response computed straight from the designed coefficients, which is
 * what a display would draw. A changed parameter or sample rate marks a design dirty, and the next
 * render redesigns it and clears the mark, so the tests render between a change and a check of its
 * effect. The multi-band effect is addressed by flat index, five parameters per band and then the
 * output gain.
 */
#include "dsp/effects/Equalizer.h"
#include "dsp/effects/MultiBandEQ.h"

#include "FxTestSupport.h"

#include <gtest/gtest.h>

using namespace FxTest;
using Tarq::fx::Equalizer;
using Tarq::fx::MultiBandEQ;

namespace
{
// Frequency and gain go in normalised, type and Q as they are: 1000 Hz becomes about 0.045, and
// -24 to +24 dB becomes 0 to 1, so 12 dB is 0.75.
void setBand(Equalizer& eq, int type, float hz, float q, float dB)
{
    eq.setParameter(Equalizer::kType, float(type));
    eq.setParameter(Equalizer::kFrequency, hz / 22050.0f);
    eq.setParameter(Equalizer::kQ, q);
    eq.setParameter(Equalizer::kGain, (dB + 24.0f) / 48.0f);
}

// Designs a band directly from Hz and dB without an effect object, so values outside the parameter
// ranges reach the design itself. The response is asked for in cycles per sample, hence the
// division by the rate.
double responseDb(int type, float hz, float q, float dB, float at)
{
    Tarq::fx::EqBand band{};
    Tarq::fx::computeBandCoefficients(band, type, hz, dB, q, 44100.0f);
    return toDb(std::abs(Tarq::fx::getBandResponse(band, at / 44100.0f)));
}
} // namespace

TEST(Equalizer, MeasuredResponseOfEachType)
{
    struct Case
    {
        const char* name;
        int type;
        float hz, q, dB;
        float at;
        double expectDb, tolerance;
    };
    // The low-pass stopband is -43.3 dB, not the analogue -40, because frequencies near Nyquist
    // are warped: tan(pi 10000 / 44100) / tan(pi 1000 / 44100) is about 12.1, and 40 log10 of that
    // is 43.3.
    const Case cases[] = {
        {"low-pass passband", 0, 1000, 0.7071f, 0, 100, 0.0, 0.1},
        {"low-pass corner", 0, 1000, 0.7071f, 0, 1000, -3.0, 0.1},
        {"low-pass stopband", 0, 1000, 0.7071f, 0, 10000, -43.3, 0.3},
        {"high-pass stopband", 1, 1000, 0.7071f, 0, 100, -40.0, 1.0},
        {"high-pass corner", 1, 1000, 0.7071f, 0, 1000, -3.0, 0.1},
        {"band-pass: gain twice, times the octave Q", 2, 1000, 1.0f, 6, 1000, 12.0 + 3.0, 0.1},
        {"band-pass2: gain twice at the centre", 3, 1000, 1.0f, 6, 1000, 12.0, 0.1},
        {"notch centre", 4, 1000, 1.0f, 0, 1000, -60.0, 40.0},
        {"notch away", 4, 1000, 1.0f, 0, 10000, 0.0, 0.3},
        {"peak centre", 5, 1000, 1.0f, 12, 1000, 12.0, 0.1},
        {"peak far below", 5, 1000, 1.0f, 12, 50, 0.0, 0.3},
        {"cut centre", 5, 2000, 2.0f, -18, 2000, -18.0, 0.1},
        {"low shelf below", 6, 200, 1.0f, 6, 30, 6.0, 0.3},
        {"low shelf above", 6, 200, 1.0f, 6, 8000, 0.0, 0.2},
        {"high shelf above", 7, 2000, 1.0f, -9, 15000, -9.0, 0.5},
        {"high shelf below", 7, 2000, 1.0f, -9, 100, 0.0, 0.2},
        {"all-pass is flat", 8, 1000, 0.7f, 3, 3000, 0.0, 0.01},
    };
    for (const auto& c : cases)
    {
        Equalizer eq;
        setBand(eq, c.type, c.hz, c.q, c.dB);
        const double measured = sineGainDb(eq, c.at, 0.1f, 44100);
        // An expected value of -50 or less means "deep cut": a notch centre has no stable figure
        // in dB, so only an upper bound of -30 is checked and the tolerance is ignored.
        if (c.expectDb > -50.0)
            EXPECT_NEAR(measured, c.expectDb, c.tolerance) << c.name;
        else
            EXPECT_LT(measured, -30.0) << c.name;
        // The display's response query agrees with what the audio measures.
        if (c.expectDb > -50.0)
        {
            EXPECT_NEAR(responseDb(c.type, c.hz, c.q, c.dB, c.at), measured, 0.05) << c.name;
        }
    }
}

TEST(Equalizer, ZeroDecibelBandsAreBitIdentical)
{
    // Exact equality also covers phase, so type 8 has to leave the signal alone at 0 dB and not
    // merely keep its magnitude flat.
    for (int type : {5, 6, 7, 8})
    {
        Equalizer eq;
        setBand(eq, type, 1000, 1.0f, 0.0f);
        Stereo s = FilterTest::noise(4410);
        const auto before = s;
        render(eq, s);
        EXPECT_EQ(s.left, before.left) << type;
        EXPECT_EQ(s.right, before.right) << type;
    }
}

TEST(Equalizer, DesignClampsFrequencyQAndType)
{
    struct Case
    {
        int type;
        float hz, q;
        int sameType;
        float sameHz, sameQ;
    };
    // Each row pairs an out-of-range request with the in-range one it must equal. The Q limits
    // depend on the type: 4 is cut to 1 for a shelf, while a peak may go up to 8.
    const Case cases[] = {
        {5, 2.0f, 1.0f, 5, 10.0f, 1.0f},         // below 10 Hz
        {5, 21000.0f, 1.0f, 5, 18000.0f, 1.0f},  // above 18 kHz
        {6, 300.0f, 4.0f, 6, 300.0f, 1.0f},      // shelf slope above 1
        {5, 1000.0f, 20.0f, 5, 1000.0f, 8.0f},   // Q above 8
        {0, 1000.0f, 0.01f, 0, 1000.0f, 0.1f},   // low-pass Q floor 0.1
        {5, 1000.0f, 0.001f, 5, 1000.0f, 0.01f}, // other Q floor 0.01
        {-3, 1000.0f, 0.7f, 7, 1000.0f, 0.7f},   // unknown codes: high shelf
        {12, 1000.0f, 0.7f, 7, 1000.0f, 0.7f},
    };
    for (const auto& c : cases)
        for (float at : {30.0f, 1000.0f, 9000.0f})
            EXPECT_NEAR(responseDb(c.type, c.hz, c.q, 6, at), responseDb(c.sameType, c.sameHz, c.sameQ, 6, at), 1e-4)
                << c.type << " " << c.hz << " " << c.q;
}

TEST(Equalizer, ChangesAndRateRedesign)
{
    Equalizer eq;
    setBand(eq, 5, 1000, 1.0f, 12);
    EXPECT_TRUE(eq.consumeParametersChanged());
    // Writing the value already held must not raise the flag, which the call above has just
    // cleared.
    eq.setParameter(Equalizer::kQ, 1.0f);
    EXPECT_FALSE(eq.consumeParametersChanged());
    EXPECT_NEAR(sineGainDb(eq, 1000), 12.0, 0.1);
    // The measurement rendered audio, and that is where the pending design was carried out.
    EXPECT_FALSE(eq.dirty);
    eq.setSampleRate(88200.0f);
    EXPECT_TRUE(eq.dirty);
    // 1 kHz at 88.2 kHz is read as 500 Hz at the test's 44.1 kHz render: the peak moved.
    eq.reset();
    EXPECT_NEAR(sineGainDb(eq, 500), 12.0, 0.1);
}

TEST(Equalizer, SpectrumFeedOnlyWhileShown)
{
    Equalizer eq;
    eq.allocate();
    // A tenth of a second at 44.1 kHz.
    EXPECT_EQ(eq.spectrum.getCapacity(), 4410);
    setBand(eq, 5, 1000, 1.0f, 6);
    Stereo s = FilterTest::sine(1000, 441);
    render(eq, s);
    EXPECT_EQ(eq.spectrum.getNumReady(), 0);
    eq.displayActive = true;
    render(eq, s);
    eq.skip(100);
    // 441 rendered samples plus 100 skipped ones: skipping feeds the spectrum too, so the display
    // keeps its timing.
    EXPECT_EQ(eq.spectrum.getNumReady(), 541);
    eq.release();
    EXPECT_EQ(eq.spectrum.getCapacity(), 4);
    EXPECT_FALSE(eq.isAllocated());
}

TEST(MultiBandEQ, BandsInSeriesAndOutputGain)
{
    MultiBandEQ eq(6);
    // Six bands of five parameters (on, type, frequency, Q, gain) and the output gain at index 30,
    // which is in plain dB.
    ASSERT_EQ(eq.params.size(), 31u);
    eq.setParameter(30, 0.0f);
    for (int b = 0; b < 6; ++b)
        eq.setParameter(5 * b, 0.0f);
    {
        Stereo s = FilterTest::noise(4410);
        const auto before = s.left;
        render(eq, s);
        EXPECT_EQ(s.left, before);
    }
    // Two peaks at different frequencies, a disabled third band that would cut everything.
    const float bandsSetup[3][5] = {{1, 5, 500 / 22050.0f, 1, (12 + 24) / 48.0f},
                                    {1, 5, 5000 / 22050.0f, 1, (-6 + 24) / 48.0f},
                                    {0, 0, 100 / 22050.0f, 0.7f, 0.5f}};
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 5; ++k)
            eq.setParameter(5 * b + k, bandsSetup[b][k]);
    eq.setParameter(30, 3.0f);
    struct Probe
    {
        float hz;
        double db;
    };
    // Gains in series add in dB: 12 + 3 at 500 Hz, -6 + 3 at 5 kHz, and only the output gain at 40
    // Hz, where neither peak reaches.
    for (const auto& p : {Probe{500, 15.0}, Probe{5000, -3.0}, Probe{40, 3.0}})
    {
        eq.reset();
        EXPECT_NEAR(sineGainDb(eq, p.hz), p.db, 0.3) << p.hz;
    }
    // At -100 dB and below the output is exactly zero; -80 comes last to show that sound returns
    // after muting.
    for (float muted : {-100.0f, -140.0f, -80.0f})
    {
        eq.setParameter(30, muted);
        Stereo s = FilterTest::noise(441);
        render(eq, s);
        if (muted <= -100.0f)
            EXPECT_EQ(peak(s.left, 0, 441), 0.0f) << muted;
        else
            EXPECT_GT(peak(s.left, 0, 441), 0.0f) << muted;
    }
}

TEST(MultiBandEQ, DirtyBytesFollowTheirBand)
{
    MultiBandEQ eq(6);
    float l = 0, r = 0;
    float* ch[2] = {&l, &r};
    for (int b = 0; b < 6; ++b)
        for (int k = 0; k < 5; ++k)
            eq.setParameter(5 * b + k, k == 0 ? 1.0f : 0.3f);
    eq.process(ch, 1);
    for (auto d : eq.dirty)
        EXPECT_EQ(d, 0);
    // Index 13 is 5 * 2 + 3, the Q of band 2, so only that band's byte may be set.
    eq.setParameter(13, 0.31f);
    EXPECT_EQ(eq.dirty[2], 1);
    EXPECT_EQ(eq.dirty[1], 0);
    eq.setParameter(30, 1.0f); // output gain dirties no band
    eq.setParameter(13, 0.31f);
    eq.consumeParametersChanged();
    eq.setParameter(13, 0.31f);
    EXPECT_FALSE(eq.consumeParametersChanged());
    // Every design depends on the rate, so all bands are marked, including those whose parameters
    // did not change.
    eq.setSampleRate(48000.0f);
    for (auto d : eq.dirty)
        EXPECT_EQ(d, 1);
}
