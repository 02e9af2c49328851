#pragma once

#include "dsp/modules/FilterParameters.h"
#include "framework/IDSPModule.h"

namespace Tarq
{
// Turns the cutoff into a pitch: a stereo recirculating delay of half the period of a note between
// MIDI notes 0 and 128 per voice, with feedback from the resonance. The delay memory exists only
// between `allocate` and `deallocate`.
class CFilter_Comb : public IDSPModule
{
public:
    enum Mode
    {
        FbkPos, FbkNeg, FfwPos, FfwNeg
    };

    CFilter_Comb();
    ~CFilter_Comb() override;

    bool init() noexcept override;
    void reset() noexcept override;
    void allocate() noexcept override;
    void deallocate() noexcept override;
    void setMode(int newMode) noexcept override { mode = newMode; }
    void setParameter(int index, float value) noexcept override { params.set(index, value); }
    float getParameter(int index) noexcept override { return params.get(index); }
    void setSampleRate(float rate) noexcept override;
    void noteOn(int voice) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override
    {
        voices[voice].modulation.store(index, value);
    }
    const char* getParameterName(int index) noexcept override { return FilterParameters::name(index, "SATURATION"); }
    void process(float** channels, int n, int voice) noexcept override;
    void tick(int voice) noexcept override { voices[voice].modulation.tick(params); }

    int mode = FbkPos;
    FilterParameters params;
    float semitoneRatio = 0.0f, lowestFrequency = 0.0f, nyquist = 0.0f;
    int maxDelay = 0;

    struct Line
    {
        float* buffer;
        int length;
        int write;
        float delay, feedback; // smoothed
    };
    struct CombVoice
    {
        Line lines[2];
        bool primed;
        TickedModulation modulation;
    };

    const CombVoice& voiceState(int voice) const noexcept { return voices[voice]; }

private:
    CombVoice voices[128] = {};
    float* memory = nullptr; // every line's buffer, in one block
};
} // namespace Tarq
