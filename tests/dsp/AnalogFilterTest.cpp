/*
 * Tests the analog filter models, first directly through their coefficients and then through the
 * module that holds one model per voice. The fixture sets mode, cutoff and resonance, and measures
 * gain with test tones or a constant input. From that the tests derive corner frequencies, slopes,
 * resonance peaks and notch depth. Later tests cover how modes select model types, how voice
 * offsets reach a model during rendering, and mode changes made while another thread renders.
 */
#include "dsp/analog/VFX_AnalogFilterBP.h"
#include "dsp/analog/VFX_AnalogFilterBS.h"
#include "dsp/analog/VFX_AnalogFilterHP.h"
#include "dsp/analog/VFX_AnalogFilterHPa.h"
#include "dsp/analog/VFX_AnalogFilterLP.h"
#include "dsp/analog/VFX_AnalogFilterLPa.h"
#include "dsp/modules/CFilter_AAVfx.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace FilterTest;
using Tarq::CFilter_AAVfx;

namespace
{
// Each test gets its own module with the sample rate already set. No mode is selected yet, so a
// test has to choose one before it can expect filtering.
struct AnalogModule : ::testing::Test
{
    CFilter_AAVfx f;
    void SetUp() override { f.setSampleRate(kRate); }
    // Writes the third parameter on every call, so a spread left by an earlier measurement cannot
    // leak into the next one.
    double gain(int mode, float c, float r, float hz, float third = 0.0f)
    {
        f.setParameter(2, third);
        return gainAt(f, mode, c, r, hz);
    }
    // Returns the gain for a constant input: the last of 44100 output samples divided by the
    // input, which must therefore not be zero. The long run lets the start transient die away.
    double settle(int mode, float input, float r = 0.0f)
    {
        f.setMode(mode);
        f.setParameter(0, logCutoffFor(1000.0));
        f.setParameter(1, r);
        f.noteOn(0);
        Stereo s(44100);
        std::fill(s.left.begin(), s.left.end(), input);
        std::fill(s.right.begin(), s.right.end(), input);
        render(f, s);
        return s.left.back() / input;
    }
};
} // namespace

TEST(AnalogModel, CoefficientLawsAtRest)
{
    Tarq::VFX_AnalogFilterLP<false> lp;
    lp.setParameter(0, 1.0f);
    // Zero samples with null channels are allowed, since no audio is touched.
    lp.run(nullptr, nullptr, 0);
    // Both expected targets fit 2·sin(c·pi/4): 1.41421 for c = 1 and 0.76537 for c = 0.5.
    EXPECT_NEAR(lp.F.target, 1.41421f, 1e-4f);
    lp.setParameter(0, 0.5f);
    EXPECT_NEAR(lp.F.target, 0.76537f, 1e-4f);
    // Parameter 0 scales 22050 Hz here, so 0.3 means 6615 Hz, just under that limit.
    lp.setParameter(0, 0.3f); // at or below 7,000 Hz the resonance base is not reduced
    lp.setParameter(1, 1.0f);
    EXPECT_NEAR(lp.k, 1.0883f, 1e-3f);
    // The same value again recomputes nothing; -1 always resets.
    lp.F.target = 0.0f;
    // The target was overwritten with 0 first, so a recalculation would show up as a non-zero
    // value.
    lp.setParameter(0, 0.3f);
    EXPECT_EQ(lp.F.target, 0.0f);
    lp.setParameter(-1, 0.0f);
    // The reset returns the working value c to 1 while parameter 0 still reads 0.3, so the two
    // differ until the parameter is applied again.
    EXPECT_EQ(lp.c, 1.0f);
    EXPECT_TRUE(lp.firstProcess);
    EXPECT_EQ(lp.getParameter(0), 0.3f); // the stored parameters survive a reset

    Tarq::VFX_AnalogFilterHP<false> hp;
    hp.setParameter(1, 1.0f);
    EXPECT_NEAR(hp.k, 1.0408f, 1e-3f); // limited resonance base
    Tarq::VFX_AnalogFilterLP<true> lp24;
    lp24.setParameter(0, 10000.0f / 22050.0f);
    lp24.run(nullptr, nullptr, 0);
    // With the cutoff at 10000 Hz this pole belongs at 11000 Hz, 1.1 times higher, and its target
    // is the matching one-pole decay factor.
    EXPECT_NEAR(lp24.poleA[1].target, std::exp(-2.0 * M_PI * 11000.0 / kRate), 1e-5);
}

TEST_F(AnalogModule, DirectCurrentThroughEachKind)
{
    // The low-pass and notch kinds pass a constant with a gain of about 1.1, not 1. The high-pass
    // and band-pass kinds must block it.
    for (int mode : {0, 1, 6, 7})
        EXPECT_NEAR(settle(mode, 0.01f), 1.10, 0.02) << mode;
    for (int mode : {2, 3, 4, 5})
        EXPECT_NEAR(settle(mode, 0.01f), 0.0, 0.01) << mode;
}

