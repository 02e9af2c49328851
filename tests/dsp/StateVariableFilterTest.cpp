#include "dsp/modules/CFilter_StateVariable.h"

#include "FilterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace FilterTest;
using Tarq::CFilter_StateVariable;

namespace
{
// Two-pole modes: g = c² stands for 2·sin(π·f/rate).
double twoPoleHz(float c) { return kRate / M_PI * std::asin(0.5 * c * c); }
float cutoffForTwoPole(double hz) { return float(std::sqrt(2.0 * std::sin(M_PI * hz / kRate))); }

struct StateVariableFilter : ::testing::Test
{
    CFilter_StateVariable f;
    void SetUp() override { f.setSampleRate(kRate); }
    double gain(int mode, float c, float r, float hz, float s = 0.0f)
    {
        f.setParameter(2, s);
        return gainAt(f, mode, c, r, hz);
    }
};
} // namespace

TEST_F(StateVariableFilter, ModesHaveTheirResponses)
{
    const float c = cutoffForTwoPole(1000.0);
    using M = CFilter_StateVariable;
    for (int mode : {M::LP12, M::LP24})
    {
        EXPECT_NEAR(gain(mode, c, 0, 62.5f), 0.0, 0.2);
        EXPECT_LT(gain(mode, c, 0, 8000.0f), -30.0);
    }
    for (int mode : {M::HP12, M::HP24})
    {
        EXPECT_LT(gain(mode, c, 0, 125.0f), -30.0);
        EXPECT_NEAR(gain(mode, c, 0, 5000.0f), 0.0, 2.0);
    }
    for (int mode : {M::BP12, M::BP24})
    {
        EXPECT_NEAR(gain(mode, c, 0, 1000.0f), 0.0, 1.0);
        EXPECT_LT(gain(mode, c, 0, 125.0f), -15.0);
        EXPECT_LT(gain(mode, c, 0, 8000.0f), -15.0);
    }
    // The notch6 response dips at the cutoff; notch12 and notch24 add the negated band state, so
    // their response rises around the cutoff.
    EXPECT_LT(gain(M::NOTCH6, c, 0, 1000.0f), -4.0);
    EXPECT_GT(gain(M::NOTCH12, c, 0, 1000.0f), 4.0);
    EXPECT_GT(gain(M::NOTCH24, c, 0, 1000.0f), 7.0);
    EXPECT_NEAR(gain(M::NOTCH24, c, 0, 62.5f), 0.0, 0.3);
}

TEST_F(StateVariableFilter, BandCentreAndCutoffLaw)
{
    for (double hz : {200.0, 1000.0})
    {
        const float c = cutoffForTwoPole(hz);
        SCOPED_TRACE(hz);
        EXPECT_NEAR(extremeFrequency([&](float x) { return gain(CFilter_StateVariable::BP12, c, 0.5f, x); }, hz * 0.8,
                                     hz * 1.25, true) / hz, 1.0, 0.03);
    }
    // Cutoff 1 stands for a sixth of the rate; the recurrence lands somewhat above it up there.
    EXPECT_NEAR(twoPoleHz(1.0f), kRate / 6.0, 0.5);
    EXPECT_NEAR(extremeFrequency([&](float x) { return gain(CFilter_StateVariable::BP12, 1.0f, 0.8f, x); }, 6000.0,
                                 9000.0, true) / (kRate / 6.0), 1.0, 0.12);
    // The one-pole modes: y += g·(x - y), -3 dB where cos w = 1 - g²/(2(1 - g)).
    const float c = 0.3f;
    const double g = c * c;
    const double expected = std::acos(1.0 - g * g / (2.0 * (1.0 - g))) * kRate / (2.0 * M_PI);
    EXPECT_NEAR(crossingFrequency([&](float x) { return gain(CFilter_StateVariable::LP6, c, 0, x); }, 50.0, 5000.0,
                                  -3.0103) / expected, 1.0, 0.03);
}

