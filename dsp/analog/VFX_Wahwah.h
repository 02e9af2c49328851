#pragma once

#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Smoother.h"

template <typename T> class VFX_Wahwah;

// Stereo wah: an input high-pass and a saturating state-variable filter per channel, swept by an envelope
// follower, a pedal position or a clipped cosine LFO.
template <> class VFX_Wahwah<float> : public FX<float>
{
  public:
    struct aaWahwah
    {
    };

    VFX_Wahwah();

    void setSampleRate(float rate) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    void setParameter(long index, float value) noexcept override;
    int getNumParameters() noexcept override { return 17; }

    // The sweep frequencies (cycles per sample, scaled) of the left and right filters.
    float sweep[2] = {0.1f, 0.1f};
    int getInterval() const noexcept { return interval; }
    double getLeftPhase() const noexcept { return phase[0]; }

  private:
    void controlTick() noexcept;

    enum
    {
        sHighPass,
        sMinimum,
        sRange,
        sInputGain,
        sOutputGain,
        sCross,
        sDirect,
        sLeftPan,
        sRightPan,
        sEnvelopeGain,
        sMix,
        sDamping,
        kSmoothers
    };
    VFX_Smoother sm[kSmoothers];

    int mode = 0, interval = 22, countdown = 0;
    float pedal = 0, depth = 0, blend = 0, pan = 0.5f, q = 0.01f;
    double rightOffset = 0, phaseIncrement = 0, phase[2] = {};
    float attack = 0, release = 0, falling = 0;
    double envelope = 0, power = 0;
    float hp[2] = {}, lp[2] = {}, bp[2] = {};
    static constexpr float kPanConstant = 0.70710677f;
};