// At zero resonance the core is critically damped: -6 dB at the cutoff, 22.05·1000^c Hz. The core's
// leaky integrators place the corner a little sharp as the cutoff rises (about 4 % at 1 kHz).
TEST_F(AnalogModule, LowPassCutoffLaw)
{
    for (const auto& [hz, tolerance] : {std::pair{100.0, 0.03}, {300.0, 0.03}, {1000.0, 0.05}})
    {
        SCOPED_TRACE(hz);
        // Inverts the law above: 1000 Hz gives c = log(1000 / 22.05) / log(1000), about 0.552.
        const float c = logCutoffFor(hz);
        // Measured at 10 Hz as the reference, because the pass band is not at 0 dB. The corner is
        // then searched two octaves either way, 250 to 4000 Hz for a 1000 Hz cutoff.
        const double dc = gain(0, c, 0, 10.0f);
        EXPECT_NEAR(crossingFrequency([&](float x) { return gain(0, c, 0, x); }, hz / 4, hz * 4, dc - 6.02) / hz, 1.0,
                    tolerance);
    }
}

TEST_F(AnalogModule, Slopes)
{
    // Frequency b lies one octave further into the stop band than a, so the level at a minus the
    // level at b is the slope in dB per octave. Taking the difference also cancels the pass-band
    // gain.
    const struct
    {
        int mode;
        double corner, a, b, db, tolerance;
    } cases[] = {
        {0, 200, 1600, 3200, 12, 1.5}, {1, 200, 1600, 3200, 24, 2.5}, // low-pass
        {2, 8000, 200, 100, 12, 1.5},  {3, 8000, 400, 200, 18, 2.5},  // high-pass, far below the stages
        {4, 200, 3200, 6400, 6, 1.0},  {5, 200, 3200, 6400, 18, 2.5}, // band-pass, upper skirt
        {4, 8000, 200, 100, 6, 1.0},   {5, 8000, 200, 100, 18, 2.5},  // band-pass, lower skirt
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.mode);
        const float c = logCutoffFor(k.corner);
        EXPECT_NEAR(gain(k.mode, c, 0, float(k.a)) - gain(k.mode, c, 0, float(k.b)), k.db, k.tolerance);
    }
}

TEST_F(AnalogModule, ResonancePeaksGrowAndLowPassSelfOscillates)
{
    const double hz = 800.0;
    const float c = logCutoffFor(hz);
    for (int mode : {0, 1, 2, 4})
    {
        SCOPED_TRACE(mode);
        // Starts far below any real level so the first resonance passes. After that each step must
        // raise the peak by more than 1 dB.
        double last = -100;
        for (float r : {0.2f, 0.5f, 0.7f})
        {
            const double peak = gain(mode, c, r, float(hz));
            EXPECT_GT(peak, last + 1.0) << r;
            last = peak;
        }
    }
    // At resonance 0.6 the loudest point between 560 and 1040 Hz must lie within 3 % of 800 Hz.
    EXPECT_NEAR(extremeFrequency([&](float x) { return gain(0, c, 0.6f, x); }, hz * 0.7, hz * 1.3, true) / hz, 1.0,
                0.03);
    // Full resonance rings from the primed state with no input at all, bounded by the saturator.
    for (int mode : {0, 1})
    {
        f.setMode(mode);
        f.setParameter(0, c);
        f.setParameter(1, 1.0f);
        f.noteOn(0);
        Stereo s(44100);
        render(f, s);
        // Only the second half is measured, so a ring that dies away would fail.
        EXPECT_GT(rms(s.left, 22050, 44100), 0.1) << mode;
        EXPECT_LT(check(s.left).peak, 3.0f) << mode;
        // The oscillation must sit at the cutoff: 800 Hz has to be stronger than 1600 Hz.
        EXPECT_GT(magnitudeDb(s.left, hz, 22050), magnitudeDb(s.left, 2.0 * hz, 22050)) << mode;
    }
}

TEST_F(AnalogModule, NotchSpreadOpensStopBand)
{
    const float c = logCutoffFor(1000.0);
    for (int mode : {6, 7})
    {
        SCOPED_TRACE(mode);
        // No spread: the halves add up to an almost flat response.
        EXPECT_NEAR(gain(mode, c, 0, 1000.0f, 0.0f), gain(mode, c, 0, 100.0f, 0.0f), 1.5);
        // Spreading the halves apart deepens the stop band at the cutoff.
        const double pass = gain(mode, c, 0, 20.0f, 1.0f);
        // Each half of the spread has to deepen the notch by more than 5 dB, so full spread ends
        // more than 10 dB below the pass band.
        const double half = gain(mode, c, 0, 1000.0f, 0.5f), full = gain(mode, c, 0, 1000.0f, 1.0f);
        EXPECT_LT(half, pass - 5.0);
        EXPECT_LT(full, half - 5.0);
        EXPECT_NEAR(gain(mode, c, 0, 20000.0f, 0.5f), pass, 3.0);
    }
}