TEST_F(StateVariableFilter, Slopes)
{
    using M = CFilter_StateVariable;
    const float c = cutoffForTwoPole(200.0);
    const float hc = cutoffForTwoPole(4000.0);
    const struct
    {
        int mode;
        float c, a, b;
        double db;
    } cases[] = {{M::LP6, 0.1f, 1600, 3200, 6},   {M::LP12, c, 1600, 3200, 12}, {M::LP24, c, 1600, 3200, 24},
                 {M::HP12, hc, 500, 250, 12},     {M::HP24, hc, 500, 250, 24},  {M::BP12, c, 1600, 3200, 6},
                 {M::BP24, c, 1600, 3200, 12}};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.mode);
        EXPECT_NEAR(gain(k.mode, k.c, 0, k.a) - gain(k.mode, k.c, 0, k.b), k.db, 1.5);
    }
}

TEST_F(StateVariableFilter, ResonancePeakGrows)
{
    const float c = cutoffForTwoPole(800.0);
    double last = -100;
    for (float r : {0.0f, 0.4f, 0.8f, 1.0f})
    {
        const double peak = gain(CFilter_StateVariable::LP12, c, r, 800.0f);
        EXPECT_GT(peak, last + 2.0) << r;
        last = peak;
    }
    // Full resonance is damped by 0.05 or more: no self-oscillation.
    EXPECT_LT(last, 30.0);
}

TEST_F(StateVariableFilter, TickCombinesModulationOnce)
{
    f.setParameter(0, 0.5f);
    f.noteOn(3);
    f.setVoiceParameter(0, 3, 0.9f);
    f.setVoiceParameter(0, 3, 0.2f); // overwrites
    f.tick(3);
    EXPECT_FLOAT_EQ(f.voiceState(3).modulation.effective[0], 0.7f);
    f.tick(3); // pending modulation was consumed
    EXPECT_FLOAT_EQ(f.voiceState(3).modulation.effective[0], 0.5f);
    f.setVoiceParameter(1, 3, -2.0f);
    f.tick(3);
    EXPECT_EQ(f.voiceState(3).modulation.effective[1], 0.0f);
    f.setSampleRate(kRate);
    EXPECT_EQ(f.voiceState(3).modulation.effective[0], 0.0f);
}

TEST_F(StateVariableFilter, ModeOutOfRangeLeavesBuffer)
{
    f.setMode(12);
    f.noteOn(0);
    Stereo s = noise(441);
    const auto before = s.left;
    render(f, s);
    EXPECT_EQ(s.left, before);
    EXPECT_TRUE(f.voiceState(0).primed);
}

// Saturation up to 0.01 runs the linear path; above it, the integrators slow with large slews.
TEST_F(StateVariableFilter, SaturationThreshold)
{
    const float c = cutoffForTwoPole(500.0);
    const auto out = [&](float s) {
        f.setMode(CFilter_StateVariable::LP12);
        f.setParameter(0, c);
        f.setParameter(2, s);
        f.noteOn(0);
        Stereo x = sine(3000.0f, 4410, 0.9f);
        render(f, x);
        return x.left;
    };
    EXPECT_EQ(out(0.0f), out(0.01f));
    EXPECT_NE(out(0.01f), out(0.0101f));
}

