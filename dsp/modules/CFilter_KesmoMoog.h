/*
 * Declares a per-voice wrapper around a ladder core that holds parameters common to the voices and
 * adds each voice's offsets when it processes a block. A parameter or offset change therefore
 * takes effect at the next process call, while setMode acts on the cores at once.
 */
#pragma once

#include "dsp/modules/FilterParameters.h"
#include "framework/IDSPModule.h"
#include "dsp/modules/KesmoLadderCore.h"

namespace Tarq
{
// The layer's four-pole ladder filter: one saturating zero-delay-feedback ladder per voice, with a low-pass
// (mode 0) or high-pass (mode 1) output mix.
class CFilter_KesmoMoog : public IDSPModule
{
public:
    CFilter_KesmoMoog();

    bool init() noexcept override;
    void reset() noexcept override;
    void setMode(int newMode) noexcept override;
    void setParameter(int index, float value) noexcept override { params.set(index, value); }
    float getParameter(int index) noexcept override { return params.get(index); }
    void noteOn(int voice) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    const char* getParameterName(int index) noexcept override { return FilterParameters::name(index, "DRIVE"); }
    void process(float** channels, int n, int voice) noexcept override;

    int mode = 2;
    FilterParameters params;

    struct LadderVoice
    {
        KesmoLadderCore core;
        // Each offset is added to the entry of params.values with the same index; a new note or
        // mode change zeroes them.
        float pending[3] = {};
    };

    const LadderVoice& voiceState(int voice) const noexcept { return voices[voice]; }

private:
    LadderVoice voices[128];
};
} // namespace Tarq
