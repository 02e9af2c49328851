#pragma once

#include "dsp/modules/FilterParameters.h"
#include "framework/IDSPModule.h"
#include "dsp/primitives/Float4.h"

namespace Tarq
{
// Saturating state-variable filter in twelve modes: low-pass, high-pass, band-pass and notch at 12, 24 or
// 48 dB per octave, as a cascade of one, two or four two-pole stages.
class CFilter_Multimode : public IDSPModule
{
public:
    enum Mode
    {
        LP12, LP24, LP48, HP12, HP24, HP48, BP12, BP24, BP48, NT12, NT24, NT48, kNumModes
    };

    CFilter_Multimode();

    bool init() noexcept override;
    void reset() noexcept override;
    void setMode(int newMode) noexcept override { mode = newMode; }
    void setParameter(int index, float value) noexcept override { params.set(index, value); }
    float getParameter(int index) noexcept override { return params.get(index); }
    void setSampleRate(float rate) noexcept override { IDSPModule::setSampleRate(rate); }
    void noteOn(int voice) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    const char* getParameterName(int index) noexcept override { return FilterParameters::name(index, "SATURATION"); }
    void process(float** channels, int n, int voice) noexcept override;

    int mode = LP24;
    FilterParameters params;

private:
    // Rows of one two-pole stage: the two integrators (lp, bp) and the last notch and high-pass outputs.
    struct Stage
    {
        Float4 lp, notch, hp, bp;
    };
    struct MultimodeVoice
    {
        Stage stages[4];
        float coefficients[4]; // g, k, d, a
        float modulation[3];
        bool primed;
    };

    MultimodeVoice voices[128];
};
} // namespace Tarq
