#pragma once

#include <cstdint>
#include <memory>

namespace DSP::FX
{
// Stereo pitch wobble: a long delay line read with linear interpolation, its delay following a slow sine.
// The owner sets the targets and the oscillator coefficient and owns the buffers through the calls below.
class CVibrato
{
  public:
    static constexpr int kLength = 65538;
    // Keeps the read position inside the line (the interpolation reads one sample before it).
    static constexpr float kMaxDelay = 65534.0f;

    virtual ~CVibrato() = default;

    void allocateBuffers();
    void freeBuffers() noexcept;
    // Zeroed buffers, write index 1 and the oscillator at its start.
    void reset() noexcept;

    void processSample(float* outL, float* outR, float inL, float inR) noexcept;

    float sampleRate = 44100.0f;
    float rate = 0.0f;
    float x = 0.0f, y = 1.0f;
    float coefficient = 0.0f;
    std::unique_ptr<float[]> bufferL, bufferR;
    std::int32_t writeIndex = 1;
    float delay = 0.0f;
    float depth = 0.0f, depthTarget = 0.0f;
    float amount = 1.0f, amountTarget = 1.0f;
};
} // namespace DSP::FX
