#pragma once

#include "dsp/analog/TarqFX.h"
#include "dsp/modules/FilterParameters.h"
#include "framework/IDSPModule.h"

#include <atomic>
#include <memory>

namespace Tarq
{
// The "vintage" layer filter: one analog filter model per voice, chosen by the mode (0..7: v-lp12, v-lp24,
// v-hp12, v-hp24, v-bp12, v-bp24, v-notch12, v-notch24).
//
// setMode runs on the message thread while the audio thread may be processing: the new models are built
// aside and published; the audio thread picks them up at its next call, and the old set is freed by a later
// setMode once the audio thread has let go of it. If building fails, the old models stay.
class CFilter_AAVfx : public IDSPModule
{
public:
    static constexpr int kNoModel = 8;

    CFilter_AAVfx();
    ~CFilter_AAVfx() override;

    bool init() noexcept override;
    void reset() noexcept override;
    void setMode(int newMode) noexcept override;
    void setParameter(int index, float value) noexcept override { params.set(index, value); }
    float getParameter(int index) noexcept override { return params.get(index); }
    void noteOn(int voice) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    const char* getParameterName(int index) noexcept override { return FilterParameters::name(index, "DRIVEBEND"); }
    void process(float** channels, int numSamples, int voice) noexcept override;

    struct ModelSet
    {
        std::unique_ptr<FX<float>> models[128];
    };
    // The 128 models of a mode; null when an allocation fails. A mode outside 0..7 gives a set without models.
    static std::unique_ptr<ModelSet> createModels(int mode) noexcept;

    int mode = kNoModel;  // message-thread side
    FilterParameters params;
    float offsets[128][3] = {}; // audio-thread side

    // The model of a voice as the audio thread sees it (for the display and tests).
    FX<float>* model(int voice) noexcept;

private:
    ModelSet* acquire() noexcept;
    void collectRetired() noexcept;

    std::atomic<ModelSet*> published{nullptr};
    std::atomic<ModelSet*> inUse{nullptr};
    ModelSet* current = nullptr;
    ModelSet* retired[2] = {}; // at most one of them can still be in use
};
} // namespace Tarq
