// The time-stretcher layer and the time-stretching generator: stretching keeps the pitch while the length
// changes, shifting keeps the length, the octave fold, the eight engines and damaged tempos.
#include "dsp/generators/TimestretchingGenerator.h"
#include "foundation/platform/TimeStretcher.h"
#include "support/AudioMeasure.h"
#include "support/GeneratorHarness.h"
#include "support/StereoTestZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;

// g has to be declared before h, because members are initialised in declaration order and the
// harness is built on the generator.
struct Stretch
{
    TimestretchingGenerator g;
    TestAudio::GeneratorHarness h{g};
    Stretch(int mode = 2) { g.setStretchMode(mode); }

    // Plays until the voice ends (or n samples); returns the samples rendered while it sounded.
    int play(const SampleZone& zone, float note, double ratio, int n)
    {
        g.noteOn(0);
        g.startVoice(&zone, 0, 0.0f, 0.0f);
        int sounding = 0;
        // Ratio, note and pan are set again in the callback, as the render goes along, and not
        // once before it.
        h.render(0, n,
                 [&]
                 {
                     g.setPlaybackRatio(0, ratio);
                     g.setNote(0, note);
                     g.setVoiceParameter(2, 0, 0.0f); // the engine's pan offset: centre
                     if (g.isVoiceActive(0)) sounding += 44;
                 });
        return sounding;
    }
};

// Last sample above a small level.
int audibleLength(const std::vector<float>& x)
{
    // Searching from the end keeps zero crossings and quiet spots inside the sound from cutting
    // the length short. An empty or silent buffer gives 0.
    for (int i = int(x.size()) - 1; i >= 0; --i)
        if (std::fabs(x[size_t(i)]) > 1e-3f) return i + 1;
    return 0;
}
} // namespace

TEST(TimeStretcher, UnityPassesTheSignalThroughAfterItsLatency)
{
    auto s = TimeStretcher::create(45, 1, 1, 44100.0f, 0.1f);
    ASSERT_TRUE(s);
    s->initialise(0);
    EXPECT_FALSE(TimeStretcher::create(0, 1, 1, 44100.0f, 0.1f));
    float p = 1.0f;
    s->setStretchPitch(p, true, 1.0f);
    std::vector<float> in(size_t(s->getMaxInputFramesPerCall())), out;
    // The sine's time runs on across calls, so the input stays continuous however many frames each
    // call asks for.
    double t = 0.0;
    for (int call = 0; call < 400; ++call)
    {
        // The demand can differ from call to call, so it is read before each process call and must
        // fit the buffer sized from the maximum.
        const int m = s->getInputFramesNeeded();
        ASSERT_LE(m, s->getMaxInputFramesPerCall());
        for (int i = 0; i < m; ++i, t += 1.0)
            in[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * 441.0 * t / kRate));
        float block[45];
        const float* ins[1] = {in.data()};
        float* outs[1] = {block};
        s->process(ins, m, outs);
        out.insert(out.end(), block, block + 45);
    }
    // 400 calls of 45 frames give 18000 samples. Skipping 4096 leaves the latency out, and the
    // 8192 measured after it still fit.
    const float* steady = out.data() + 4096;
    EXPECT_NEAR(TestAudio::peak(steady, 8192), 0.5f, 0.01f);
    EXPECT_NEAR(TestAudio::peakFrequency(steady, 8192, kRate), 441.0, 1.0);
    // Out-of-range requests are held to what the buffers carry.
    float wild = 1000.0f;
    s->setStretchPitch(wild, true, std::numeric_limits<float>::infinity());
    // The pitch goes in by reference and comes back limited, so wild itself shows the value in
    // use.
    EXPECT_LE(wild, TimeStretcher::kMaxPitch);
    EXPECT_LE(s->getInputFramesNeeded(), s->getMaxInputFramesPerCall());
}

TEST(TimestretchingGenerator, StretchKeepsPitchAndShiftKeepsLength)
{
    // One second of a 441 Hz sine at the root key 60.
    TestAudio::StereoTestZone z(44100, TestAudio::sineFrames(100.0));
    struct Case
    {
        float note;
        double ratio;
        double pitch;
        double seconds;
    };
    // Note and ratio act apart. Note 67 at ratio 1.5 is seven semitones above the root, 441 *
    // 2^(7/12) = 660.8 Hz, and lasts 1.5 seconds; without stretching, that pitch would come with a
    // shorter sound.
    const Case cases[] = {{60, 1.0, 441.0, 1.0},
                          {60, 2.0, 441.0, 2.0},
                          {60, 0.5, 441.0, 0.5},
                          {72, 1.0, 882.0, 1.0},
                          {55, 1.0, 441.0 * std::pow(2.0, -5.0 / 12.0), 1.0},
                          {67, 1.5, 441.0 * std::pow(2.0, 7.0 / 12.0), 1.5}};
    for (int mode : {0, 1, 2})
        for (const auto& c : cases)
        {
            Stretch s(mode);
            // Three seconds outlast the longest case of two, so the voice must have ended by
            // itself when it is checked.
            s.play(z.zone, c.note, c.ratio, int(kRate * 3.0));
            EXPECT_FALSE(s.g.isVoiceActive(0));
            const int length = audibleLength(s.h.left);
            EXPECT_NEAR(length / kRate, c.seconds, 0.03) << "mode " << mode << " note " << c.note << " x" << c.ratio;
            // The window sits around the middle of the sound, away from its start and end. The
            // shortest case is about 22050 samples long, so the window starts near 6929 and stays
            // inside.
            const float* middle = s.h.left.data() + length / 2 - 4096;
            EXPECT_NEAR(TestAudio::peakFrequency(middle, 8192, kRate), c.pitch, c.pitch * 0.005)
                << "mode " << mode << " note " << c.note << " x" << c.ratio;
            // The expected peak is about 0.69, and the tolerance accepts roughly 0.54 to 0.84.
            EXPECT_NEAR(TestAudio::peak(middle, 8192), 2.0f * 0.70711f * 16000.0f / 32768.0f, 0.15f);
        }
}

