#pragma once

#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Glide.h"

template <typename T> class VFX_Phaser;

// Stereo phaser: one to three groups of four first-order all-passes per channel, each group with feedback and
// the mix applied between groups, a peaking "resonance" filter after the last group, a power-shaped LFO sweep.
template <> class VFX_Phaser<float> : public FX<float>
{
  public:
    struct aaPhaser
    {
    };

    VFX_Phaser();

    void setSampleRate(float rate) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    void skipSamples(int count) noexcept override;
    void setParameter(long index, float value) noexcept override;
    int getNumParameters() noexcept override { return 13; }

    int getGroups() const noexcept { return groups; }
    // The left and right sweep amounts of the last control update, for the display.
    float display[2] = {};

    struct Channel
    {
        float state[3][4] = {}, store[3] = {};
        float coefficient[2] = {}, increment[2] = {};
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    Channel channel[2];

  private:
    void updateFrequencies() noexcept;
    void controlUpdate() noexcept;
    void design(Channel& c, float sweep, float peakGain) noexcept;

    int groups = 3;
    float base1 = 0, base2 = 0, sweepRange = 0, manualRange = 0, manualPosition = 0;
    float Q = 1, exponent = 1;
    double increment = 0;
    bool manual = false;
    float lfoPhase = 0;
    int interval = 44, countdown = 0;
    float invInterval = 1.0f / 44.0f;
    float gain = 0, gainTarget = 0, compensation = 1;
    float k = 0.99965197f;
    VFX_Glide feedback, leftPan, rightPan, dry, wet, offset, direct, cross;
    float pan = 0.5f;
    static constexpr float kUnityPan = 1.0000001f;
};