TEST_F(AnalogModule, ModeTableAndUnfilteredWithoutModel)
{
    Stereo s = noise(441);
    const auto before = s.left;
    render(f, s); // after init: no models
    EXPECT_EQ(s.left, before);
    using LPa = Tarq::VFX_AnalogFilterLPa<true>;
    using HPa = Tarq::VFX_AnalogFilterHPa<true>;
    f.setMode(0);
    EXPECT_NE(dynamic_cast<Tarq::VFX_AnalogFilterLP<false>*>(f.model(127)), nullptr);
    f.setMode(3);
    EXPECT_NE(dynamic_cast<Tarq::VFX_AnalogFilterHP<true>*>(f.model(0)), nullptr);
    f.setMode(5);
    EXPECT_NE(dynamic_cast<Tarq::VFX_AnalogFilterBP<true>*>(f.model(0)), nullptr);
    f.setMode(7);
    EXPECT_NE((dynamic_cast<Tarq::VFX_AnalogFilterBS<LPa, HPa>*>(f.model(64))), nullptr);
    // getMode() answers 0 although mode 7 was just selected. The selected mode is held in the
    // field mode, which the threaded test reads.
    EXPECT_EQ(f.getMode(), 0);
    // A negative mode removes the models, and rendering then passes audio through as it did at the
    // start.
    f.setMode(-3);
    EXPECT_EQ(f.model(0), nullptr);
    Stereo t = noise(441);
    const auto clean = t.left;
    render(f, t);
    EXPECT_EQ(t.left, clean);
}

TEST_F(AnalogModule, OffsetsMapOntoModelParameters)
{
    f.setMode(0);
    f.setParameter(0, 0.0f);
    f.noteOn(0);
    Stereo s(44);
    // Returns the cutoff the model receives for a voice offset. The render call is needed because
    // offsets reach the model while processing. With the base at 0 the model gets 0.001 x
    // 1000^offset: 0.001, 0.031623 and 1 for offsets 0, 0.5 and 1.
    const auto cutoffSeen = [&](float offset)
    {
        f.setVoiceParameter(0, 0, offset);
        render(f, s);
        return f.model(0)->getParameter(0);
    };
    EXPECT_NEAR(cutoffSeen(0.0f), 0.001f, 1e-6f);
    EXPECT_NEAR(cutoffSeen(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(cutoffSeen(0.5f), 0.031623f, 1e-5f);
    f.setParameter(1, 0.7f);
    // 0.7 plus 0.5 would be 1.2, so the model has to receive the limit of 1.
    f.setVoiceParameter(1, 0, 0.5f);
    render(f, s);
    EXPECT_EQ(f.model(0)->getParameter(1), 1.0f);
    // The same mode again keeps models and offsets; another mode clears the offsets.
    {
        auto* before = f.model(0);
        f.setMode(0);
        EXPECT_EQ(f.model(0), before);
        // Offsets are indexed by voice first, then by parameter.
        EXPECT_EQ(f.offsets[0][1], 0.5f);
        f.setMode(1);
        render(f, s);
        // With the offset gone, the base value 0.7 arrives alone, so the mode change kept the
        // module's own parameter.
        EXPECT_EQ(f.model(0)->getParameter(1), 0.7f);
    }
}

// The message thread changes the mode while the audio thread renders all voices.
// Its tests run another thread beside the engine.
class AnalogModuleThreaded : public AnalogModule
{
};

TEST_F(AnalogModuleThreaded, ModeChangesWhileRendering)
{
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread audio(
        [&]
        {
            // One 44-sample slice per voice. The slices are processed in place and serve as input
            // again on the next pass.
            Stereo s = noise(44 * 128, 0.5f);
            while (!done.load())
                for (int v = 0; v < 128; ++v)
                {
                    float* ch[2] = {s.left.data() + 44 * v, s.right.data() + 44 * v};
                    f.setVoiceParameter(0, v, 0.5f);
                    f.process(ch, 44, v);
                    if (!std::isfinite(ch[0][43])) finite = false;
                    // Puts a finite value back into the slice that is about to be reused as input.
                    ch[0][43] = ch[1][43] = 0.1f;
                }
        });
    // Cycles through modes 0 to 8. The last step is i = 199, and 199 % 9 = 1 is the mode expected
    // at the end.
    for (int i = 0; i < 200; ++i)
        f.setMode(i % 9);
    // Must be set before join(), since the audio thread leaves its loop only when it sees this
    // flag.
    done = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_EQ(f.mode, 199 % 9);
}
