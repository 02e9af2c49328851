// The FM operator engine: waveforms, envelope segments and every algorithm's routing.
#include "dsp/generators/FMOperatorEngine.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace Tarq;

namespace
{
// Fills all four levels of the envelope with the same value, so it is constant wherever it is
// read. The gate of 1 and the position 2, the sustain point, keep it from moving on to the
// release.
void holdAt(FMOperatorVoice& o, float level, float dt)
{
    const float table[11] = {1.0f, dt, 2.0f, level, dt, level, dt, level, dt, level, FLT_MAX};
    std::copy(table, table + 11, o.envelope);
    o.envelopePosition = 2.0f;
}

// Gives each operator a pure sine: the first weight is 1, and the partials and noise weights are
// 0.
void sineTables(FMOperatorTables (&t)[4])
{
    for (auto& op : t)
        op = FMOperatorTables{1.0f, 0.0f, 0.0f, {}, {}, {}};
}
} // namespace

TEST(FMOperatorEngine, SineApproximatesMinusSin)
{
    float worst = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        const float p = float(i) / 1000.0f;
        // The engine's sine is negated and takes its phase in cycles, so the error is the sum, not
        // the difference: at p = 0.25 it gives about -1 and the true sine 1.
        worst = std::max(worst, std::fabs(FMOperatorEngine::sine(p) + std::sin(2.0f * float(M_PI) * p)));
    }
    EXPECT_LT(worst, 2e-4f);
}

TEST(FMOperatorEngine, PartialsOfOneFullHarmonicAreAParabolicSine)
{
    FMOperatorTables t;
    t.partialsWeight = 1.0f;
    t.harmonics[0] = 1;
    t.codes[0] = 32767;
    t.magnitudes[0] = 32767;
    float worst = 0.0f;
    for (int i = 0; i < 256; ++i)
    {
        const float p = float(i) / 256.0f;
        worst = std::max(worst, std::fabs(FMOperatorEngine::partials(p, t) + std::sin(2.0f * float(M_PI) * p)));
    }
    // The bound is wide because a parabola only roughly follows a sine: at 30 degrees it gives
    // 0.556 against 0.5, close to the largest error.
    EXPECT_LT(worst, 0.06f);
}