// Two or four voices in one pass sound as each alone, in every mode, gliding coefficients and saturation
// included; also where one voice's coefficients glide while the others' are held, which a voice alone runs
// without the glide: right after priming, and once their glide has settled an ulp or so short of the target.
// Exactly so, but for a voice alone whose two-pole pass is held: it runs four samples a step through a block
// map, rounded differently.
TEST_F(StateVariableFilter, VoicesInOnePassMatchOneByOne)
{
    // Slices: 101 samples prime the coefficients, 100 move the first voice's targets only, 99 everyone's (the
    // lanes run four samples a step, and the rest one by one); then 44-sample slices (a control tick's) in which
    // only the first voice moves, a little each time.
    constexpr int kSettle = 60, kN = 300 + 44 * kSettle;
    const int voiceIndex[4] = {3, 9, 17, 100};
    for (int together : {2, 4})
        for (int mode = 0; mode < CFilter_StateVariable::kNumModes; ++mode)
            for (float saturation : {0.0f, 0.7f})
            {
                SCOPED_TRACE(testing::Message() << together << " voices, mode " << mode << " saturation "
                                                << saturation);
                CFilter_StateVariable single, joined;
                for (CFilter_StateVariable* x : {&single, &joined})
                {
                    x->setSampleRate(kRate);
                    x->setMode(mode);
                    x->setParameter(0, 0.0f); // the voices' own cutoffs and resonances below
                    x->setParameter(1, 0.0f);
                    x->setParameter(2, saturation);
                }
                std::vector<float> one(8 * kN), all;
                for (int c = 0; c < 8; ++c)
                    for (int i = 0; i < kN; ++i)
                        one[size_t(c * kN + i)] = std::sin(0.05f * float(i * (c + 1))) + (i % 37 == 0 ? 0.8f : 0.0f);
                all = one;
                for (int slice = 0, at = 0; at < kN; ++slice)
                {
                    const int n = slice < 3 ? 101 - slice : 44;
                    for (CFilter_StateVariable* x : {&single, &joined})
                        for (int j = 0; j < together; ++j)
                        {
                            const float up = 0.3f + 0.1f * float(j);
                            const float moved = slice >= 2 || (slice == 1 && j == 0) ? 1.0f : 0.0f;
                            const float wobble = slice > 2 && j == 0 ? 0.001f * float(slice % 5) : 0.0f;
                            x->setVoiceParameter(0, voiceIndex[j], j % 2 == 0 ? up + 0.4f * moved + wobble
                                                                              : 0.8f - up * moved);
                            x->setVoiceParameter(1, voiceIndex[j], 0.6f - 0.1f * float(j));
                            x->tick(voiceIndex[j]);
                        }
                    float* singles[4][2];
                    float* joins[4][2];
                    float** joinList[4];
                    for (int j = 0; j < together; ++j)
                    {
                        singles[j][0] = one.data() + 2 * j * kN + at;
                        singles[j][1] = one.data() + (2 * j + 1) * kN + at;
                        single.process(singles[j], n, voiceIndex[j]);
                        joins[j][0] = all.data() + 2 * j * kN + at;
                        joins[j][1] = all.data() + (2 * j + 1) * kN + at;
                        joinList[j] = joins[j];
                    }
                    if (together == 2)
                        joined.processTwo(joins[0], voiceIndex[0], joins[1], voiceIndex[1], n);
                    else
                        joined.processFour(joinList, voiceIndex, n);
                    at += n;
                }
                const bool blockMapped = saturation == 0.0f && mode % 3 != 0;
                if (!blockMapped)
                    EXPECT_EQ(0, std::memcmp(one.data(), all.data(), one.size() * sizeof(float)));
                else
                    for (size_t i = 0; i < one.size(); ++i)
                        ASSERT_NEAR(one[i], all[i], 2e-6f * (1.0f + std::fabs(all[i]))) << "sample " << i;
            }
}

