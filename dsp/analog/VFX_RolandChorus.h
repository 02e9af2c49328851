/*
 * Holds the chorus state: taps that own their raw ring buffers, the targets that setParameter
 * writes and the gliding values that process moves.
 */
#pragma once

#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Glide.h"

#include <cstdint>

template <typename T> class VFX_RolandChorus;

// Multi-tap chorus: four switchable taps per channel with their own delays and modulation amounts, LFOs an
// octave apart, a high-pass in the taps, feedback, wet level, mix, width and pan.
template <> class VFX_RolandChorus<float> : public FX<float>
{
  public:
    struct aaChorus
    {
    };
    // The longest base delay is 25 ms, 4800 samples at 192 kHz; modulation comes on top and must
    // still fit.
    static constexpr int kTaps = 4, kLineSize = 9600;

    VFX_RolandChorus();
    ~VFX_RolandChorus() override { freeBuffers(); }
    // A copy would share the taps' raw arrays and delete them twice.
    VFX_RolandChorus(const VFX_RolandChorus&) = delete;
    VFX_RolandChorus& operator=(const VFX_RolandChorus&) = delete;

    void setSampleRate(float rate) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    void setParameter(long index, float value) noexcept override;
    int getNumParameters() noexcept override { return 20; }
    bool needsBuffers() noexcept override { return true; }
    void allocateBuffers() override;
    void freeBuffers() noexcept override;
    void clearBuffers() noexcept override;

    struct Tap
    {
        float* buffer[2] = {nullptr, nullptr};
        std::int32_t counter = 0;
        float delay = 0, delayTarget = 0, glide = 0.001f;
        float amount = 0, on = 0;
        float modL = 0, modR = 0;
        std::uint32_t phase = 0;
    };
    Tap taps[kTaps];

  private:
    float feedback = 0, feedbackTarget = 0, offset = 0, offsetTarget = 0;
    float lpL = 0, lpR = 0, a = 0, b = 0;
    float lfoRate = 0, wetGain = 1, mix = 1;
    VFX_Glide leftPan, rightPan, direct, cross, dry, wet;
    float pan = 0.5f;
    // Set by parameter -1 and cleared after a processed block; while true, new delay, feedback and
    // offset targets apply without a glide.
    bool snapNext = true;
    float phasePerHz = 97391.5469f, k = 0;
};
