// The wavetable generator through its real flow: pitch and level, position glide and scan, warps, unison,
// DC blocking and the guards on damaged input.
#include "dsp/generators/WavetableGenerator.h"
#include "support/AudioMeasure.h"
#include "support/GeneratorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace Tarq;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kFft = 32768;

// Lays the frames one after another and calls f with the frame number and a position in the cycle
// from 0 to just below 1. Sample 512 of frame 1 is stored at index 2560 with x = 0.25. The end
// point isn't repeated, so each frame loops without a doubled sample.
std::vector<float> frames(int count, const std::function<float(int, float)>& f, int size = 2048)
{
    std::vector<float> data(static_cast<size_t>(size * count));
    for (int fr = 0; fr < count; ++fr)
        for (int i = 0; i < size; ++i)
            data[size_t(fr * size + i)] = f(fr, float(i) / size);
    return data;
}

// Frame k holds harmonic k + 1 only.
float harmonicFrame(int frame, float x)
{
    return std::sin(2.0f * float(M_PI) * float(frame + 1) * x);
}

struct Wt
{
    std::unique_ptr<WavetableGenerator> g = std::make_unique<WavetableGenerator>();
    TestAudio::GeneratorHarness h{*g};
    float position = 0.0f;

    explicit Wt(int count, const std::function<float(int, float)>& f = harmonicFrame)
    {
        const auto data = frames(count, f);
        EXPECT_TRUE(g->loadWavetable(data.data(), 2048, count));
        g->setParameter(5, 0.0f); // the stored sync default is full sync; the engine sends the oscillator's value
    }

    void play(float note, int n, const std::function<void()>& perTick = {})
    {
        g->noteOn(0);
        // Follows noteOn and sets fixed phases, so two generators that play the same note can be
        // compared sample by sample.
        g->setUnisonPhases(0, 0.0f, 0.0f);
        h.render(0, n,
                 [&]
                 {
                     g->setNote(0, note);
                     // The position goes out before perTick runs. A perTick that changes the
                     // member position is therefore heard one callback later, while one that calls
                     // setVoiceParameter itself still takes effect in the tick below.
                     g->setVoiceParameter(4, 0, position);
                     if (perTick) perTick();
                     g->tick(0);
                 });
    }
};

double harmonicShare(const float* x, double f)
{
    return TestAudio::harmonicShare(TestAudio::amplitudeSpectrum(x, kFft, true), f, kFft, kRate, 4.0, 8);
}
} // namespace

TEST(WavetableGenerator, PlaysTheNoteAtItsLevel)
{
    Wt wt(1);
    wt.play(69.0f, kFft + 4096);
    // Leaves out the first 4096 samples, about 93 ms, so the start of the note doesn't disturb the
    // measurement.
    const float* x = wt.h.left.data() + 4096;
    EXPECT_NEAR(TestAudio::zeroCrossingFrequency(x, kFft, kRate), 440.0, 0.05);
    EXPECT_NEAR(TestAudio::peak(x, kFft), 0.70711f, 0.005f);
    EXPECT_EQ(wt.g->getWavetableMemorySize(), 337324u);
}

