/*
 * Checks the loop point search and the two slicers on audio computed in place, so no test needs a
 * sound file. Where exact positions depend on the search, the tests check rules instead: loop
 * points and slice starts lie on upward zero crossings, slices do not overlap, and boundaries stay
 * clear of the buffer's end. The beat slicer gets its onsets from a callback, so its slicing is
 * tested apart from any onset detection.
 */
#include "content/samples/BeatSlicer.h"
#include "content/samples/LoopPointDetector.h"
#include "content/samples/NoteSlicer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq;

namespace
{
// Notes of a plucked tone: an attack, an exponential decay, harmonics.
juce::AudioBuffer<float> renderNotes(int rate, int length, std::initializer_list<std::pair<int, double>> notes,
                                     double decaySeconds = 0.15, int channels = 1)
{
    juce::AudioBuffer<float> b(channels, length);
    // The buffer's constructor leaves its samples undefined, and addSample below adds to what is
    // there, so the buffer has to be zeroed first.
    b.clear();
    // A note rings on to the end of the buffer, so a later note starts on top of the tails of the
    // earlier ones.
    for (const auto& [start, freq] : notes)
        for (int i = start; i < length; ++i)
        {
            const double t = double(i - start) / rate;
            // The ramp reaches 1 after 0.5 ms, about 22 samples at 44100 Hz, so a note starts from
            // zero without a click.
            const double env = std::exp(-t / decaySeconds) * std::min(1.0, t * 2000.0);
            const double v = env * (0.6 * std::sin(2 * M_PI * freq * t) + 0.2 * std::sin(4 * M_PI * freq * t));
            for (int c = 0; c < channels; ++c)
                b.addSample(c, i, float(v * (c == 0 ? 1.0 : 0.7)));
        }
    return b;
}

// Index i is the last sample at or below zero, so sample i + 1 has to exist.
bool upwardAt(const float* x, int i)
{
    return x[i] <= 0.0f && x[i + 1] > 0.0f;
}

// The slicer finds crossings in a copy normalised to its peak with values below 0.0001 set to zero.
bool upwardInNormalised(const juce::AudioBuffer<float>& b, int i)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max(peak, b.getMagnitude(c, 0, b.getNumSamples()));
    const float* x = b.getReadPointer(0);
    // Scaling the threshold by the peak saves normalising a copy. With a peak of 0.5 it is
    // 0.00005, so a step from 0.00003 to 0.00006 is a crossing here but not for upwardAt.
    return x[i] < 0.0001f * peak && x[i + 1] >= 0.0001f * peak;
}
} // namespace

TEST(LoopPointDetector, SilenceAndShortViews)
{
    juce::AudioBuffer<float> quiet(1, 5000);
    quiet.clear();
    // One sample of 0.0005 is still taken as silence, which is reported as the pair -1, -1.
    quiet.setSample(0, 100, 0.0005f);
    EXPECT_EQ(findLoopPoints(quiet, 0.0f), std::make_pair(-1, -1));
    juce::AudioBuffer<float> none;
    EXPECT_EQ(findLoopPoints(none, 0.0f), std::make_pair(-1, -1));

    juce::AudioBuffer<float> shortTone(1, 1279);
    for (int i = 0; i < 1279; ++i)
        shortTone.setSample(0, i, float(std::sin(i * 0.1)));
    // A loud view this short comes back whole, with the sample count as its end, and not as a
    // failure.
    EXPECT_EQ(findLoopPoints(shortTone, 0.0f), std::make_pair(0, 1279));
}

