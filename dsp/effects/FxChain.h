#pragma once

#include "dsp/modules/CModSource_LFO.h"
#include "engine/records/EffectRecords.h"
#include "framework/LinkLists.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace Tarq
{
class CriticalRegion;
class Tolven;

// What a chain needs from its engine when it is prepared.
struct FxChainContext
{
    const void* editBuffer = nullptr;
    FX_CHAIN_PRESET* chainPreset = nullptr;
    Tolven* engine = nullptr;
    CriticalRegion* engineLock = nullptr;
    float controlRate = 1000.0f;
    juce::File impulsesFolder;
    float sampleRate = 44100.0f;
    int index = 0;
};

// One effect chain (an FX group's or the main chain). Until the effects exist it carries the chain's
// set-up and notification points and passes audio through untouched.
class FxChain
{
public:
    FxChain() = default;
    FxChain(const FxChain&) = delete;
    FxChain& operator=(const FxChain&) = delete;

    void prepare(const FxChainContext& context);
    void registerModules(Tolven& framework);
    void freeWorkBuffer() noexcept {}

    // Reads the impulse named in the record; a name that cannot be loaded leaves the chain without one.
    void loadImpulse(const IMPULSE_PRESET& record, const juce::File& folder, float sampleRate);
    void buildImpulseResponse();

    bool isGlitchKeyTriggered() const noexcept;
    void notifyChanged() const
    {
        if (onChange)
            onChange();
    }

    std::function<void()> onChange;
    FxChainContext context;
    CModSource_LFO lfos[2];
    ModulationLinks modulationLinks;
    juce::String impulseName;
    int impulseResponseRevision = 0;
};
} // namespace Tarq