TEST(WavetableGenerator, LevelChangesGlideToTheirNewLevel)
{
    // The level moves 0.0075 of the way a sample: from 1 to 0.5, or to 0, where the voice falls silent.
    struct Case
    {
        float level;
        double expectedPeak;
    };
    const Case cases[] = {{0.5f, 0.5 * 0.70711}, {0.0f, 0.0}};
    for (const auto& c : cases)
    {
        Wt wt(1);
        int ticks = 0;
        wt.play(69.0f, 44100,
                [&]
                {
                    if (++ticks >= 500) wt.g->setVoiceParameter(0, 0, c.level);
                });
        // 44 samples into the change the level has moved about a quarter of the way.
        const float before = TestAudio::peak(wt.h.left.data() + 21000, 500);
        const float early = TestAudio::peak(wt.h.left.data() + 22050, 44);
        // The two limits together show a glide: a level that hadn't moved would fail the first
        // check, and one that had jumped to 0 would fail the second.
        EXPECT_LT(early, before) << c.level;
        EXPECT_GT(early, 0.5f * before) << c.level;
        // This window starts about 12000 samples after the change. What remains of the glide,
        // 0.9925 to that power, is practically nothing, so the peak must match the new level.
        EXPECT_NEAR(TestAudio::peak(wt.h.left.data() + 34100, 10000), c.expectedPeak, 0.01) << c.level;
    }
    // A voice at level 0 stays silent while another renders through the same scratch buffers.
    Wt wt(1);
    for (int v : {0, 1})
    {
        wt.g->noteOn(v);
        wt.g->setUnisonPhases(v, 0.0f, 0.0f);
        wt.g->setNote(v, 69.0f);
        wt.g->tick(v);
    }
    // Set before the first process call, and the voice must then be exactly silent: it may not
    // fade down from its earlier level.
    wt.g->setVoiceParameter(0, 1, 0.0f);
    std::vector<float> loud(2 * 44), silent(2 * 44);
    float* loudPair[2] = {loud.data(), loud.data() + 44};
    float* silentPair[2] = {silent.data(), silent.data() + 44};
    for (int slice = 0; slice < 50; ++slice)
    {
        // The loud voice goes first in each slice, so anything it left in the shared scratch
        // buffers would turn up in the silent pair.
        wt.g->process(loudPair, 44, 0);
        wt.g->process(silentPair, 44, 1);
    }
    EXPECT_GT(TestAudio::peak(loud.data(), 88), 0.1f);
    EXPECT_EQ(TestAudio::peak(silent.data(), 88), 0.0f);
}

TEST(WavetableGenerator, PositionSelectsGlidesAndScans)
{
    // Three frames: harmonics 1, 2 and 3.
    const double f = 440.0;
    struct Case
    {
        float position;
        double expected;
    };
    // With three frames the positions 0, 0.5 and 1 fall exactly on frames 0, 1 and 2, so a single
    // harmonic is heard and not a blend.
    const Case cases[] = {{0.0f, f}, {0.5f, 2 * f}, {1.0f, 3 * f}};
    for (const auto& c : cases)
    {
        Wt wt(3);
        wt.position = c.position;
        wt.play(69.0f, kFft + 4096);
        EXPECT_NEAR(TestAudio::peakFrequency(wt.h.left.data() + 4096, kFft, kRate), c.expected, 2.0) << c.position;
    }
    // A jump of the position glides to the new frame within about 4 ms.
    Wt jump(3);
    jump.play(69.0f, 44100,
              [&, calls = 0]() mutable
              {
                  if (++calls == 500) jump.position = 1.0f;
              });
    EXPECT_TRUE(jump.g->voices[0].positionMoved);
    // Starts 50 ms after the jump, well past the glide. The short transform of 8192 samples has
    // bins of 5.4 Hz, hence the wider tolerance of 6.
    const float* after = jump.h.left.data() + 22050 + 441 * 5;
    EXPECT_NEAR(TestAudio::peakFrequency(after, 8192, kRate), 3 * f, 6.0);
    // Scan speed 1: the scan phase moves 2e-5 a call, the position follows the triangle.
    Wt scan(3);
    scan.g->setParameter(17, 1.0f);
    scan.play(69.0f, 441000);
    // Ten seconds make 10000 calls, and 10000 * 2e-5 = 0.2. On its rising half the triangle is
    // twice the phase, which gives the position 0.4.
    EXPECT_NEAR(scan.g->voices[0].scanPhase, 0.2f, 0.001f);
    EXPECT_NEAR(scan.g->getDisplayPosition(0), 0.4f, 0.002f);
    // The position a copy really plays glides behind the scan, so it gets a wider tolerance than
    // the displayed one.
    EXPECT_NEAR(scan.g->voices[0].unison[0].position, 0.4f, 0.01f);
}