// Voices alone with held coefficients share a few block maps between them; more voices than maps, each with a
// cutoff of its own and some alike, sound as each does in a filter of its own.
TEST_F(StateVariableFilter, VoicesAloneSoundAsInAFilterOfTheirOwn)
{
    constexpr int kVoices = 40, kSlices = 3;
    std::vector<std::vector<float>> together(2 * kVoices), apart;
    for (int c = 0; c < 2 * kVoices; ++c)
        for (int i = 0; i < kTick * kSlices; ++i)
            together[size_t(c)].push_back(std::sin(0.01f * float((c + 3) * i)));
    apart = together;
    const auto prepared = [](CFilter_StateVariable& x) {
        x.setSampleRate(kRate);
        x.setMode(CFilter_StateVariable::LP24);
        x.setParameter(0, 0.0f); // the voices' own cutoffs below
    };
    const auto slice = [](CFilter_StateVariable& x, std::vector<std::vector<float>>& out, int voice, int at) {
        x.setVoiceParameter(0, voice, 0.2f + 0.02f * float(voice % 25));
        x.tick(voice);
        float* pair[2] = {out[size_t(2 * voice)].data() + at, out[size_t(2 * voice + 1)].data() + at};
        x.process(pair, kTick, voice);
    };
    CFilter_StateVariable shared;
    prepared(shared);
    for (int at = 0; at < kTick * kSlices; at += kTick)
        for (int voice = 0; voice < kVoices; ++voice)
            slice(shared, together, voice, at);
    for (int voice = 0; voice < kVoices; ++voice)
    {
        CFilter_StateVariable own;
        prepared(own);
        for (int at = 0; at < kTick * kSlices; at += kTick)
            slice(own, apart, voice, at);
        EXPECT_EQ(together[size_t(2 * voice)], apart[size_t(2 * voice)]) << "voice " << voice;
        EXPECT_EQ(together[size_t(2 * voice + 1)], apart[size_t(2 * voice + 1)]) << "voice " << voice;
    }
}

TEST_F(StateVariableFilter, ModesFollowTheirRecurrence)
{
    // The recurrences in double precision, sample by sample, with the coefficients gliding
    // g += (gt - g) * 0.01 (and q likewise) at 44.1 kHz: the first slice primes them (and holds them there),
    // the second glides.
    using M = CFilter_StateVariable;
    constexpr int kN = 402; // slices of 201: four samples a step and one more
    const float cutoffs[2] = {0.35f, 0.6f}, resonances[2] = {0.7f, 0.2f};
    for (int mode = 0; mode < M::kNumModes; ++mode)
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        CFilter_StateVariable filter;
        filter.setSampleRate(kRate);
        filter.setMode(mode);
        filter.setParameter(0, 0.0f);
        filter.setParameter(1, 0.0f);
        Stereo s(kN);
        for (int i = 0; i < kN; ++i)
        {
            s.left[size_t(i)] = std::sin(0.07f * float(i)) + (i % 53 == 0 ? 0.9f : 0.0f);
            s.right[size_t(i)] = 0.5f * std::cos(0.31f * float(i));
        }
        const Stereo input = s;
        for (int slice = 0; slice < 2; ++slice)
        {
            filter.setVoiceParameter(0, 0, cutoffs[slice]);
            filter.setVoiceParameter(1, 0, resonances[slice]);
            filter.tick(0);
            float* pair[2] = {s.left.data() + slice * kN / 2, s.right.data() + slice * kN / 2};
            filter.process(pair, kN / 2, 0);
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            const std::vector<float>& in = ch == 0 ? input.left : input.right;
            const std::vector<float>& out = ch == 0 ? s.left : s.right;
            double st[6] = {}, g = 0.0, q = 0.0;
            for (int i = 0; i < kN; ++i)
            {
                const int slice = i < kN / 2 ? 0 : 1;
                const double c = cutoffs[slice];
                const double gt = std::min(1.0, c * c) + 1e-12, qt = 1.05 - (0.8 + 0.2 * c) * resonances[slice];
                if (i == 0)
                {
                    g = gt;
                    q = qt;
                }
                const double x = in[size_t(i)];
                if (mode % 3 == 0) // the one-pole modes: one or two lags
                {
                    const double e = x - st[0];
                    st[0] += g * e;
                    const double h = mode == M::NOTCH6 ? x - st[0] - st[1] : e - st[1];
                    if (mode == M::BP6 || mode == M::NOTCH6)
                        st[1] += g * h;
                    const double y = mode == M::LP6 ? st[0] : mode == M::HP6 ? x - st[0]
                                                          : mode == M::BP6 ? 2.0 * st[1]
                                                                           : x - st[1];
                    ASSERT_NEAR(out[size_t(i)], y, 2e-5 * (1.0 + std::fabs(y))) << "channel " << ch << ", sample " << i;
                    g += (gt - g) * 0.01;
                    continue;
                }
                const double b = st[2] - g * st[1];
                st[2] = b;
                st[0] -= g * b;
                st[1] = q * b + x - st[0];
                auto stageB = [&](double u, double d)
                {
                    const double b2 = st[5] - g * st[4];
                    st[5] = b2;
                    st[3] -= g * b2;
                    st[4] = d * b2 + u - st[3];
                    return b2;
                };
                double y;
                switch (mode)
                {
                case M::LP12: y = st[0]; break;
                case M::LP24: stageB(st[0], 1.05); y = st[3]; break;
                case M::HP12: y = st[1]; break;
                case M::HP24: stageB(st[1], 1.0); y = st[4]; break;
                case M::BP12: y = b; break;
                case M::BP24: y = stageB(b, 1.0); break;
                case M::NOTCH12: y = x - b; break;
                default: y = x - stageB(x - b, 1.0); break;
                }
                ASSERT_NEAR(out[size_t(i)], y, 2e-5 * (1.0 + std::fabs(y))) << "channel " << ch << ", sample " << i;
                g += (gt - g) * 0.01;
                q += (qt - q) * 0.01;
            }
        }
    }
}