TEST(TimestretchingGenerator, OctaveFoldPlaysWithinHalfAnOctave)
{
    TestAudio::StereoTestZone z(44100, TestAudio::sineFrames(100.0), false, true, 0, 44100);
    struct Case
    {
        float note;
        double cents;
    };
    // Whole octaves are taken off until the shift lies within 600 cents, both ends included. Note
    // 67 is 700 cents up and becomes -500, note 79 is 1900 up and loses two octaves to reach -500,
    // while 66 and 54 stay at 600 and -600.
    const Case cases[] = {{67, -500}, {66, 600}, {54, -600}, {79, -500}};
    for (const auto& c : cases)
    {
        Stretch s;
        s.g.octaveFold = true;
        // The first 16384 samples let the stretcher settle; the last 8192 are measured.
        s.play(z.zone, c.note, 1.0, 16384 + 8192);
        EXPECT_TRUE(s.g.isVoiceActive(0));
        EXPECT_NEAR(TestAudio::peakFrequency(s.h.left.data() + 16384, 8192, kRate),
                    441.0 * std::pow(2.0, c.cents / 1200.0), 3.0)
            << c.note;
    }
}

TEST(TimestretchingGenerator, EightEnginesDamagedTemposAndStarts)
{
    TestAudio::StereoTestZone z(8000, TestAudio::sineFrames(100.0), true, true, 1000, 8000);
    Stretch s;
    ASSERT_EQ(s.g.engines.size(), 8u);
    // Nine voices start on eight engines, so voice 8 finds none left.
    for (int v = 0; v < 9; ++v)
    {
        s.g.noteOn(v);
        s.g.startVoice(&z.zone, v, 0.0f, 0.0f);
    }
    EXPECT_EQ(s.g.getPlayPositions(8)[0], 0);
    // Voice 3 gives its engine back, yet voice 8 stays silent: a freed engine is not handed to a
    // voice that started without one.
    s.g.releaseVoice(3);
    s.h.render(8, 2000, [&] { s.g.setNote(8, 60.0f); });
    EXPECT_EQ(TestAudio::peak(s.h.left.data(), 2000), 0.0f); // the ninth voice never got an engine
    // A voice started again without being released keeps one engine, not two.
    for (int again = 0; again < 3; ++again)
        s.g.startVoice(&z.zone, 0, 0.0f, 0.0f);
    int held = 0;
    for (const auto& e : s.g.engines)
        held += e.inUse ? 1 : 0;
    // Eight engines were taken and voice 3 returned one. Had the three restarts of voice 0 each
    // taken another, the count would be higher.
    EXPECT_EQ(held, 7) << "voices 0-2 and 4-7";

    for (double tempoRatio : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        for (float start : {-2.5f, 0.3f, 7.0f})
        {
            Stretch t;
            t.g.noteOn(0);
            t.g.startVoice(&z.zone, 0, start, 0.0f);
            EXPECT_GE(t.g.voices[0].readPosition, 0);
            EXPECT_LT(t.g.voices[0].readPosition, z.zone.length);
            t.h.render(0, 4096,
                       [&]
                       {
                           t.g.setPlaybackRatio(0, tempoRatio);
                           t.g.setNote(0, 60.0f);
                           t.g.setVoiceParameter(2, 0, 0.0f);
                       });
            // Zero, negative, infinite and NaN ratios all end up as a stretch of 1, so the voice
            // plays on at its own length.
            EXPECT_EQ(t.g.voices[0].stretch, 1.0f);
            EXPECT_TRUE(TestAudio::allFinite(t.h.left.data(), 4096));
            // The level is taken from the second half, after the stretcher's latency, to show that
            // the voice really sounds and is not merely finite.
            EXPECT_GT(TestAudio::rms(t.h.left.data() + 2048, 2048), 0.1);
        }

    TimestretchingGenerator none;
    TestAudio::GeneratorHarness h(none);
    none.noteOn(0);
    none.startVoice(&z.zone, 0, 0.0f, 0.0f);
    h.render(0, 256);
    EXPECT_EQ(TestAudio::peak(h.left.data(), 256), 0.0f); // no stretch mode set: no engines
}
