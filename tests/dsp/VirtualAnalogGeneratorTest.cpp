// The virtual-analog generator measured on its output: shapes and their harmonics, band-limiting, pitch,
// hard and soft sync, unison spread, noises and the polygon.
#include "dsp/generators/Generator_VirtualAnalog.h"
#include "support/AudioMeasure.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kFft = 65536;

// The generator sounds one octave below its note: the note for a cycle frequency f.
float noteFor(double f)
{
    // A cycle frequency of 220 Hz gives log2(1) = 0 and so note 69; 440 Hz gives 69 + 12 = 81, the
    // note the first test uses to hear 440 Hz.
    return float(69.0 + 12.0 * std::log2(2.0 * f / 440.0));
}
// A frequency on an FFT bin near f.
double onBin(double f)
{
    // One bin is 44100 / 65536 = 0.673 Hz wide, so 220 Hz moves to bin 327, about 220.04 Hz.
    // Harmonic k of such a frequency falls exactly on bin 327 * k, which lets the tests read a
    // level from a single bin instead of searching around it.
    return std::round(f * kFft / kRate) * kRate / kFft;
}

struct Va
{
    std::unique_ptr<Generator_VirtualAnalog> g = std::make_unique<Generator_VirtualAnalog>();
    // Binds to the generator above, so g has to stay declared first: members are initialised in
    // declaration order.
    TestAudio::GeneratorHarness h{*g};

    explicit Va(const char* shape) { g->setShape(shape); }

    void play(double f, int n, const std::function<void()>& perTick = {})
    {
        // The start phase is fixed before noteOn so that repeated runs begin at the same point of
        // the cycle.
        g->setStartPhase(0, 0.0f, 0.0f);
        g->noteOn(0);
        const float note = noteFor(f);
        h.render(0, n,
                 [&]
                 {
                     // The note is sent again on each callback, and before perTick, so a perTick
                     // that sets its own note or parameter has the last word.
                     g->setNote(0, note);
                     if (perTick) perTick();
                 });
    }
    // Points at the last kFft samples. The render has to be at least that long, or the pointer
    // lands before the buffer; the callers play kFft + 8192 samples, which leaves the first 8192
    // (about 186 ms) out of the measurement.
    const float* steady() const { return h.left.data() + h.left.size() - kFft; }
};

double harmonicsDb(const std::vector<double>& amp, double f, int k)
{
    // Reads one bin without looking at its neighbours, so f should come from onBin; otherwise part
    // of the harmonic's level lies in the next bins and the result is too low.
    return TestAudio::toDb(amp[size_t(std::lround(k * f * kFft / kRate))]);
}

double aliasingDb(const std::vector<double>& amp, double f)
{
    return TestAudio::aliasingDb(amp, f, kFft, kRate, 6.0, 8);
}
} // namespace

TEST(VirtualAnalogGenerator, ShapeNamesPitchAndLevel)
{
    Generator_VirtualAnalog g;
    g.setShape("basic_saw");
    EXPECT_STREQ(g.getShapeName(), "BASIC_SAW");
    // A name with a path in front doesn't match, and the failed lookup clears the saw chosen
    // before instead of keeping it.
    g.setShape("OSC/BASIC_SAW");
    EXPECT_STREQ(g.getShapeName(), "");

    Va sine("BASIC_SINE");
    sine.g->noteOn(0);
    sine.g->setNote(0, 81.0f);
    // The voice stores the note already lowered by an octave: 81 - 12 = 69.
    EXPECT_NEAR(sine.g->postFilter.voices[0].note, 69.0f, 1e-6f);
    sine.h.render(0, kFft, [&] { sine.g->setNote(0, 81.0f); });
    EXPECT_NEAR(TestAudio::zeroCrossingFrequency(sine.h.left.data(), kFft, kRate), 440.0, 0.05);
    // Default level 0.707 and voice gain 1: amp 1, centre pan 0.7071 on each side.
    EXPECT_NEAR(TestAudio::peak(sine.h.left.data(), kFft), 0.7071f, 0.005f);
    EXPECT_NEAR(TestAudio::peak(sine.h.right.data(), kFft), 0.7071f, 0.005f);
}

