// The default sound as `orvel render` plays it: a filtered sawtooth chord, in tune, clean, decaying, repeatable
// and alike at the common sample rates.
#include "cli/RenderCommand.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarq::Cli;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The default sound with its effects switched off: the instrument itself, for measuring pitch and release.
juce::File dryDefaultSound()
{
    const auto file = Tarq::Paths::cacheFolder().getChildFile("render-tests/dry-default.fxp");
    if (!file.existsAsFile())
    {
        file.getParentDirectory().createDirectory();
        auto processor = std::make_unique<OrvelAudioProcessor>();
        auto& engine = processor->getEngine();
        for (auto& group : engine.preset.fxGroups)
            group.properties.active = 0;
        EXPECT_TRUE(engine.saveFXP(file));
    }
    return file;
}

juce::AudioBuffer<float> renderChord(double rate, bool dry = true, std::vector<int> notes = {60, 64, 67})
{
    RenderOptions o;
    o.notes = std::move(notes);
    o.seconds = 2.0;
    o.rate = rate;
    if (dry)
        o.preset = dryDefaultSound();
    juce::AudioBuffer<float> out;
    EXPECT_TRUE(renderToBuffer(o, out).wasOk());
    return out;
}

// Hann-windowed DTFT magnitude at one frequency.
double magnitudeAt(const float* x, int n, double rate, double f)
{
    double re = 0.0, im = 0.0;
    const double w = 2.0 * kPi * f / rate;
    for (int i = 0; i < n; ++i)
    {
        const double h = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (n - 1));
        re += h * x[i] * std::cos(w * i);
        im -= h * x[i] * std::sin(w * i);
    }
    return std::sqrt(re * re + im * im);
}

// The strongest frequency within +-20 cents of f, to a hundredth of a cent.
double refinedPeak(const float* x, int n, double rate, double f)
{
    double lo = -20.0, hi = 20.0;
    for (int round = 0; round < 3; ++round)
    {
        double best = lo, bestMagnitude = -1.0;
        const double step = (hi - lo) / 40.0;
        for (double c = lo; c <= hi + 1e-9; c += step)
        {
            const double m = magnitudeAt(x, n, rate, f * std::pow(2.0, c / 1200.0));
            if (m > bestMagnitude)
            {
                bestMagnitude = m;
                best = c;
            }
        }
        lo = best - step;
        hi = best + step;
    }
    return f * std::pow(2.0, (lo + hi) / 2400.0);
}

// The pitch of one note of a chord, read from its harmonic that lies farthest from every partial of the other
// notes: equal-tempered chords have near-coincident partials whose beating would bias the fundamental's peak.
double chordNotePitch(const float* x, int n, double rate, double f, const std::vector<double>& others)
{
    int bestHarmonic = 1;
    double bestDistance = -1.0;
    for (int k = 1; k <= 6; ++k)
    {
        double distance = 1e9;
        for (double g : others)
            for (int j = 1; j <= 16; ++j)
                distance = std::min(distance, std::fabs(k * f - j * g));
        if (distance > bestDistance)
        {
            bestDistance = distance;
            bestHarmonic = k;
        }
    }
    return refinedPeak(x, n, rate, bestHarmonic * f) / bestHarmonic;
}

double centsBetween(double f, double reference)
{
    return 1200.0 * std::log2(f / reference);
}

double equalTempered(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

void expectChordInTune(const float* x, int n, double rate, const char* where)
{
    const int notes[3] = {60, 64, 67};
    for (int i = 0; i < 3; ++i)
    {
        std::vector<double> others;
        for (int j = 0; j < 3; ++j)
            if (j != i) others.push_back(equalTempered(notes[j]));
        const double f = chordNotePitch(x, n, rate, equalTempered(notes[i]), others);
        EXPECT_NEAR(centsBetween(f, equalTempered(notes[i])), 0.0, 1.0) << "note " << notes[i] << " " << where;
    }
}
} // namespace

