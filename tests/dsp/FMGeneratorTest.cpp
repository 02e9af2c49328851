// The FM generator through its real flow: pitch, the Bessel sidebands, every algorithm's operator graph,
// pan, damaged records and the harmonics view.
#include "dsp/generators/FMGenerator.h"
#include "dsp/generators/FMOperatorEngine.h"
#include "support/AudioMeasure.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;
// 64 cycles in 8192 samples: every harmonic falls on a bin.
const float kNote = float(69.0 + 12.0 * std::log2(kRate * 64.0 / 8192.0 / 440.0));

std::unique_ptr<FMGenerator> makeGenerator(const FMPreset& p)
{
    auto g = std::make_unique<FMGenerator>();
    g->setPreset(p);
    return g;
}

void play(FMGenerator& g, TestAudio::GeneratorHarness& h, int n, float note = kNote)
{
    g.noteOn(0);
    h.render(0, n, [&] { g.setNote(0, note); });
}

FMPreset silentOperators(int algorithm)
{
    FMPreset p;
    p.Algorithm = std::int8_t(algorithm);
    for (auto& o : p.op)
    {
        o.Level = 0;
        o.Attack = 0;
        o.Freqratio = 100;
    }
    return p;
}

double energyOffBin(const std::vector<double>& amp, size_t bin)
{
    double e = 0.0;
    for (size_t k = 1; k < amp.size(); ++k)
        if (k + 2 < bin || k > bin + 2) e += amp[k] * amp[k];
    return e;
}
} // namespace

TEST(FMGenerator, DefaultRecordPlaysAtTheNoteWithTheClosedFormSidebands)
{
    // Operator 2 (level 59, so L = 0.1003 and index 10 L) modulates operator 1 at ratio 1:1; the carrier phase is
    // w t + beta (cos w t - 1), so harmonic k mixes J(k - 1) and J(-k - 1) with the phase offset -beta.
    for (int oversampling : {1, 0})
    {
        FMPreset p;
        p.op[1].Freqratio = 100;
        p.Oversampling = std::uint8_t(oversampling);
        auto g = makeGenerator(p);
        TestAudio::GeneratorHarness h(*g);
        play(*g, h, 8192 * 2);
        const auto amp = TestAudio::amplitudeSpectrum(h.left.data() + 8192, 8192);
        const double beta = 10.0 * std::pow(59.0 / 127.0, 3.0);
        for (int k = 1; k <= 5; ++k)
        {
            const double a = std::cyl_bessel_j(double(k - 1), beta);
            const double jNeg = ((k + 1) % 2 ? -1.0 : 1.0) * std::cyl_bessel_j(double(k + 1), beta);
            const auto sum =
                a * std::polar(1.0, -beta + (k - 1) * M_PI / 2) - jNeg * std::polar(1.0, beta + (k + 1) * M_PI / 2);
            EXPECT_NEAR(amp[size_t(64 * k)], std::sqrt(0.5) * std::abs(sum), 0.01)
                << "harmonic " << k << " oversampling " << oversampling;
        }
        EXPECT_TRUE(TestAudio::allFinite(h.left.data(), int(h.left.size())));
    }
}

