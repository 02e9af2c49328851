#pragma once

#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Glide.h"

template <typename T> class VFX_Flanger;

// Stereo flanger: one short modulated delay per channel, polarity-flipping feedback, a one-pole low-pass in the
// wet path, a shaped sine LFO with a stereo offset, equal-power mix, width and pan.
template <> class VFX_Flanger<float> : public FX<float>
{
  public:
    struct aaFlanger
    {
    };

    VFX_Flanger();
    ~VFX_Flanger() override { freeBuffers(); }
    VFX_Flanger(const VFX_Flanger&) = delete;
    VFX_Flanger& operator=(const VFX_Flanger&) = delete;

    void setSampleRate(float rate) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    void skipSamples(int count) noexcept override;
    int getTailSamples() noexcept override { return int(sampleRate) * 70 / 1000 + 45; }
    void setParameter(long index, float value) noexcept override;
    int getNumParameters() noexcept override { return 10; }
    bool needsBuffers() noexcept override { return true; }
    void allocateBuffers() override;
    void freeBuffers() noexcept override;
    void clearBuffers() noexcept override;

    int getLineLength() const noexcept { return lineLength; }
    int getAllocatedLength() const noexcept { return allocatedLength; }

  private:
    void updateLineLength() noexcept;

    float* line[2] = {nullptr, nullptr};
    int allocatedLength = 0; // usable floats of each line, fixed at allocation
    int lineLength = 3087;
    float writeIndex = 0;

    float phase = 0, increment = 0;
    float shape = 0, shapeTarget = 0, offset = 0, offsetTarget = 0, polarity = 0, polarityTarget = 0;
    float y1[2] = {}, a = 0, b = 0, feedback = 0;
    float k = 0;
    VFX_Glide depth, preDelay, dry, wet, direct, cross, leftPan, rightPan;
    float pan = 0.5f;
};