TEST(LoopPointDetector, SustainLoopSitsOnMatchingCrossings)
{
    const int rate = 44100, n = 3 * rate;
    for (const int channels : {1, 2})
    {
        // A held tone with a soft attack and slow tremolo, so that some loops fit better than others.
        juce::AudioBuffer<float> b(channels, n);
        for (int i = 0; i < n; ++i)
        {
            const double t = double(i) / rate;
            const double env = std::min(1.0, t * 4.0) * (0.8 + 0.2 * std::sin(2 * M_PI * 1.3 * t));
            const double v = env * (std::sin(2 * M_PI * 220.0 * t) + 0.3 * std::sin(2 * M_PI * 660.0 * t));
            for (int c = 0; c < channels; ++c)
                b.setSample(c, i, float(v * (c == 0 ? 0.5 : 0.3)));
        }
        // The attack is the fraction of the length that the loop start has to leave alone: 0.3 of
        // 132300 samples is 39690.
        for (const float attack : {0.0f, 0.3f})
        {
            SCOPED_TRACE(testing::Message() << channels << " channels, attack " << attack);
            const auto [lo, hi] = findLoopPoints(b, attack);
            const float* x = b.getReadPointer(0);
            // Fatal, because silence would give -1 for both and the checks below would then index
            // before the buffer.
            ASSERT_GT(hi, lo);
            EXPECT_TRUE(upwardAt(x, lo));
            EXPECT_TRUE(upwardAt(x, hi));
            EXPECT_GE(lo, 512);
            EXPECT_GE(float(lo), n * attack);
            EXPECT_GE(hi - lo, 26460);
            EXPECT_LE(hi, n - 512);
            // The seam: what follows the loop end resembles what follows its start.
            double diff = 0.0, level = 0.0;
            // Since hi stays 512 samples clear of the end, hi + k is still inside the buffer. The
            // error is measured against the level, so the limit does not depend on how loud the
            // tone is.
            for (int k = 0; k < 200; ++k)
            {
                diff += std::pow(x[hi + k] - x[lo + k], 2.0);
                level += std::pow(x[lo + k], 2.0);
            }
            EXPECT_LT(diff, 0.05 * level);
        }
    }
}

TEST(NoteSlicer, OneSlicePerNoteOnCrossings)
{
    const int rate = 44100, n = 3 * rate;
    const auto b = renderNotes(rate, n, {{4410, 220.0}, {50000, 330.0}, {95000, 440.0}}, 0.08, 2);
    const auto slices = sliceByNotes(b, rate, {}, 0.5f, 0.5f);
    ASSERT_EQ(slices.size(), 3u);
    const int onsets[] = {4410, 50000, 95000};
    const float* x = b.getReadPointer(0);
    u32 previousEnd = 0;
    for (std::size_t i = 0; i < slices.size(); ++i)
    {
        const auto [start, end] = slices[i];
        EXPECT_GE(start, previousEnd);
        EXPECT_NEAR(double(start), onsets[i], 300.0);
        EXPECT_LT(start, end);
        // Sample end + 1 is read by the crossing check below, so n - 2 is the last end that can be
        // tested.
        EXPECT_LE(end, u32(n - 2));
        EXPECT_TRUE(upwardAt(x, int(start)));
        // Ends are tested in the normalised view, because a decayed tail can cross the small
        // threshold without being at or below zero.
        EXPECT_TRUE(upwardInNormalised(b, int(end)));
        previousEnd = end;
    }
    // A lower end threshold lets the slices run longer into the decay.
    const auto longer = sliceByNotes(b, rate, {}, 0.5f, 1.0f);
    ASSERT_EQ(longer.size(), 3u);
    EXPECT_GT(longer[0].second, slices[0].second);
}

TEST(NoteSlicer, NotesWithoutAPauseStayTogether)
{
    const int rate = 48000, n = rate;
    // The second note starts about 40 ms after the first has faded: sooner than the 100 ms quiet run.
    const auto b = renderNotes(rate, n, {{1000, 200.0}, {1000 + 4000, 300.0}}, 0.01);
    // The onsets are 4000 samples apart, 83 ms at 48000 Hz, so even the whole distance is shorter
    // than the quiet run that would split them.
    const auto slices = sliceByNotes(b, rate, {}, 0.0f, 0.0f);
    EXPECT_EQ(slices.size(), 1u);
}

