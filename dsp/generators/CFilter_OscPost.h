#pragma once

#include "framework/IDSPModule.h"

#include <algorithm>

namespace Tarq
{
// Per-voice colouring every generator applies before mixing: asymmetric drive, a wavefolder,
// a 10 Hz DC blocker while either is active, and an amplitude modulation that follows the note.
class CFilter_OscPost : public IDSPModule
{
  public:
    struct OscPostVoice
    {
        float modulation[4] = {};
        float dcInput0 = 1.0f;
        float dcFeedback0 = 0.0f;
        float dcState0 = 0.0f;
        float dcInput1 = 1.0f;
        float dcFeedback1 = 0.0f;
        float dcState1 = 0.0f;
        float note = 60.0f;
        float amPhase = 0.0f;
        float amDepth = 0.0f;
    };

    CFilter_OscPost();

    bool init() override;
    void reset() override;
    void setParameter(int index, float value) override;
    void noteOn(int voice) noexcept override;
    void setNote(int voice, float note) noexcept override { voices[voice].note = note; }
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    // The four modulation sums of a voice in one call, as setVoiceParameter(0..3) stores them.
    void setVoiceModulation(int voice, const float* four) noexcept
    {
        std::copy(four, four + 4, voices[voice].modulation);
    }
    void process(float** channels, int numSamples, int voice) noexcept override;

    OscPostVoice voices[128];
    float drive = 0.0f;
    float fold = 0.0f;
    bool stereo = false;
    float amDepth = 0.0f;
    float amTuning = 0.0f;

  private:
    float processingRate() const noexcept { return sampleRate > 0.0f ? sampleRate : 44100.0f; }
};
} // namespace Tarq
