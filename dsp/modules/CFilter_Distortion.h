#pragma once

#include "framework/IDSPModule.h"

namespace Tarq
{
// Per-voice soft clipper g·x / (1 + k·|x|) after the layer filters; curve and make-up gain follow one
// smoothed drive. At zero drive a settled voice passes untouched.
class CFilter_Distortion : public IDSPModule
{
public:
    CFilter_Distortion();

    bool init() noexcept override;
    void reset() noexcept override;
    void setParameter(int index, float value) noexcept override;
    void noteOn(int voice) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    void process(float** channels, int n, int voice) noexcept override;

    static float knee(float d) noexcept { return 40.0f * d * d * d * d; }
    static float gain(float d) noexcept { return (1.0f - 0.8f * d) * (1.0f + knee(d)); }

    float drive = 0.0f;

    struct Smoother
    {
        float coefficient = 0.0075f, current = 0.0f, target = 0.0f;
    };
    struct DistortionVoice
    {
        float modulation = 0.0f;
        Smoother knee, gain;
    };

    const DistortionVoice& voiceState(int voice) const noexcept { return voices[voice]; }

private:
    DistortionVoice voices[128];
};
} // namespace Tarq
