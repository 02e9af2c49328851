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
void holdAt(FMOperatorVoice& o, float level, float dt)
{
    const float table[11] = {1.0f, dt, 2.0f, level, dt, level, dt, level, dt, level, FLT_MAX};
    std::copy(table, table + 11, o.envelope);
    o.envelopePosition = 2.0f;
}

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
    EXPECT_LT(worst, 0.06f);
}

TEST(FMOperatorEngine, EnvelopeSegmentsAndRelease)
{
    FMOperatorVoice o;
    const float dt = 0.25f;
    const float table[11] = {1.0f, dt, 2.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 0.1f, FLT_MAX};
    std::copy(table, table + 11, o.envelope);
    std::vector<float> values;
    for (int i = 0; i < 10; ++i)
    {
        values.push_back(FMOperatorEngine::envelopeValue(o));
        FMOperatorEngine::advanceEnvelope(o);
    }
    const float expected[10] = {0, 0.25f, 0.5f, 0.75f, 1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.5f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(values[size_t(i)], expected[i], 1e-6f) << i;
    // Released in the attack: the release starts at position 2 from whatever the sustain entry now holds.
    o.envelopePosition = 0.5f;
    o.envelope[0] = 0.0f;
    o.envelope[7] = 0.5f;
    FMOperatorEngine::advanceEnvelope(o);
    EXPECT_EQ(o.envelopePosition, 2.0f);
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
            if (!modulated) EXPECT_NEAR(TestAudio::peakFrequency(out.data(), 8192, rate), note, 2.0) << a;
        }
    FMVoice v;
    FMOperatorTables t[4];
    std::uint32_t noise = 1;
    std::vector<float> out(16, 1.0f);
    FMOperatorEngine::render(11, v, t, out.data(), 16, 1.0f / rate, noise);
    EXPECT_EQ(TestAudio::peak(out.data(), 16), 0.0f);
}