TEST(WavetableGenerator, WarpsKeepThePitch)
{
    struct Case
    {
        int parameter;
        float value;
    };
    const Case cases[] = {{2, 0.1f}, {2, 0.9f}, {3, -0.5f}, {3, 0.7f}, {4, 0.6f}, {5, 0.5f}, {6, 0.4f}, {6, 1.0f}};
    const auto saw = [](int, float x) { return 1.0f - 2.0f * x; };
    // Note 57 lies twelve semitones below 69, so the fundamental is 220 Hz.
    const double f = 440.0 * std::pow(2.0, -12.0 / 12.0);
    for (const auto& c : cases)
    {
        Wt plain(1, saw), warped(1, saw);
        warped.g->setParameter(c.parameter, c.value);
        plain.play(57.0f, kFft + 4096);
        warped.play(57.0f, kFft + 4096);
        const float* x = warped.h.left.data() + 4096;
        ASSERT_TRUE(TestAudio::allFinite(x, kFft));
        // Remix and mirror corners are not band-limited by the copy choice: a little aliasing remains.
        EXPECT_GT(harmonicShare(x, f), 0.98) << c.parameter << "=" << c.value;
        double difference = 0.0;
        // A warp that did nothing would pass the pitch check as well. The mean difference from the
        // plain saw shows that the parameter changed the waveform; it is meaningful because both
        // start at phase 0.
        for (int i = 0; i < 4096; ++i)
            difference += std::fabs(x[i] - plain.h.left[size_t(4096 + i)]);
        EXPECT_GT(difference / 4096.0, 0.01) << c.parameter << "=" << c.value;
    }
}

TEST(WavetableGenerator, UnisonDetunesInSemitonesAndSpreadsThePan)
{
    Wt wt(1);
    wt.g->setParameter(7, 1.0f);
    wt.g->setParameter(9, 0.0f);  // two copies
    wt.g->setParameter(10, 0.1f); // note x (1 +- 0.005)
    wt.g->setParameter(11, 0.5f); // pans 1 and 0
    wt.play(69.0f, kFft + 4096);
    // Detune multiplies the note number, not the frequency: 69 * 0.005 is 0.345 semitones, giving
    // about 448.9 and 431.3 Hz. The same setting therefore spreads high notes by more semitones
    // than low ones.
    const double up = 440.0 * std::pow(2.0, 69.0 * 0.005 / 12.0), down = 440.0 * std::pow(2.0, -69.0 * 0.005 / 12.0);
    EXPECT_NEAR(TestAudio::peakFrequency(wt.h.right.data() + 4096, kFft, kRate), up, 1.0);
    EXPECT_NEAR(TestAudio::peakFrequency(wt.h.left.data() + 4096, kFft, kRate), down, 1.0);

    // Random phases with a wide spread stay inside the cycle.
    Wt random(1);
    random.g->setParameter(7, 1.0f);
    random.g->setParameter(8, 1.0f);
    random.g->setParameter(9, 1.0f);
    random.g->noteOn(0);
    // A start of 0.9 with the full random range would run past 1 for many copies unless the phase
    // is wrapped, which the loop below checks for each unison slot.
    random.g->setUnisonPhases(0, 0.9f, 1.0f);
    for (const auto& u : random.g->voices[0].unison)
    {
        EXPECT_GE(u.phase, 0.0f);
        EXPECT_LT(u.phase, 1.0f);
    }
    random.h.render(0, 4410,
                    [&]
                    {
                        random.g->setNote(0, 60.0f);
                        random.g->tick(0);
                    });
    EXPECT_TRUE(TestAudio::allFinite(random.h.left.data(), 4410));
}

TEST(WavetableGenerator, DcBlockerAndMissingOrDamagedTables)
{
    // Swings between 0 and 1, so the frame has a mean of 0.5 that the DC blocker has to remove.
    const auto offset = [](int, float x) { return 0.5f + 0.5f * std::sin(2.0f * float(M_PI) * x); };
    for (bool blocker : {true, false})
    {
        Wt wt(1, offset);
        if (!blocker) wt.g->disableDcBlocker();
        wt.play(60.0f, 44100);
        double mean = 0.0;
        // The mean is taken over the second half only, after the blocker has settled. Without it
        // the offset stays, scaled by the centre pan: 0.5 * 0.70711 = 0.354.
        for (size_t i = 22050; i < 44100; ++i)
            mean += wt.h.left[i];
        mean /= 22050.0;
        if (blocker)
            EXPECT_NEAR(mean, 0.0, 0.01);
        else
            EXPECT_NEAR(mean, 0.5 * 0.70711, 0.01);
    }
    WavetableGenerator empty;
    empty.setParameter(0, 0.25f);
    EXPECT_EQ(empty.params[0], 1.0f);
    TestAudio::GeneratorHarness h(empty);
    empty.noteOn(0);
    // With no table loaded, tick and rendering must still be possible and must leave the output at
    // zero.
    h.render(0, 256, [&] { empty.tick(0); });
    EXPECT_EQ(TestAudio::peak(h.left.data(), 256), 0.0f);

    Wt wt(1);
    const auto before = wt.g->getWavetable();
    const float one[3] = {1, 2, 3};
    // Frames of one sample are refused, and the refusal must come before the loaded table is given
    // up: the next check compares the handle with the one saved above.
    EXPECT_FALSE(wt.g->loadWavetable(one, 1, 3));
    EXPECT_EQ(wt.g->getWavetable(), before);
    wt.g->release();
    EXPECT_FALSE(wt.g->getWavetable());
}

