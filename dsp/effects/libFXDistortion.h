/*
 * Declares a two-channel shaper whose settings, derived clip values and per-channel filter states
 * sit in one object, so one instance can serve only one stereo stream.
 */
#pragma once

#include "dsp/effects/CFXBase.h"

namespace libFX
{
// Three-mode distortion of the vinyl simulator: table soft clip (A), hard clip (B), clipped drive (C).
class libFXDistortion : public CFXBase
{
  public:
    enum Mode
    {
        kSoftClip,
        kHardClip,
        kClippedDrive
    };
    static constexpr int kTableSize = 32001;

    libFXDistortion();

    // The vinyl simulator passes the same buffers as inputs and outputs, so a sample must be read
    // before its place is written.
    void process(float** inputs, float** outputs, int numSamples) noexcept override;
    void setSampleRate(float rate) noexcept override { sampleRate = rate; }
    void setParameter(int index, float value) noexcept override;
    void reset() noexcept override;

    static float table(int index) noexcept;

    float amount = 0, outputGain = 0, mix = 0.3f, bias = 0;
    float highPassCoefficient = 0, highPass[2] = {};
    float lowPassCoefficient = 1.0f, lowPass[2] = {};
    float drive = 0, clipLow = 0, clipHigh = 0, makeup = 0;
    Mode mode = kSoftClip;

  private:
    void updateClip() noexcept;
    float shape(float x, float d) const noexcept;
};
} // namespace libFX