TEST(FMGenerator, EveryAlgorithmFollowsItsOperatorGraph)
{
    // Only a carrier c and a candidate modulator m are at level: sidebands appear exactly when m modulates c;
    // an operator sounds on its own exactly when it is an output.
    for (int a = 0; a < FMOperatorEngine::kNumAlgorithms; ++a)
        for (int c = 0; c < 4; ++c)
        {
            const bool output = (FMOperatorEngine::routing(a).outputs >> c) & 1;
            {
                FMPreset p = silentOperators(a);
                p.op[c].Level = 127;
                auto g = makeGenerator(p);
                TestAudio::GeneratorHarness h(*g);
                play(*g, h, 8192 * 2);
                const double level = TestAudio::rms(h.left.data() + 8192, 8192);
                if (!output)
                {
                    EXPECT_LT(level, 1e-6) << "algorithm " << a << " op " << c + 1;
                    continue;
                }
                EXPECT_NEAR(level, 0.5, 0.01) << "algorithm " << a << " op " << c + 1;
            }
            for (int m = 0; m < 4; ++m)
            {
                if (m == c) continue;
                FMPreset p = silentOperators(a);
                p.op[c].Level = 127;
                p.op[m].Level = 64;
                p.op[m].Freqratio = 300;
                auto g = makeGenerator(p);
                TestAudio::GeneratorHarness h(*g);
                play(*g, h, 8192 * 2);
                ASSERT_TRUE(TestAudio::allFinite(h.left.data(), int(h.left.size())));
                EXPECT_LT(TestAudio::peak(h.left.data(), int(h.left.size())), 1.5f);
                const bool edge = (FMOperatorEngine::routing(a).modulators[c] >> m) & 1;
                const bool mOutput = (FMOperatorEngine::routing(a).outputs >> m) & 1;
                const auto amp = TestAudio::amplitudeSpectrum(h.left.data() + 8192, 8192);
                // Off the carrier's bin: the modulator's own tone (when it is an output) or the sidebands.
                double off = energyOffBin(amp, 64);
                if (mOutput) off -= amp[192] * amp[192];
                if (edge)
                    EXPECT_GT(off, 1e-3) << "algorithm " << a << ": " << m + 1 << " to " << c + 1;
                else
                    EXPECT_LT(off, 1e-6) << "algorithm " << a << ": " << m + 1 << " to " << c + 1;
            }
        }
}

TEST(FMGenerator, FeedbackFixedFrequencyAndWaveforms)
{
    struct Case
    {
        int algorithm;
        int feedback;
        int ratio;
        int offset;
        int waveform;
        double pitch;
        bool harmonics;
    };
    const double f = kRate * 64.0 / 8192.0;
    const Case cases[] = {
        {0, 64, 100, 0, 0, f, false}, // operator 1 has a modulator: its feedback is unused
        {10, 64, 100, 0, 0, f, true}, // no modulator: feedback adds harmonics
        {5, 64, 100, 0, 0, f, true},  {10, 0, 0, 4410, 0, 441.0, false}, // ratio 0: fixed frequency equal to the offset
        {10, 0, 100, 0, 1, f, true},                                     // saw partials
        {10, 0, 100, 0, 2, f, true},                                     // square partials
    };
    for (const auto& c : cases)
    {
        FMPreset p = silentOperators(c.algorithm);
        p.op[0].Level = 127;
        p.op[0].Feedback = std::int8_t(c.feedback);
        p.op[0].Freqratio = std::int16_t(c.ratio);
        p.op[0].Freqoffset = std::int16_t(c.offset);
        p.op[0].Waveform = std::int8_t(c.waveform);
        auto g = makeGenerator(p);
        TestAudio::GeneratorHarness h(*g);
        play(*g, h, 8192 * 2, c.ratio == 0 ? 30.0f : kNote);
        const float* x = h.left.data() + 8192;
        EXPECT_NEAR(TestAudio::peakFrequency(x, 8192, kRate), c.pitch, 2.0) << c.algorithm << "/" << c.waveform;
        const auto amp = TestAudio::amplitudeSpectrum(x, 8192, true);
        const size_t bin = size_t(std::lround(c.pitch * 8192 / kRate));
        EXPECT_EQ(amp[2 * bin] > 1e-3 * amp[bin] || amp[3 * bin] > 1e-3 * amp[bin], c.harmonics)
            << c.algorithm << "/" << c.waveform;
    }
}

TEST(FMGenerator, PanAndLevelReachTheTwoOutputs)
{
    struct Case
    {
        float pan;
        float left, right;
    };
    const Case cases[] = {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.5f, 0.70711f, 0.70711f}};
    for (const auto& c : cases)
    {
        FMPreset p = silentOperators(10);
        p.op[0].Level = 127;
        auto g = makeGenerator(p);
        g->setParameter(1, c.pan);
        TestAudio::GeneratorHarness h(*g);
        play(*g, h, 8192);
        EXPECT_NEAR(TestAudio::peak(h.left.data() + 4096, 4096), c.left, 0.01f) << c.pan;
        EXPECT_NEAR(TestAudio::peak(h.right.data() + 4096, 4096), c.right, 0.01f) << c.pan;
    }
}