TEST(FMOperatorEngine, EnvelopeSegmentsAndRelease)
{
    FMOperatorVoice o;
    const float dt = 0.25f;
    // Entry 0 is the gate, 1 the time step and 2 the sustain position; then levels and segment
    // times alternate: start 0, 1 s to the peak 1, 1 s to the sustain 0.5, 1 s to the end 0.1.
    // Positions count segments, so with a step of 0.25 each segment takes four advances.
    const float table[11] = {1.0f, dt, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 0.1f, FLT_MAX};
    std::copy(table, table + 11, o.envelope);
    std::vector<float> values;
    for (int i = 0; i < 10; ++i)
    {
        // The value is read before the advance, so the first one is the start level. The rendering
        // order is the same.
        values.push_back(FMOperatorEngine::envelopeValue(o));
        FMOperatorEngine::advanceEnvelope(o);
    }
    const float expected[10] = {0, 0.25f, 0.5f, 0.75f, 1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.5f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(values[size_t(i)], expected[i], 1e-6f) << i;
    // Released in the attack: the release starts at position 2 from whatever the sustain entry now holds.
    o.envelopePosition = 0.5f;
    // Closing the gate makes the next advance jump straight to position 2 without adding a step.
    // The attack stood at 0.5 here, so a sustain entry of 0.5 lets the release carry on without a
    // jump in level.
    o.envelope[0] = 0.0f;
    o.envelope[7] = 0.5f;
    FMOperatorEngine::advanceEnvelope(o);
    EXPECT_EQ(o.envelopePosition, 2.0f);
    // Four advances finish the release; the other four show that the position stays at exactly 3.
    for (int i = 0; i < 8; ++i)
        FMOperatorEngine::advanceEnvelope(o);
    EXPECT_EQ(o.envelopePosition, 3.0f);
    EXPECT_NEAR(FMOperatorEngine::envelopeValue(o), 0.1f, 1e-6f);
}

TEST(FMOperatorEngine, FeedbackOnlyWhereTheAlgorithmGivesNoModulator)
{
    struct Case
    {
        int algorithm;
        bool feedback[4];
        bool output[4];
    };
    // Index 0 is operator 1. An operator may use its own feedback only where no other operator
    // modulates it: in algorithm 5 that is operators 1 and 4, although only operators 1 and 2 are
    // heard.
    const Case cases[] = {
        {0, {0, 0, 0, 1}, {1, 0, 0, 0}}, {1, {0, 0, 1, 1}, {1, 0, 0, 0}},  {2, {0, 0, 1, 1}, {1, 0, 0, 0}},
        {3, {0, 0, 0, 1}, {1, 0, 0, 0}}, {4, {0, 0, 0, 1}, {1, 1, 0, 0}},  {5, {1, 0, 0, 1}, {1, 1, 0, 0}},
        {6, {0, 1, 1, 1}, {1, 0, 0, 0}}, {7, {0, 1, 0, 1}, {1, 0, 1, 0}},  {8, {0, 0, 0, 1}, {1, 1, 1, 0}},
        {9, {1, 1, 0, 1}, {1, 1, 1, 0}}, {10, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(FMOperatorEngine::usesFeedback(c.algorithm, k), c.feedback[k]) << c.algorithm << " op " << k;
            EXPECT_EQ(bool((FMOperatorEngine::routing(c.algorithm).outputs >> k) & 1), c.output[k]);
        }
}

TEST(FMOperatorEngine, EachCarrierSoundsAtItsPitchAndOnlyModulatorsBendIt)
{
    // Every algorithm with all four operators at full level: output finite and bounded; with only the output
    // operators sounding (modulators at level 0) the spectrum peaks at the note.
    const float rate = 44100.0f, note = 441.0f;
    for (int a = 0; a < FMOperatorEngine::kNumAlgorithms; ++a)
        for (bool modulated : {false, true})
        {
            FMVoice v;
            v.noteFrequency = note;
            FMOperatorTables t[4];
            sineTables(t);
            for (int k = 0; k < 4; ++k)
            {
                const bool carrier = (FMOperatorEngine::routing(a).outputs >> k) & 1;
                // Carriers at 0.5 bound the sum: with all four heard, as in algorithm 10, the peak
                // is at most 2.0, which the limit of 2.01 below allows for.
                v.ops[k].outputLevel = carrier ? 0.5f : (modulated ? 1.0f : 0.0f);
                v.ops[k].ratio = 1.0f;
                v.ops[k].feedbackAmount = modulated ? 0.9f : 0.0f;
                holdAt(v.ops[k], 1.0f, 1.0f / rate);
            }
            std::uint32_t noise = 0x12345678u;
            std::vector<float> out(8192);
            FMOperatorEngine::render(a, v, t, out.data(), 8192, 1.0f / rate, noise);
            ASSERT_TRUE(TestAudio::allFinite(out.data(), 8192)) << a;
            EXPECT_LT(TestAudio::peak(out.data(), 8192), 2.01f) << a;
            EXPECT_GT(TestAudio::rms(out.data(), 8192), 0.05) << a;
            // The pitch is checked only without modulation, since sidebands can hold more energy
            // than the carrier.
            if (!modulated)
            {
                EXPECT_NEAR(TestAudio::peakFrequency(out.data(), 8192, rate), note, 2.0) << a;
            }
        }
    FMVoice v;
    FMOperatorTables t[4];
    std::uint32_t noise = 1;
    // Filled with ones so that the algorithm out of range has to write silence; a render that
    // returned early would leave them in place.
    std::vector<float> out(16, 1.0f);
    FMOperatorEngine::render(11, v, t, out.data(), 16, 1.0f / rate, noise);
    EXPECT_EQ(TestAudio::peak(out.data(), 16), 0.0f);
}

namespace
{
// One sample at a time with the engine's own pieces: operators 4 to 1, each advancing the shared noise once.
void referenceRender(int algorithm, FMVoice& v, const FMOperatorTables (&t)[4], float* out, int n, float dt,
                     std::uint32_t& noise)
{
    const FMOperatorEngine::Routing& r = FMOperatorEngine::routing(algorithm);
    // Truncation keeps the sign, so callers add a whole number of cycles first. Modulation can
    // drive the frequency below zero: a phase of 0.3 with a step of -0.5 gives frac(7.8) = 0.8,
    // where without the 8 it would be -0.2.
    auto frac = [](double x) { return x - std::trunc(x); };
    for (int i = 0; i < n; ++i)
    {
        float input[4] = {}, sum = 0.0f;
        // Running from operator 4 down lets a modulator reach its targets within the same sample.
        // It also fixes the order of the noise draws and of the float additions, both of which the
        // exact comparison depends on.
        for (int k = 3; k >= 0; --k)
        {
            FMOperatorVoice& o = v.ops[k];
            const float e = FMOperatorEngine::envelopeValue(o);
            o.envelopeValue = e;
            FMOperatorEngine::advanceEnvelope(o);
            // Only the operator's own offset is limited to 0 to 1000 Hz; the modulation in
            // input[k] is added unlimited.
            const float f = o.ratio * v.noteFrequency + std::clamp(o.offset, 0.0f, 1000.0f) + input[k];
            o.phase = frac(o.phase + 8.0 + double(f * dt));
            // Both branches add 1 before taking the fraction. Without feedback this hardly changes
            // the phase, but it rounds the double the same way as the engine, so dropping it could
            // break bit equality.
            const float p = r.modulators[k] == 0
                                ? float(frac(o.phase + double(1.0f + o.feedbackAmount * o.previousOutput)))
                                : float(frac(o.phase + 1.0));
            // Advances even for an operator whose noise weight is 0, because all operators share
            // one sequence and a skipped step would shift every later draw. The unsigned product
            // wraps by definition.
            noise = noise * 196314165u + 907633515u;
            float w = t[k].noiseWeight * (2.0f * (float(noise) * 2.3283064e-10f) - 1.0f);
            if (t[k].sineWeight != 0.0f) w += t[k].sineWeight * FMOperatorEngine::sine(p);
            if (t[k].partialsWeight != 0.0f) w += t[k].partialsWeight * FMOperatorEngine::partials(p, t[k]);
            const float y = w * e;
            // Stored before the output level is applied, so an operator at level 0 still keeps its
            // feedback going.
            o.previousOutput = y;
            // Modulation is a deviation in Hz that grows with the modulator's own frequency: 220
            // Hz at level 0.5 and full output gives 1100 Hz.
            const float m = f * 10.0f * o.outputLevel * y;
            for (int c = 0; c < k; ++c)
                if ((r.modulators[c] >> k) & 1u) input[c] += m;
            if ((r.outputs >> k) & 1u) sum += o.outputLevel * y;
        }
        out[i] = sum;
    }
}
} // namespace

TEST(FMOperatorEngine, RenderMatchesTheOperatorsOneSampleAtATime)
{
    // Every algorithm with a sine, a partials, a noise and a mixed operator, feedback, an offset out of range,
    // and envelopes crossing their segments (gate on, then released): every sample and the state left behind
    // are bit-identical to the plain per-sample order.
    const float dt = 1.0f / 176400.0f;
    for (int a = 0; a < FMOperatorEngine::kNumAlgorithms; ++a)
        for (const float gate : {1.0f, 0.0f})
        {
            FMVoice fast, plain;
            fast.noteFrequency = 220.0f;
            FMOperatorTables t[4];
            const float weights[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0.25f}};
            for (int k = 0; k < 4; ++k)
            {
                t[k].sineWeight = weights[k][0];
                t[k].partialsWeight = weights[k][1];
                t[k].noiseWeight = weights[k][2];
                for (int h = 0; h < 16; ++h)
                {
                    t[k].harmonics[h] = std::int16_t(h + 1);
                    t[k].codes[h] = std::int16_t(20000 / (h + 1));
                    t[k].magnitudes[h] = std::int16_t(20000 / (h + 1));
                }
                FMOperatorVoice& o = fast.ops[k];
                o.outputLevel = 0.3f + 0.2f * float(k);
                o.ratio = 0.5f + float(k);
                // Operator 3 asks for 1500 Hz, which has to be held to 1000.
                o.offset = k == 2 ? 1500.0f : 3.0f * float(k);
                o.feedbackAmount = 0.6f;
                o.phase = 0.1 * k;
                // At this step the attack lasts about 71 samples and the decay about 176, so the
                // sustain is reached near sample 247, inside the first call.
                const float table[11] = {gate, dt, 2.0f, 0.1f, 0.0004f, 1.0f, 0.001f, 0.6f, 0.002f, 0.05f, FLT_MAX};
                std::copy(table, table + 11, o.envelope);
                // With the gate closed the envelope starts halfway through its release, with about
                // 176 samples left to the end level.
                o.envelopePosition = gate > 0.0f ? 0.0f : 2.5f;
            }
            // Copied only once the voice is fully set up, so both renders start from the same
            // state; each also gets its own noise seed below.
            plain = fast;
            std::uint32_t noiseFast = 0x9e3779b9u, noisePlain = noiseFast;
            std::vector<float> outFast(700), outPlain(700);
            for (int done = 0; done < 700; done += 350) // two calls: the state carries over
            {
                FMOperatorEngine::render(a, fast, t, outFast.data() + done, 350, dt, noiseFast);
                referenceRender(a, plain, t, outPlain.data() + done, 350, dt, noisePlain);
            }
            for (int i = 0; i < 700; ++i)
                ASSERT_EQ(outFast[size_t(i)], outPlain[size_t(i)]) << "algorithm " << a << " sample " << i;
            // Equal seeds mean both renders drew noise equally often, four times per sample.
            EXPECT_EQ(noiseFast, noisePlain);
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_EQ(fast.ops[k].phase, plain.ops[k].phase) << a;
                EXPECT_EQ(fast.ops[k].envelopePosition, plain.ops[k].envelopePosition) << a;
                EXPECT_EQ(fast.ops[k].envelopeValue, plain.ops[k].envelopeValue) << a;
                EXPECT_EQ(fast.ops[k].previousOutput, plain.ops[k].previousOutput) << a;
            }
        }
}
