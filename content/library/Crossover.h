#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tagger
{
// Fourth-order Linkwitz-Riley crossover in TPT state-variable form. The low output is the Butterworth low-pass
// applied twice; the high output is the first stage's all-pass minus the low output, so low + high is that
// all-pass. Either output may be the input buffer itself.
class Crossover
{
public:
    explicit Crossover(int channels = 0);

    void setSampleRate(double rate) noexcept { sampleRate = rate; }
    void setCutoff(float hz) noexcept { cutoff = hz; }
    void process(const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& low, juce::AudioBuffer<float>& high);

private:
    struct State
    {
        float s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    };
    double sampleRate = 44100.0;
    float cutoff = 500.0f;
    std::vector<State> states;
};

// Two crossovers with their own states: low band, and the rest split again into middle and high.
struct BandSplitter
{
    explicit BandSplitter(int channels) : low(channels), high(channels) {}
    Crossover low, high;
};
} // namespace tagger

// P-square streaming quantile estimator (Jain and Chlamtac), generalised to any number of markers.
class P2QuantileEstimator
{
public:
    explicit P2QuantileEstimator(double quantile);

    void reset();
    void add(double x);
    // The estimate for the quantile given at construction; throws when other markers were added.
    double result();
    double result(double quantile);
    // Grows the marker arrays by k and returns where the caller writes the first new increment.
    double* addMarkers(int k);

    int getMarkerCount() const noexcept { return markers; }
    const std::vector<double>& getIncrements() const noexcept { return dn; }
    const std::vector<double>& getDesiredPositions() const noexcept { return np; }

private:
    void startWithEndMarkers();

    std::vector<double> q, dn, np;
    std::vector<int> n;
    int count = 0;
    int markers = 0;
};
