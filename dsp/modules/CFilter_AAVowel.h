#pragma once

#include "dsp/analog/VFX_VowelFilter.h"
#include "framework/IDSPModule.h"

namespace Tarq
{
// The "vowel" layer filter: one vowel filter per voice on the default five-vowel sequence, morphed by the
// fader (parameter 0) with a brightness (parameter 1). All voices of all layers read one set of tables.
class CFilter_AAVowel : public IDSPModule
{
public:
    CFilter_AAVowel();
    ~CFilter_AAVowel() override;

    void reset() noexcept override;
    void allocate() noexcept override;
    void deallocate() noexcept override;
    void setParameter(int index, float value) noexcept override;
    void noteOn(int voice) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    void process(float** channels, int numSamples, int voice) noexcept override;

    // The process-wide table instance: built once, at 44,100 Hz (the engine's rate), and never rebuilt,
    // so no voice ever reads tables while they change.
    static VFX_VowelFilter& sharedTables();

    struct VowelVoice
    {
        VowelVoice();
        VFX_VowelFilter filter;
        float offsets[3] = {};
    };

    float faderValue = 0.0f, brightnessValue = 0.0f;
    VowelVoice* voices = nullptr; // 128 records while allocated

private:
    float voiceRate() const noexcept { return sampleRate > 0.0f ? sampleRate : 44100.0f; }
};
} // namespace Tarq