TEST(NoteSlicer, SilenceAndAudioWithoutCrossingsEnd)
{
    juce::AudioBuffer<float> silent(1, 10000);
    silent.clear();
    EXPECT_TRUE(sliceByNotes(silent, 44100, {}, 0.5f, 0.5f).empty());

    // Loud but never crossing zero upwards: no slice can end, and the search must still stop.
    juce::AudioBuffer<float> offset(1, 20000);
    for (int i = 0; i < 20000; ++i)
        offset.setSample(0, i, i < 8000 ? 0.8f : 0.0f);
    // The callback breaks the search off after a million calls, so an endless search shows up as a
    // failed count and not as a hanging test.
    int calls = 0;
    const auto slices = sliceByNotes(
        offset, 44100, [&](float) { return ++calls > 1000000; }, 0.5f, 0.5f);
    EXPECT_LT(calls, 1000);
    EXPECT_TRUE(slices.empty());

    // Fewer samples than one hop: a single frame.
    juce::AudioBuffer<float> tiny(1, 100);
    for (int i = 0; i < 100; ++i)
        tiny.setSample(0, i, float(std::sin(i * 0.3)));
    // The bound is again the length less 2. The number of slices is left open, so the loop may
    // also run zero times.
    for (const auto& [start, end] : sliceByNotes(tiny, 44100, {}, 0.5f, 0.5f))
        EXPECT_LE(end, 98u);
}

TEST(NoteSlicer, GaussianKernelAndSmoothing)
{
    const auto k = makeGaussianKernel(31, 4.0f);
    ASSERT_EQ(k.size(), 31u);
    const float centre = 1.0f / std::sqrt(2.0f * float(M_PI) * 16.0f);
    EXPECT_FLOAT_EQ(k[15], centre);
    EXPECT_FLOAT_EQ(k[0], k[30]);
    // The tap beside the centre lies at 0.8, whose square 0.64 is divided by 64, so it is
    // exp(-0.01), about 0.990 of the centre.
    EXPECT_NEAR(k[16], centre * std::exp(-0.64f / 64.0f), 1e-7f) << "step 0.8";
    const auto even = makeGaussianKernel(4, 1.0f);
    ASSERT_EQ(even.size(), 4u);
    EXPECT_FLOAT_EQ(even[1], even[2]) << "two centre taps";
    EXPECT_EQ(makeGaussianKernel(2, 1.0f).size(), 2u);

    const auto one = gaussianSmooth({5.0f}, 31, 4.0f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], 0.0f) << "no contributing taps";
    // Index 0 never contributes, so a spike there vanishes.
    std::vector<float> spike(40, 0.0f);
    spike[0] = 1.0f;
    for (const float v : gaussianSmooth(spike, 31, 4.0f))
        EXPECT_EQ(v, 0.0f);
}

TEST(BeatSlicer, SlicesBetweenOnsets)
{
    using S = std::vector<SampleSlice>;
    // The last slice ends at the sample count less 1, so an onset on sample 44099 would give an
    // empty slice and is dropped. Without onsets the whole audio is one slice, and there the end
    // is the full count.
    EXPECT_EQ(slicesFromOnsets({0, 11025, 22050}, 44100), (S{{0, 11025}, {11025, 22050}, {22050, 44099}}));
    EXPECT_EQ(slicesFromOnsets({1000}, 44100), (S{{1000, 44099}}));
    EXPECT_EQ(slicesFromOnsets({44099}, 44100), S{});
    EXPECT_EQ(slicesFromOnsets({}, 44100), (S{{0, 44100}}));

    juce::AudioBuffer<float> b(2, 1000);
    b.clear();
    int seenChannels = 0;
    float seenSensitivity = 0.0f;
    // The fixed onsets 100 and 600 make the result independent of the silent audio, while the
    // captured values show that the channels, rate and sensitivity reach the detector unchanged.
    const auto slices = sliceByBeats(b, 48000, 0.25f,
                                     [&](const OnsetChannels& ch, int rate, float s)
                                     {
                                         seenChannels = int(ch.size());
                                         seenSensitivity = s;
                                         EXPECT_EQ(rate, 48000);
                                         EXPECT_EQ(ch[1].second, 1000);
                                         return std::vector<u32>{100, 600};
                                     });
    EXPECT_EQ(seenChannels, 2);
    EXPECT_EQ(seenSensitivity, 0.25f);
    EXPECT_EQ(slices, (S{{100, 600}, {600, 999}}));
}