TEST(VirtualAnalogGenerator, ShapesHaveTheirHarmonicSeries)
{
    struct Case
    {
        const char* shape;
        bool even;
        // 20 * log10(1/5) is about -14 dB and 20 * log10(1/25) about -28 dB. The sine's -200 is no
        // measured level: being below -100, it selects the branch that only asks for harmonic 5 to
        // be at least 60 dB down.
        double slopeDb;
    };
    // Level of harmonic 5 against harmonic 1 (saw and square fall as 1/k, triangle as 1/k^2).
    const Case cases[] = {{"BASIC_SAW", true, -14.0},
                          {"BASIC_SQR", false, -14.0},
                          {"BASIC_TRI", false, -28.0},
                          {"BASIC_SINE", false, -200.0}};
    const double f = onBin(220.0);
    for (const auto& c : cases)
    {
        Va va(c.shape);
        va.play(f, kFft + 8192);
        const auto amp = TestAudio::amplitudeSpectrum(va.steady(), kFft, true);
        EXPECT_NEAR(TestAudio::peakFrequency(va.steady(), kFft, kRate), f, 0.5) << c.shape;
        const double h1 = harmonicsDb(amp, f, 1);
        if (c.slopeDb > -100.0)
            EXPECT_NEAR(harmonicsDb(amp, f, 5) - h1, c.slopeDb, 1.5) << c.shape;
        else
            EXPECT_LT(harmonicsDb(amp, f, 5) - h1, -60.0) << c.shape;
        // A saw's second harmonic has half the amplitude of the first, hence -6 dB. The other
        // shapes have no even harmonics, so there the bin only has to be 40 dB down.
        if (c.even)
            EXPECT_NEAR(harmonicsDb(amp, f, 2) - h1, -6.0, 1.0) << c.shape;
        else
            EXPECT_LT(harmonicsDb(amp, f, 2) - h1, -40.0) << c.shape;
    }
}

TEST(VirtualAnalogGenerator, HighNotesStayBandLimited)
{
    struct Case
    {
        const char* shape;
        double f;
        double limitDb;
    };
    // The fundamentals are high enough for low harmonics to pass half the sample rate. The fifth
    // harmonic of 5000 Hz would be 25000 Hz and fold back to 19100 Hz, between the true harmonics,
    // where it counts as aliasing; at 9000 Hz the third already does so, folding from 27000 to
    // 17100 Hz.
    const Case cases[] = {{"BASIC_SAW", 5000.0, -60.0},
                          {"BASIC_SQR", 5000.0, -60.0},
                          {"PWM_PULSE", 3000.0, -60.0},
                          {"BASIC_SAW", 9000.0, -60.0},
                          {"BASIC_TRI", 5000.0, -60.0}};
    for (const auto& c : cases)
    {
        Va va(c.shape);
        const double f = onBin(c.f);
        va.play(f, kFft + 8192);
        const auto amp = TestAudio::amplitudeSpectrum(va.steady(), kFft, true);
        const double aliasing = aliasingDb(amp, f);
        EXPECT_LT(aliasing, c.limitDb) << c.shape << " at " << c.f;
        // Keeps the measured level in the test report even when the check passes. The key holds
        // shape and frequency, as in BASIC_SAW_5000, because the saw is measured at two
        // frequencies and one entry would replace the other.
        RecordProperty(std::string(c.shape) + "_" + std::to_string(int(c.f)), std::to_string(aliasing));
        EXPECT_TRUE(TestAudio::allFinite(va.steady(), kFft));
    }
}

TEST(VirtualAnalogGenerator, HardAndSoftSync)
{
    const double f = onBin(220.0);
    struct Case
    {
        const char* shape;
        float semitones;
        int mode;
        // Zero means that the strongest partial isn't checked, only that the energy lies on the
        // master's harmonics.
        double expectPeak;
        bool masterPeriodic;
    };
    const Case cases[] = {
        {"BASIC_SAW", 12.0f, 0, 2.0 * f, true}, // integer ratio: in step, no reset
        {"BASIC_SAW", 7.0f, 0, 0.0, true},      // reset at every master cycle
        {"BASIC_SAW", 7.0f, 1, 0.0, true},      // soft: windowed to zero at the master wrap
        {"MORPH_TRISAW", 7.0f, 0, f, true},     // not hard-syncable: plays unsynced
    };
    for (const auto& c : cases)
    {
        Va va(c.shape);
        // Parameter 16 takes cents, so 7 semitones are sent as 700. Parameter 17 takes the mode as
        // a step of 1/127, so mode 1 is sent as 1/127 and not as 1.
        va.g->setParameter(16, c.semitones * 100.0f);
        va.g->setParameter(17, float(c.mode) / 127.0f);
        // The note sets the master cycle. With 7 semitones the synced oscillator runs about 1.498
        // times faster, so without the reset its partials would lie near 1.498 * f and its
        // multiples and fail the harmonic share below.
        va.play(f, kFft + 8192);
        const auto amp = TestAudio::amplitudeSpectrum(va.steady(), kFft, true);
        if (c.expectPeak > 0.0)
        {
            EXPECT_NEAR(TestAudio::peakFrequency(va.steady(), kFft, kRate), c.expectPeak, 1.0) << c.shape;
        }
        // All energy on master harmonics.
        EXPECT_GT(TestAudio::harmonicShare(amp, f, kFft, kRate, 3.0), 0.999)
            << c.shape << " " << c.semitones << " mode " << c.mode;
    }
    // Soft sync: silent at each master wrap.
    Va soft("BASIC_SAW");
    soft.g->setParameter(16, 700.0f);
    soft.g->setParameter(17, 1.0f / 127.0f);
    // The master cycle is exactly 400 samples, so its wraps fall on sample indices 400 * c. Cycles
    // 10 to 19 are checked, after the first ten have passed.
    soft.play(kRate / 400.0, 400 * 20);
    for (int c = 10; c < 20; ++c)
        EXPECT_NEAR(soft.h.left[size_t(c * 400)], 0.0f, 0.06f) << c;
}

