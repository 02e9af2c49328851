#pragma once

namespace Tarq
{
// Two cross-coupled feedback loops, one per channel, each read through a sine-modulated, linearly
// interpolated tap. All memory is inline; lengths are whole samples at `sampleRate`.
class CStereoModDelay_32
{
public:
    static constexpr int kLength = 34000;

    CStereoModDelay_32() noexcept;
    virtual ~CStereoModDelay_32() = default;

    // in and out may be the same arrays.
    void process(const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    void setLoopLengths(int lenL, int lenR) noexcept;
    void setLfoRates(double rateL, double rateR) noexcept;
    void setModulationAmplitudes(int depthL, int depthR) noexcept;
    void setFeedback(float gainL, float gainR) noexcept;
    void setDamping(float d) noexcept;
    void clear() noexcept;
    void setSampleRate(float rate) noexcept;

    struct Channel
    {
        float line[kLength + 1];
        int writePos = 1;
        float modDelay = 0.0f;
        int loopLength = 0;
        float lowpassState = 0.0f;
        float dampCoeffState = 0.0f;
        float dampCoeffInput = 0.0f;
        float feedbackGain = 0.6f;
        int depth = 0;
        float modAmplitude = 0.0f;
        double lfoSampleRate = 44100.0;
        double lfoRate = 0.0;
        double lfoPhase = 0.0;
        double lfoIncrement = 0.0;
        double lfoCoefficient = 0.0;
        double lfoState1 = 0.0;
        double lfoState2 = 0.0;
        bool lfoDirty = true;
    };

    Channel ch[2];
    float dampingScale = 0.6f;
    float sampleRate = 44100.0f;

private:
    static void restartLfo(Channel& c) noexcept;
};
} // namespace Tarq