TEST(DefaultSoundRender, ChordIsInTuneCleanAndDecays)
{
    const double rate = 44100.0;
    const auto out = renderChord(rate);
    const int n = out.getNumSamples();
    ASSERT_EQ(n, int(3 * rate));
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* x = out.getReadPointer(ch);
        EXPECT_TRUE(TestAudio::allFinite(x, n));
        EXPECT_LT(TestAudio::peak(x, n), 1.0f) << "peak must stay below 0 dBFS";
    }
    const float* left = out.getReadPointer(0);
    // While held: loud. A second after the note-offs: the release has faded out.
    EXPECT_GT(TestAudio::rms(left + int(0.5 * rate), int(rate)), 0.05);
    EXPECT_LT(TestAudio::rms(left + int(2.9 * rate), int(0.1 * rate)), 1e-4);

    // Each note's fundamental within 1 cent of 12-tone equal temperament at A4 = 440 Hz.
    const int start = int(0.25 * rate), length = int(1.5 * rate);
    expectChordInTune(left + start, length, rate, "at 44.1 kHz");
    // A sawtooth: the second harmonic is strong, and the layer filter keeps the top of the spectrum down.
    const double fundamental = magnitudeAt(left + start, length, rate, equalTempered(60));
    EXPECT_GT(magnitudeAt(left + start, length, rate, 2.0 * equalTempered(60)), 0.2 * fundamental);
    const auto spectrum = TestAudio::amplitudeSpectrum(left + start, 32768, true);
    double low = 0.0, high = 0.0;
    for (size_t b = 1; b < spectrum.size(); ++b)
        (double(b) * rate / 32768.0 < 2000.0 ? low : high) += spectrum[b] * spectrum[b];
    EXPECT_LT(high, low);
}

TEST(DefaultSoundRender, IsDeterministicAndAlikeAcrossSampleRates)
{
    const auto first = renderChord(44100.0), second = renderChord(44100.0);
    ASSERT_EQ(first.getNumSamples(), second.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < first.getNumSamples(); ++i)
            ASSERT_EQ(first.getSample(ch, i), second.getSample(ch, i)) << "sample " << i;

    // The engine renders at 44.1 kHz inside; other rates differ only by the resampling.
    const double reference = TestAudio::rms(first.getReadPointer(0) + 11025, 44100);
    for (double rate : {48000.0, 96000.0})
    {
        const auto out = renderChord(rate);
        const float* x = out.getReadPointer(0);
        EXPECT_TRUE(TestAudio::allFinite(x, out.getNumSamples()));
        EXPECT_NEAR(TestAudio::rms(x + int(0.25 * rate), int(rate)) / reference, 1.0, 0.05) << rate;
        expectChordInTune(x + int(0.25 * rate), int(1.5 * rate), rate, rate > 50000.0 ? "at 96 kHz" : "at 48 kHz");
    }
}

TEST(DefaultSoundRender, WithItsEffectsStaysCleanAndItsTailFades)
{
    const double rate = 44100.0;
    const auto wet = renderChord(rate, false), dry = renderChord(rate, true);
    const int n = wet.getNumSamples();
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE(TestAudio::allFinite(wet.getReadPointer(ch), n));
        EXPECT_LT(TestAudio::peak(wet.getReadPointer(ch), n), 1.0f);
    }
    const float* left = wet.getReadPointer(0);
    const double held = TestAudio::rms(left + int(0.5 * rate), int(rate));
    EXPECT_GT(held, 0.05);
    // The delay and reverb carry the sound past the release, then let it go.
    const double afterRelease = TestAudio::rms(left + int(2.3 * rate), int(0.2 * rate));
    EXPECT_GT(afterRelease, TestAudio::rms(dry.getReadPointer(0) + int(2.3 * rate), int(0.2 * rate)));
    EXPECT_LT(TestAudio::rms(left + int(2.8 * rate), int(0.2 * rate)), 0.5 * held);
}