TEST(VirtualAnalogGenerator, UnisonCopiesSpreadInPitchAndPan)
{
    const double f = onBin(440.0);
    Va va("BASIC_SINE");
    va.g->setParameter(3, 1.0f);
    va.g->setParameter(5, 0.0f); // two copies
    va.g->setParameter(6, 0.5f); // detune: factors 1 +- 0.025
    va.g->setParameter(7, 1.0f); // spread: copy 0 hard right, copy 1 hard left
    va.play(f, kFft + 8192);
    const float* left = va.h.left.data() + 8192;
    const float* right = va.h.right.data() + 8192;
    // A sine has one partial per copy, so each side shows a single peak: about 451 Hz on the right
    // and 429 Hz on the left.
    EXPECT_NEAR(TestAudio::peakFrequency(right, kFft, kRate), f * 1.025, 1.0);
    EXPECT_NEAR(TestAudio::peakFrequency(left, kFft, kRate), f * 0.975, 1.0);

    // Five copies at detune 1: partials at 0.9, 0.95, 1, 1.05, 1.1 times the pitch.
    Va five("BASIC_SINE");
    five.g->setParameter(3, 1.0f);
    five.g->setParameter(5, 1.0f);
    five.g->setParameter(6, 1.0f);
    // Without spread the copies share the centre, so the left channel alone holds all five
    // partials.
    five.g->setParameter(7, 0.0f);
    five.play(f, kFft + 8192);
    const auto amp = TestAudio::amplitudeSpectrum(five.h.left.data() + 8192, kFft, true);
    // The detuned partials needn't fall on a bin (0.9 * 654 = 588.6 is read at 589), which is why
    // the limit of 0.1 is loose.
    for (double factor : {0.9, 0.95, 1.0, 1.05, 1.1})
        EXPECT_GT(amp[size_t(std::lround(f * factor * kFft / kRate))], 0.1) << factor;
}

TEST(VirtualAnalogGenerator, NoisesAndPolygon)
{
    Va white("NOISE_WHITE");
    white.play(440.0, 44100);
    // Noise spread evenly over -1..1 has an RMS of 1 / sqrt(3); the centre pan of 0.7071 brings it
    // to about 0.408.
    EXPECT_NEAR(TestAudio::rms(white.h.left.data(), 44100), 0.7071 / std::sqrt(3.0), 0.02);

    Va held("NOISE_BLUE");
    held.play(kRate / 3200.0, 8000); // 32 steps a cycle: a new value every 100 samples
    int changes = 0;
    for (size_t i = 1; i < 8000; ++i)
        changes += held.h.left[i] != held.h.left[i - 1];
    EXPECT_NEAR(changes, 80, 2);

    Va poly("POLYGONAL");
    poly.g->setParameter(2, 0.3f);
    poly.g->setParameter(9, 0.5f);
    poly.g->setParameter(10, 0.5f);
    poly.play(220.0, 16384);
    EXPECT_TRUE(TestAudio::allFinite(poly.h.left.data(), 16384));
    EXPECT_LT(TestAudio::peak(poly.h.left.data(), 16384), 2.0f);
    EXPECT_GT(TestAudio::rms(poly.h.left.data(), 16384), 0.1);
    double difference = 0.0;
    for (size_t i = 0; i < 16384; ++i)
        difference += std::fabs(poly.h.left[i] - poly.h.right[i]);
    // Spread over 16384 samples, 100 is a mean difference of only about 0.006, enough to tell the
    // two channels from a mono signal.
    EXPECT_GT(difference, 100.0); // the right channel runs at the phase offset 0.75

    Va none("nothing");
    // An unknown shape must leave the buffer at exactly zero, so the comparison has no tolerance.
    none.play(440.0, 1024);
    EXPECT_EQ(TestAudio::peak(none.h.left.data(), 1024), 0.0f);
}

