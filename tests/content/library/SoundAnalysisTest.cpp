/*
 * Checks the parts that turn audio into tag scores, from the quantile estimator and the band split
 * up to single detectors and the whole tagger. The inputs are synthetic: sines, seeded noise,
 * bursts and gaps whose right score follows from how they are built. Lengths are counted at 44100
 * samples per second, so 132300 samples are three seconds. A crossover carries filter state from
 * call to call, so the comparisons here use fresh ones, while detectors are used again to show
 * that analyse() sets the score anew.
 */
#include "content/library/Crossover.h"
#include "content/library/SoundTagger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
// Builds a stereo sine with one gain per side. Equal gains give a mono sound, a zero gives one
// silent side and opposite signs give channels that cancel when summed.
juce::AudioBuffer<float> tone(int samples, float left, float right, double hz = 220.0)
{
    juce::AudioBuffer<float> b(2, samples);
    for (int i = 0; i < samples; ++i)
    {
        const float s = float(std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / 44100.0));
        b.setSample(0, i, left * s);
        b.setSample(1, i, right * s);
    }
    return b;
}
} // namespace

TEST(LibraryQuantileEstimator, MarkersAndEarlyResults)
{
    P2QuantileEstimator median(0.5);
    // The five markers sit at 0, p/2, p, (1+p)/2 and 1. Their starting positions are 1 + 4 times
    // these increments, which for p = 0.5 gives 1 to 5.
    EXPECT_EQ(median.getIncrements(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(median.getDesiredPositions(), (std::vector<double>{1, 2, 3, 4, 5}));
    // Five values just fill the markers, so the result is exact: sorted they are 1, 3, 5, 7, 9 and
    // the middle one is 5.
    for (double v : {9.0, 1.0, 7.0, 3.0, 5.0})
        median.add(v);
    EXPECT_EQ(median.result(), 5.0);

    P2QuantileEstimator high(0.95);
    for (double v : {4.0, 1.0, 3.0, 2.0})
        high.add(v);
    EXPECT_EQ(high.result(), 4.0);
    // Fewer than five values can't fill the markers, so the answer is one of the values seen. With
    // two of them even the 0.1 quantile is the larger one.
    P2QuantileEstimator two(0.1);
    two.add(2.0);
    two.add(1.0);
    EXPECT_EQ(two.result(0.1), 2.0);
    EXPECT_EQ(two.result(0.9), 2.0);

    P2QuantileEstimator ends(0.5);
    ends.reset();
    for (double v : {5.0, -1.0, 3.0, 8.0, 2.0})
        ends.add(v);
    EXPECT_EQ(ends.result(0.2), 8.0);
    EXPECT_THROW(ends.result(), std::runtime_error);
}

TEST(LibraryQuantileEstimator, TracksQuantilesOfAStream)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (const double p : {0.5, 0.75, 0.95})
    {
        P2QuantileEstimator estimator(p);
        for (int i = 0; i < 20000; ++i)
            estimator.add(uniform(random));
        // For values spread evenly over 0 to 1 the p quantile is p itself, so p serves as the
        // expected result.
        EXPECT_NEAR(estimator.result(), p, 0.02) << p;
    }
}

TEST(LibraryCrossover, SplitsIntoBandsThatAddUpToTheAllPass)
{
    juce::AudioBuffer<float> dc(1, 44100);
    for (int i = 0; i < dc.getNumSamples(); ++i)
        dc.setSample(0, i, 1.0f);
    tagger::Crossover crossover(1);
    juce::AudioBuffer<float> low(1, 44100), high(1, 44100);
    crossover.process(dc, low, high);
    // Only the last sample is compared, after the filters have had a second to settle from the
    // step at the start.
    EXPECT_NEAR(low.getSample(0, 44099), 1.0f, 1e-3f);
    EXPECT_NEAR(high.getSample(0, 44099), 0.0f, 1e-3f);

    // At the cutoff both bands are 6 dB down.
    tagger::Crossover atCutoff(1);
    const auto sine = tone(44100, 1.0f, 1.0f, 500.0);
    juce::AudioBuffer<float> in(1, 44100), lo(1, 44100), hi(1, 44100);
    in.copyFrom(0, 0, sine, 0, 0, 44100);
    atCutoff.process(in, lo, hi);
    // 6 dB down is half the amplitude. The first half second is left out because it contains the
    // filters' onset.
    EXPECT_NEAR(lo.getMagnitude(0, 22050, 22050), 0.5f, 0.02f);
    EXPECT_NEAR(hi.getMagnitude(0, 22050, 22050), 0.5f, 0.02f);

    // In place: the high crossover writes its low band over its input.
    tagger::Crossover inPlace(1), reference(1);
    juce::AudioBuffer<float> a(in), b(in), aHigh(1, 44100), bLow(1, 44100), bHigh(1, 44100);
    // Input and low band are the same buffer, so an input sample must be used for both bands
    // before the low output overwrites it. Exact equality with the separate buffers proves that.
    inPlace.process(a, a, aHigh);
    reference.process(b, bLow, bHigh);
    EXPECT_EQ(a.getSample(0, 1234), bLow.getSample(0, 1234));
    EXPECT_EQ(aHigh.getSample(0, 1234), bHigh.getSample(0, 1234));
}

TEST(LibrarySoundTagger, ScoresSyntheticSounds)
{
    tagger::Tagger silentTagger{tagger::TaggerSettings{}};
    juce::AudioBuffer<float> silence(2, 132300);
    silence.clear();
    EXPECT_EQ(silentTagger.tag(silence), "000000");

    // Takes one digit of the score string as a number. Each call builds its own tagger, so no
    // sound can influence the score of the next.
    const auto digit = [](const juce::AudioBuffer<float>& b, int index) {
        tagger::Tagger t{tagger::TaggerSettings{}};
        return t.tag(b)[index] - '0';
    };
    const auto centre = tone(132300, 0.8f, 0.8f, 110.0);
    EXPECT_EQ(digit(centre, 4), 0) << "mono is not wide";
    EXPECT_EQ(digit(tone(132300, 0.8f, 0.0f), 4), 9) << "one side only";
    EXPECT_EQ(digit(tone(132300, 0.8f, -0.8f), 4), 9) << "opposite channels";
    EXPECT_GE(digit(centre, 0), 5) << "a low tone is dark";
    EXPECT_EQ(digit(centre, 1), 0) << "and not bright";
    EXPECT_GE(digit(tone(132300, 0.8f, 0.8f, 8000.0), 1), 9) << "a high tone is bright";

    std::mt19937 random(3);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    juce::AudioBuffer<float> noise(2, 132300);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample(0, i, uniform(random)), noise.setSample(1, i, uniform(random));
    tagger::Tagger noiseTagger{tagger::TaggerSettings{}};
    const auto noiseScores = noiseTagger.tag(noise);
    EXPECT_EQ(noiseScores.length(), 6);
    EXPECT_GE(noiseScores[5] - '0', 9) << noiseScores;
    EXPECT_LE(digit(centre, 5), 1) << "a clean low tone crosses zero rarely";

    // A click at the start, then quiet: spiky. The same with a loud later window is not.
    juce::AudioBuffer<float> spike(2, 132300);
    spike.clear();
    for (int i = 0; i < 4410; ++i)
        for (int c = 0; c < 2; ++c)
            spike.setSample(c, i, uniform(random) * 1.4f);
    tagger::detector::DetectorSpiky spiky{tagger::TaggerSettings{}};
    spiky.analyse(spike);
    EXPECT_FLOAT_EQ(spiky.score, 1.0f);
    // The second burst starts at one second and lasts 0.1 s like the first, so the sound no longer
    // dies away after its start.
    for (int i = 44100; i < 48510; ++i)
        for (int c = 0; c < 2; ++c)
            spike.setSample(c, i, uniform(random) * 1.4f);
    spiky.analyse(spike);
    EXPECT_EQ(spiky.score, 0.0f);
}

TEST(LibrarySoundTagger, EnergeticNeedsSoundWithoutLongGaps)
{
    tagger::detector::DetectorEnergetic energetic{tagger::TaggerSettings{}};
    energetic.analyse(tone(30000, 0.5f, 0.5f));
    EXPECT_EQ(energetic.score, 0.0f) << "shorter than a second";
    auto gap = tone(88200, 0.5f, 0.5f, 1000.0);
    // The gap lasts 40000 samples, about 0.9 s, well over the 17640 that make 0.4 s.
    gap.clear(0, 30000, 40000);
    gap.clear(1, 30000, 40000);
    energetic.analyse(gap);
    EXPECT_EQ(energetic.score, 0.0f) << "silent for more than 0.4 s";

    // Bursts that come and go score higher than a steady tone.
    auto bursts = tone(88200, 0.5f, 0.5f, 1000.0);
    for (int i = 0; i < bursts.getNumSamples(); ++i)
        if ((i / 2756) % 2 == 0)
            bursts.setSample(0, i, bursts.getSample(0, i) * 0.05f), bursts.setSample(1, i, bursts.getSample(1, i) * 0.05f);
    energetic.analyse(bursts);
    const float burstScore = energetic.score;
    energetic.analyse(tone(88200, 0.5f, 0.5f, 1000.0));
    EXPECT_GT(burstScore, energetic.score + 0.3f);
}

TEST(LibrarySoundTagger, UndecodableFilesGiveNoScores)
{
    const auto file = juce::File::createTempFile(".ogg");
    file.replaceWithText("not audio at all");
    // An empty string marks failure and differs from "000000", the score of a file that is silent.
    EXPECT_EQ(analysePreviewFile(file), "");
    EXPECT_EQ(loadPreviewAudio(file), nullptr);
    file.deleteFile();
}
