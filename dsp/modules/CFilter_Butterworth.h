#pragma once

#include "framework/IDSPModule.h"
#include "dsp/primitives/SpectrumFifo.h"
#include "foundation/SharedValues.h"

namespace Tarq
{
// The filter of every effect chain: four first-order low-pass stages with feedback from the last, whose
// output mix gives the sixteen responses. Runs as a stereo effect on voice record 0.
class CFilter_Butterworth : public IDSPModule
{
  public:
    static constexpr int kNumVoices = 128;

    CFilter_Butterworth();

    // The response code of a stored name; 0 ("lp6") for a name not in the table.
    static int modeFromName(const char* name) noexcept;
    // The name of a code, null for a code without one.
    static const char* nameFromMode(int code) noexcept;

    bool init() override;
    void reset() override;
    void setMode(int code) override;
    int getMode() override { return loadShared(mode); }
    void setParameter(int index, float value) override;
    float getParameter(int index) override { return index == 0 ? loadShared(cutoff) : index == 1 ? loadShared(resonance) : 0.0f; }
    float getModulatedParameter(int index, int voice) override;
    void setSampleRate(float rate) override;
    void noteOn(int voice) override;
    void setVoiceParameter(int index, int voice, float value) override;
    const char* getParameterName(int index) override;
    void process(float** channels, int numSamples, int voice) noexcept override;
    // Skips a block: clears the voice and advances the display with silence.
    void trigger(int numSamples, int voice) noexcept override;

    bool displayAttached = false;
    SpectrumFifo display{4410};

  private:
    struct Channel
    {
        float u = 0.0f, y[4] = {}, previous[4] = {};
    };
    struct Voice
    {
        Channel channel[2];
        float pendingCutoff = 0.0f, pendingResonance = 0.0f;
        bool primed = false;
        float frequency = 0.0f, feedback = 0.0f;
    };

    float weights[5] = {};
    Voice voices[kNumVoices];
    int mode = 3;
    float cutoff = 1.0f, resonance = 0.0f;
};
} // namespace Tarq