// Voices rendered side by side add into their pairs exactly what each voice's own process call adds: segment
// shapes with unison, hard and soft sync, drive and per-voice modulation, one to six voices at a time.
TEST(VirtualAnalogGenerator, VoicesSideBySideMatchOneByOne)
{
    struct Case
    {
        const char* shape;
        bool unison;
        float syncCents;
        int syncMode;
        float drive;
    };
    const Case cases[] = {{"BASIC_SAW", false, 0.0f, 0, 0.0f},   {"BASIC_SQR", true, 0.0f, 0, 0.3f},
                          {"PWM_PULSE", false, 700.0f, 0, 0.0f}, {"BASIC_SAW", true, 1900.0f, 1, 0.0f},
                          {"MORPH_TRISAW", false, 0.0f, 0, 0.6f}, {"BASIC_TRI", true, 500.0f, 0, 0.0f}};
    // The indices have gaps and include both 0 and 127, so a renderer that mixed up a voice's
    // place in the list with its index would give different samples. Each count uses the first
    // entries.
    const int voiceIndex[6] = {0, 5, 6, 40, 77, 127};
    for (const Case& c : cases)
        for (int count = 1; count <= 6; ++count)
        {
            SCOPED_TRACE(testing::Message() << c.shape << " with " << count << " voices");
            Generator_VirtualAnalog one, side;
            TestAudio::GeneratorHarness h1{one}, h2{side};
            for (Generator_VirtualAnalog* g : {&one, &side})
            {
                g->setShape(c.shape);
                g->setParameter(3, c.unison ? 1.0f : 0.0f);
                g->setParameter(5, 1.0f); // five copies when unison is on
                g->setParameter(6, 0.4f);
                g->setParameter(16, c.syncCents);
                g->setParameter(17, float(c.syncMode) / 127.0f);
                g->setParameter(8, c.drive);
                for (int j = 0; j < count; ++j)
                {
                    g->setStartPhase(voiceIndex[j], 0.1f * float(j), 0.0f);
                    g->noteOn(voiceIndex[j]);
                }
            }
            // The buffers hold twelve planes of kN samples, two channels for up to six voices.
            constexpr int kN = 45 * 30;
            std::vector<float> a(size_t(12 * kN)), b(size_t(12 * kN));
            for (int done = 0, tick = 0; done < kN; ++tick)
            {
                // Block lengths alternate between 44 and 45, so the lane code meets lengths that
                // don't divide evenly. Fifteen pairs give 1335 of the 1350 samples, and the last
                // block is cut to 15.
                const int n = std::min(44 + tick % 2, kN - done);
                float* pairsOne[6][2];
                float* pairsSide[6][2];
                float** list[6];
                // Both generators get the same values before either renders the block; a
                // difference in the output can then only come from the way of rendering.
                for (int j = 0; j < count; ++j)
                    for (Generator_VirtualAnalog* g : {&one, &side})
                    {
                        const int v = voiceIndex[j];
                        g->setNote(v, 30.0f + 9.0f * float(j) + 0.01f * float(tick));
                        g->setVoiceParameter(0, v, 0.5f + 0.05f * float(j));
                        g->setVoiceParameter(4, v, 0.3f * std::sin(0.1f * float(tick + j))); // pulse width
                        g->setVoiceParameter(12, v, 0.01f * float(tick % 7));                  // sync
                    }
                for (int j = 0; j < count; ++j)
                {
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        // Voice j, channel ch owns plane 2 * j + ch: voice 1 right is plane 3 and
                        // starts at sample 3 * 1350 = 4050.
                        pairsOne[j][ch] = a.data() + (2 * j + ch) * kN + done;
                        pairsSide[j][ch] = b.data() + (2 * j + ch) * kN + done;
                    }
                    one.process(pairsOne[j], n, voiceIndex[j]);
                    list[j] = pairsSide[j];
                }
                side.processVoices(list, voiceIndex, count, n);
                done += n;
            }
            // Equal buffers say something about lane rendering only if the lanes were really in
            // use for this shape.
            ASSERT_TRUE(side.rendersInLanes());
            // Compares whole buffers bit for bit, including the planes of voices that weren't
            // played, so a write into a wrong plane shows up too. The peak check after it rules
            // out two silent results being equal.
            EXPECT_EQ(a, b);
            EXPECT_GT(TestAudio::peak(a.data(), kN), 0.01f);
        }
}
