#pragma once

#include "dsp/reverb/CStereoModDelay_32.h"
#include "foundation/platform/RealFFT.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Tarq
{
// Shimmer: takes a reverb's wet block, cleans it, shifts it with up to two phase-vocoder voices, smears
// it, holds it to the input's level and queues it until the owner reads it back into the reverb input.
class SpectralPitchShifter
{
public:
    static constexpr int kFrame = 2048;
    static constexpr int kBins = kFrame / 2 + 1;
    static constexpr int kOversampling = 8;
    static constexpr int kHop = kFrame / kOversampling;
    static constexpr int kLatency = kFrame - kHop;
    // The owner reads back only when more than this many samples wait.
    static constexpr int kReadThreshold = 65;

    struct Voice
    {
        float inFifo[kFrame];
        float outFifo[kFrame];
        float spectrum[kFrame];
        float lastPhase[kBins];
        float sumPhase[kBins];
        float anaMagn[kBins];
        float anaFreq[kBins];
        float synMagn[kBins];
        float synFreq[kBins];
        float outAccum[2 * kFrame];
        int rover;
    };

    SpectralPitchShifter();
    ~SpectralPitchShifter();
    SpectralPitchShifter(const SpectralPitchShifter&) = delete;
    SpectralPitchShifter& operator=(const SpectralPitchShifter&) = delete;

    // Queues the shifted version of n samples; the inputs are only read.
    void process(const float* left, const float* right, int n) noexcept;
    // Adds queued samples, times `feedback`, into the two arrays.
    void readFeedback(float* left, float* right, int n) noexcept;
    // Moves up to n queued samples into the arrays (overwriting); returns how many. Nothing while few wait.
    int takeQueued(float* left, float* right, int n) noexcept;
    void reset() noexcept;
    // Not real-time: sizes the block arrays so that a whole owner block of n samples can be queued.
    void setBlockSize(int n);
    // Not real-time: arrays of n samples and a queue of n positions (it holds n - 1).
    void setMaxBlock(int n);
    void setSampleRate(float rate) noexcept;
    void setInterval(float semitones) noexcept;
    // Switching on resets the stage.
    void setEnabled(bool on) noexcept;

    int getNumQueued() const noexcept { return queue.getNumReady(); }
    // Runs n samples of one voice through the vocoder (frame 2048, hop 256, latency 1792).
    void frameStep(Voice& v, int n, const float* in, float* out, float ratio, float rate) noexcept;

    bool enabled = false;
    int mode = 0;
    float feedback = 0.7f;
    float ratioUp = 2.0f;
    float ratioDown = 1.0f;
    float levelGain = 1.0f;
    float inputGain = 1.0f;
    float inputEnvelope = 0.0f;
    float outputEnvelope = 0.0f;
    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float sampleRate = 44100.0f;
    bool chorusOn = true;
    float lowPassHz = 12000.0f;
    float highPassHz = 200.0f;
    CStereoModDelay_32 smear;

private:
    void resize(int arrayLength, int queueSize);
    void clearVoice(Voice& v) noexcept;

    RealFFT fft{kFrame};
    float window[kFrame];
    // 0/1 voice A left/right, 2/3 voice B left/right, 4/5 queue storage left/right.
    std::vector<float> block[6];
    juce::AbstractFifo queue{1024};
    Voice voices[4];
    float dcState[2] = {}, hpState[2] = {}, lpState[2] = {};
};

// The shimmer stage of the reverb engines.
using CShimmer_32 = SpectralPitchShifter;
} // namespace Tarq