TEST(FMGenerator, DamagedRecordsStayInsideTheirTablesAndBuffers)
{
    FMPreset p;
    p.Oversampling = 255;
    for (auto& o : p.op)
        o.Waveform = 99;
    p.op[1].Waveform = -5;
    // The one-voice render (for a scratch without the lanes' buffers) stays in buffers 0 to 4; the lanes stay
    // in the module's 16 buffers.
    for (const bool alone : {true, false})
    {
        auto g = makeGenerator(p);
        EXPECT_EQ(g->getPreset().Oversampling, 1);
        EXPECT_EQ(g->getPreset().op[0].Waveform, 7);
        EXPECT_EQ(g->getPreset().op[1].Waveform, 0);
        TestAudio::GeneratorHarness h(*g);
        if (alone) g->buffers[2 * FMOperatorEngine::kLanes - 1] = nullptr;
        const size_t used = size_t(alone ? 5 : 16) * 128;
        const float canary = 12345.0f;
        std::fill(h.scratch.begin() + std::ptrdiff_t(used), h.scratch.end(), canary);
        play(*g, h, 4096);
        EXPECT_TRUE(TestAudio::allFinite(h.left.data(), 4096));
        for (size_t i = used; i < h.scratch.size(); ++i)
            ASSERT_EQ(h.scratch[i], canary) << i << (alone ? " alone" : " in lanes");
    }

    FMPreset silent;
    silent.Algorithm = 11;
    auto s = makeGenerator(silent);
    TestAudio::GeneratorHarness hs(*s);
    play(*s, hs, 1024);
    EXPECT_EQ(TestAudio::peak(hs.left.data(), 1024), 0.0f);
}

TEST(FMGenerator, HarmonicsViewSpectra)
{
    FMGenerator g;
    float bars[16];
    g.getWaveformSpectrum(2, bars, 16);
    for (int h = 1; h <= 16; ++h)
        if (h % 2 == 0)
        {
            EXPECT_EQ(bars[h - 1], 0.0f) << h;
        }
    EXPECT_FLOAT_EQ(bars[0], 1.0f);
    EXPECT_NEAR(bars[2], 1.0f / 3.0f, 1e-5f);
    g.getWaveformSpectrum(6, bars, 16);
    for (float b : bars)
        EXPECT_EQ(b, 0.0f);
    // Normalised built-in rows and their codes.
    EXPECT_NEAR(g.amplitudes[1][0], 0.29579f, 1e-5f);
    EXPECT_EQ(g.codes[1][0], 17821);
    EXPECT_EQ(g.codes[2][1], 12293);
    EXPECT_EQ(g.codes[3][1], -9896);
}

TEST(FMGenerator, NoteOffReleasesFromTheLevelReached)
{
    FMPreset p = silentOperators(10);
    p.op[0].Level = 127;
    p.op[0].Attack = 100; // about 1.9 s
    p.op[0].Release = 20;
    auto g = makeGenerator(p);
    TestAudio::GeneratorHarness h(*g);
    g->noteOn(0);
    int calls = 0;
    h.render(0, 44100 / 4,
             [&]
             {
                 g->setNote(0, kNote);
                 if (++calls == 200) g->noteOff(0);
             });
    // Released at sample 8776 after 0.2 s of a 1.95 s attack: from about 0.1 of the peak down to End.
    const float reached = TestAudio::peak(h.left.data() + 8640, 128);
    EXPECT_NEAR(reached, 0.7071f * 0.1f, 0.005f);
    EXPECT_LT(TestAudio::peak(h.left.data() + 8800, 64), reached);
    EXPECT_GT(TestAudio::peak(h.left.data() + 8800, 64), reached * 0.85f);
    EXPECT_LT(TestAudio::peak(h.left.data() + 8776 + 800, 1200), 1e-5f);
}