TEST(WavetableGenerator, VoicesSideBySideSoundAsOneByOne)
{
    // Several voices at once give each voice the samples it gives alone: groups of four, a rest, the unused
    // lanes of a small group, and a call longer than the scratch buffers.
    struct Case
    {
        int voices;
        bool unisonAndWarp;
        int length;
    };
    // Six voices make one group of four and a rest of two, five a rest of one, and two a single
    // group with unused lanes. The call of 300 samples has to be split to fit the scratch buffers.
    const Case cases[] = {{2, false, 44}, {6, false, 45}, {5, true, 44}, {4, false, 300}};
    const auto saw = [](int, float x) { return 1.0f - 2.0f * x; };
    for (const auto& c : cases)
    {
        Wt one(2, saw), side(2, saw);
        for (Wt* wt : {&one, &side})
        {
            if (c.unisonAndWarp)
            {
                wt->g->setParameter(7, 1.0f);
                wt->g->setParameter(9, 0.5f);
                wt->g->setParameter(2, 0.3f);
            }
            for (int j = 0; j < c.voices; ++j)
            {
                // Voices 1, 4, 7 and so on leave gaps between the indices, so a voice's place in
                // the list and its index can't be confused unnoticed.
                wt->g->noteOn(3 * j + 1);
                wt->g->setUnisonPhases(3 * j + 1, 0.1f * float(j), 0.2f);
            }
        }
        const int total = 40 * c.length;
        std::vector<float> a(size_t(2 * c.voices * total)), b(a.size());
        int indices[8];
        for (int done = 0, tick = 0; done < total; done += c.length, ++tick)
        {
            float* pairsOne[8][2];
            float* pairsSide[8][2];
            float** list[8];
            for (int j = 0; j < c.voices; ++j)
            {
                indices[j] = 3 * j + 1;
                // Both generators receive the same note and modulation before each block, then
                // tick, so they enter the rendering in the same state. The position swings between
                // 0.1 and 0.9 and so keeps blending the two frames.
                for (Wt* wt : {&one, &side})
                {
                    wt->g->setNote(indices[j], 40.0f + 7.0f * float(j) + 0.02f * float(tick));
                    wt->g->setVoiceParameter(4, indices[j], 0.5f + 0.4f * std::sin(0.3f * float(tick + j)));
                    wt->g->setVoiceParameter(12, indices[j], 0.1f * float(j)); // drive
                    wt->g->setVoiceParameter(2, indices[j], 0.1f * float(j) - 0.2f); // pan
                    wt->g->tick(indices[j]);
                }
                for (int ch = 0; ch < 2; ++ch)
                {
                    // Each voice has two planes of total samples, left and then right, and done
                    // moves through them block by block.
                    pairsOne[j][ch] = a.data() + (2 * j + ch) * total + done;
                    pairsSide[j][ch] = b.data() + (2 * j + ch) * total + done;
                }
                one.g->process(pairsOne[j], c.length, indices[j]);
                list[j] = pairsSide[j];
            }
            // Runs once per block, after the loop has filled list and indices for all voices,
            // whereas the other generator has already rendered its voices one at a time.
            side.g->processVoices(list, indices, c.voices, c.length);
        }
        EXPECT_EQ(a, b) << c.voices << " voices";
        // Looks at the right channel of the last voice, with five voices plane 9 at sample 9 *
        // 1760 = 15840. It shows that the last lane sounded and that the buffers aren't equal
        // through silence.
        EXPECT_GT(TestAudio::peak(b.data() + (2 * c.voices - 1) * total, total), 0.05f) << c.voices << " voices";
    }
}