// A voice alone keeps its state as the block maps carry it between held slices; one that moves between passes
// alone and passes with others (which read the recurrence's layout) sounds as one always alone, through slices of
// several lengths (with and without a rest after the four-sample steps), held, gliding and held again.
TEST_F(StateVariableFilter, VoiceMovingBetweenPassesSoundsAsAlone)
{
    using M = CFilter_StateVariable;
    constexpr int kSlices = 90, kMax = 64;
    const int lengths[6] = {44, 45, 44, 40, kMax, 43};
    const int others[3] = {8, 9, 10};
    for (int mode : {M::LP12, M::LP24, M::BP24, M::NOTCH12})
    {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        CFilter_StateVariable alone, mixed;
        for (CFilter_StateVariable* x : {&alone, &mixed})
        {
            x->setSampleRate(kRate);
            x->setMode(mode);
            x->setParameter(0, 0.0f);
        }
        std::vector<float> expected, got;
        for (int slice = 0; slice < kSlices; ++slice)
        {
            const int n = lengths[slice % 6];
            std::vector<float> in(8 * kMax);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = std::sin(0.37f * float(i + size_t(slice) * 131)) + (i % 29 == 0 ? 0.7f : 0.0f);
            std::vector<float> a = in, b = in;
            const float cutoff = slice < 30 ? 0.4f : 0.55f; // held, then a glide that settles
            for (CFilter_StateVariable* x : {&alone, &mixed})
                for (int voice : {7, 8, 9, 10})
                {
                    x->setVoiceParameter(0, voice, cutoff + 0.01f * float(voice - 7));
                    x->setVoiceParameter(1, voice, 0.5f);
                    x->tick(voice);
                }
            float* pairs[4][2];
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < 2; ++c)
                    pairs[j][c] = b.data() + (2 * j + c) * kMax;
            float* lone[2] = {a.data(), a.data() + kMax};
            alone.process(lone, n, 7);
            if (slice % 3 == 0)
                mixed.process(pairs[0], n, 7);
            else if (slice % 3 == 1)
                mixed.processTwo(pairs[0], 7, pairs[1], others[0], n);
            else
            {
                float** list[4] = {pairs[0], pairs[1], pairs[2], pairs[3]};
                const int voices[4] = {7, others[0], others[1], others[2]};
                mixed.processFour(list, voices, n);
            }
            for (int c = 0; c < 2; ++c)
            {
                expected.insert(expected.end(), a.begin() + c * kMax, a.begin() + c * kMax + n);
                got.insert(got.end(), b.begin() + c * kMax, b.begin() + c * kMax + n);
            }
        }
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(got[i], expected[i], 2e-6f * (1.0f + std::fabs(expected[i]))) << "sample " << i;
    }
}