TEST(FMGenerator, VoicesSideBySideRenderAsOneByOne)
{
    // Every waveform kind, feedback and a release, over uneven slices: the lanes must keep each voice's samples
    // of the one-voice render and its place in the shared noise sequence, with a full group, a partial one and a
    // voice alone, in the eight-lane kernel
    // (where the processor has it) and the four-lane one. Silent operators with and without feedback, an
    // operator silenced in some voices only (a level offset of -1 in the even voices and the last group),
    // envelopes held or run out to the end, and an algorithm out of range take the lanes' shortcuts. Operator 4
    // at a step of half a cycle or more, or at a step too small to add up exactly, takes the step-by-step
    // phase advance, and a silent operator under a sounding one the summed one.
    struct Case
    {
        int algorithm, oversampling;
        bool wide;
        std::int8_t levels[4], feedback, release;
        float levelOffset;         // operator 2's level offset in the silenced voices
        std::int16_t topRatio = -1; // operator 4's ratio x100 where not -1
        float topOffset = 0.0f;     // operator 4's offset modulation (x1000 Hz)
    };
    const bool wideAvailable = FMOperatorEngine::useWideLanes(true);
    for (const Case c : {Case{0, 1, true, {120, 70, 40, 90}, 50, 32, 0.0f},
                         Case{4, 1, true, {120, 70, 40, 90}, 50, 32, 0.0f},
                         Case{10, 0, true, {120, 70, 40, 90}, 50, 32, 0.0f},
                         Case{7, 1, true, {120, 70, 40, 90}, 50, 32, 0.0f},
                         Case{0, 1, false, {120, 70, 40, 90}, 50, 32, 0.0f},
                         Case{10, 0, false, {120, 70, 40, 90}, 50, 32, 0.0f},
                         Case{0, 1, true, {127, 59, 0, 0}, 0, 32, 0.0f},
                         Case{10, 1, true, {100, 0, 0, 80}, 60, 2, 0.0f},
                         Case{3, 1, true, {120, 70, 40, 90}, 50, 32, -1.0f},
                         Case{3, 1, false, {120, 70, 40, 90}, 50, 32, -1.0f},
                         Case{11, 1, true, {120, 70, 40, 90}, 50, 32, 0.0f},
                         Case{0, 1, true, {127, 0, 0, 90}, 0, 32, 0.0f},
                         Case{0, 0, true, {120, 70, 40, 90}, 50, 32, 0.0f, 3200},
                         Case{0, 1, true, {120, 70, 40, 90}, 0, 32, 0.0f, 0, 1e-9f},
                         Case{0, 1, false, {120, 70, 40, 90}, 0, 32, 0.0f, 0, 1e-9f}})
    {
        if (c.wide && !wideAvailable) continue;
        FMOperatorEngine::useWideLanes(c.wide);
        SCOPED_TRACE(testing::Message() << "algorithm " << c.algorithm << ", oversampling " << c.oversampling
                                        << (c.wide ? ", eight lanes" : ", four lanes") << ", levels "
                                        << int(c.levels[0]) << " " << int(c.levels[1]) << " " << int(c.levels[2])
                                        << " " << int(c.levels[3]) << ", offset " << c.levelOffset
                                        << ", operator 4 ratio " << c.topRatio << " offset " << c.topOffset);
        FMPreset p;
        p.Algorithm = std::int8_t(c.algorithm);
        p.Oversampling = std::uint8_t(c.oversampling);
        const std::int8_t waveforms[4] = {0, 2, 6, 0};
        for (int k = 0; k < 4; ++k)
        {
            p.op[k].Waveform = waveforms[k];
            p.op[k].Level = c.levels[k];
            p.op[k].Feedback = c.feedback;
            p.op[k].Release = c.release;
            p.op[k].Freqratio = std::int16_t(100 + 50 * k);
        }
        if (c.topRatio >= 0) p.op[3].Freqratio = c.topRatio;
        constexpr int kVoices = FMOperatorEngine::kLanes + 3;
        NoiseGenerator noiseOne, noiseLanes;
        auto one = makeGenerator(p), lanes = makeGenerator(p);
        one->setNoiseGenerator(&noiseOne);
        lanes->setNoiseGenerator(&noiseLanes);
        TestAudio::GeneratorHarness hOne(*one), hLanes(*lanes);
        // Without the lanes' scratch the voices go through the one-voice render, the reference here.
        one->buffers[2 * FMOperatorEngine::kLanes - 1] = nullptr;
        ASSERT_FALSE(one->rendersInLanes());
        ASSERT_TRUE(lanes->rendersInLanes());
        std::vector<float> outOne[kVoices][2], outLanes[kVoices][2];
        for (int v = 0; v < kVoices; ++v)
        {
            for (auto* g : {one.get(), lanes.get()})
            {
                g->noteOn(v);
                g->setNote(v, 40.0f + 7.0f * float(v));
                if (v % 2 == 0 || v >= FMOperatorEngine::kLanes) g->setVoiceParameter(9 + 9 * 1, v, c.levelOffset);
                g->setVoiceParameter(9 + 9 * 3 + 3, v, c.topOffset);
            }
            for (int ch = 0; ch < 2; ++ch)
            {
                outOne[v][ch].assign(2000, 0.0f);
                outLanes[v][ch].assign(2000, 0.0f);
            }
        }
        double counter = 0.0;
        for (int done = 0, slice = 0; done < 2000; ++slice)
        {
            counter += 44.1;
            const int n = std::min(int(counter), 2000 - done);
            counter -= n;
            if (slice == 20)
            {
                one->noteOff(2);
                lanes->noteOff(2);
            }
            float* pairs[kVoices][2];
            float** list[kVoices];
            int indices[kVoices];
            for (int v = 0; v < kVoices; ++v)
            {
                float* own[2] = {outOne[v][0].data() + done, outOne[v][1].data() + done};
                one->process(own, n, v);
                pairs[v][0] = outLanes[v][0].data() + done;
                pairs[v][1] = outLanes[v][1].data() + done;
                list[v] = pairs[v];
                indices[v] = v;
            }
            // The last voice on its own, as the engine plays a voice that cannot join the others.
            lanes->processVoices(list, indices, kVoices - 1, n);
            lanes->process(list[kVoices - 1], n, kVoices - 1);
            done += n;
        }
        EXPECT_EQ(noiseOne.state, noiseLanes.state);
        // The state left for the next block too, including what a silent operator leaves for its feedback.
        for (int v = 0; v < kVoices; ++v)
            for (int k = 0; k < 4; ++k)
            {
                const FMOperatorVoice &a = one->voices[v].ops[k], &b = lanes->voices[v].ops[k];
                EXPECT_EQ(a.phase, b.phase) << "voice " << v << ", operator " << k;
                EXPECT_EQ(a.envelopePosition, b.envelopePosition) << "voice " << v << ", operator " << k;
                EXPECT_EQ(a.envelopeValue, b.envelopeValue) << "voice " << v << ", operator " << k;
                EXPECT_EQ(a.previousOutput, b.previousOutput) << "voice " << v << ", operator " << k;
            }
        for (int v = 0; v < kVoices; ++v)
            for (int ch = 0; ch < 2; ++ch)
            {
                int differing = 0;
                for (size_t i = 0; i < outOne[v][ch].size(); ++i)
                    differing += outOne[v][ch][i] != outLanes[v][ch][i] ? 1 : 0;
                EXPECT_EQ(differing, 0) << "voice " << v << ", channel " << ch;
                if (c.algorithm < FMOperatorEngine::kNumAlgorithms)
                {
                    EXPECT_GT(TestAudio::rms(outOne[v][ch].data(), int(outOne[v][ch].size())), 1e-3) << "voice " << v;
                }
            }
    }
    FMOperatorEngine::useWideLanes(true);
}
