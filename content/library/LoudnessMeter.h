#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>

namespace Tarq
{
// One K-weighting biquad stage, derived for any sample rate from its analog prototype.
class SecondOrderIIRFilter
{
public:
    struct Design
    {
        double b0, b1, b2, a1, a2; // at 48 kHz, a0 = 1
        double Q, VH, VB, VL, arctanK;
    };

    explicit SecondOrderIIRFilter(const Design& d) : design(d) {}
    virtual ~SecondOrderIIRFilter() = default;

    virtual void prepare(double sampleRate, int channels);
    virtual void releaseResources() {}

    // Direct form II in double precision; outputs up to 1e-8 in magnitude are stored as zero.
    void process(float* samples, int count, int channel) noexcept;

    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

private:
    Design design;
    int numChannels = 0;
    std::vector<double> z1, z2;
};

// Loudness after ITU-R BS.1770 / EBU R128: momentary (400 ms), short-term (3 s), gated integrated loudness and
// the loudness range, from consecutive blocks. Gating runs every 100 ms over a 0.1 LU histogram. One thread.
class LoudnessMeter
{
public:
    LoudnessMeter();

    void prepare(int channels, int expectedBlockSize, int requestRate, double sampleRate);
    void processBlock(const juce::AudioBuffer<float>& block);
    void reset();

    float getIntegratedLoudness() const noexcept { return integrated; }
    float getShortTermLoudness() const noexcept { return shortTerm; }
    float getMaximumShortTermLoudness() const noexcept { return maxShortTerm; }
    float getMomentaryLoudness() const noexcept { return momentary; }
    float getMaximumMomentaryLoudness() const noexcept { return maxMomentary; }
    float getLoudnessRangeStart() const noexcept { return rangeStart; }
    float getLoudnessRangeEnd() const noexcept { return rangeEnd; }
    void setHoldRangeOnSilence(bool hold) noexcept { holdRangeOnSilence = hold; }

    int getEffectiveRequestRate() const noexcept { return rate; }
    int getSamplesPerBin() const noexcept { return samplesPerBin; }
    const SecondOrderIIRFilter& getPreFilter() const noexcept { return preFilter; }

private:
    struct Gate
    {
        int count = 0;
        double sum = 0;
        double threshold = -70;
    };
    void binCompleted();
    void gatingUpdate();

    juce::AudioBuffer<float> work;
    SecondOrderIIRFilter preFilter, rlbFilter;
    int rate = 10;
    int binsIn3s = 0, samplesPerBin = 0, samplesIn3s = 0, binsIn400ms = 0, samplesIn400ms = 0, binsIn100ms = 0;
    int binsSinceGate = 1;
    int numChannels = 0;
    std::vector<std::vector<double>> bins;
    int currentBin = 0, samplesInBin = 0;
    std::vector<double> average3s, average400ms, weights;
    Gate relativeGate, rangeGate;
    std::map<int, int> histogram, rangeHistogram;
    float integrated = -300, shortTerm = -300, maxShortTerm = -300, momentary = -300, maxMomentary = -300;
    float rangeStart = -300, rangeEnd = -300;
    bool holdRangeOnSilence = false;
    bool blockIsSilent = false;
};
} // namespace Tarq
