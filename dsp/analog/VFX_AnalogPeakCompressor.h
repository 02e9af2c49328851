/*
 * Keeps plain parameter values such as threshold and knee beside an array of smoothers, one for
 * each value that process needs per sample. The plain values are working material for
 * updateDerived; audio reads the smoothed ones.
 */
#pragma once

#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Smoother.h"
#include "dsp/primitives/VisualizerFifo.h"

#include <cstdint>

// Declared without a body, so only the float specialisation below can be used.
template <typename T> class VFX_AnalogPeakCompressor;

// Stereo-linked feed-forward peak compressor with a soft knee, automatic make-up and two meter queues.
template <> class VFX_AnalogPeakCompressor<float> : public FX<float>
{
  public:
    struct aaAnalogPeakCompressor
    {
    };
    static constexpr int kMeterSize = 4410;

    VFX_AnalogPeakCompressor();

    void setSampleRate(float rate) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    void skipSamples(int count) noexcept override;
    int getTailSamples() noexcept override;
    void setParameter(long index, float value) noexcept override;
    int getNumParameters() noexcept override { return 9; }
    void allocateBuffers() override;
    void freeBuffers() noexcept override;

    // The gain change in dB (<= 0).
    float getEnvelope() const noexcept { return env; }

    // Indices into smoothers; kSmoothers must stay last because it gives the array size.
    enum
    {
        sInputGain,
        sThreshold,
        sAttack,
        sRelease,
        sOutputGain,
        sMix,
        sMakeup,
        sSlope,
        sKneeLow,
        sKneeHigh,
        sCurvature,
        kSmoothers
    };
    VFX_Smoother smoothers[kSmoothers];

    std::uint8_t meterEnabled = 0; // set by the effect's display
    Tarq::VisualizerFifo gainQueue{4, kMeterSize}, levelQueue{4, kMeterSize};

  private:
    void updateDerived() noexcept;
    float timeCoefficient(float seconds) const noexcept;
    // Samples per meter entry, cut to a whole number: 48000 Hz gives 557.
    int meterDecimation() const noexcept { return int(sampleRate * 0.0116099771f); }

    float threshold = 0, knee = 0, ratio = 1, slope = 0, makeupAmount = 0;
    // Carries the gain change between blocks, in dB; index -1 sets it back to 0.
    float env = 0;
};
