#include "dsp/effects/FxChain.h"

#include "framework/Tolven.h"

namespace Tarq
{
void FxChain::prepare(const FxChainContext& c)
{
    context = c;
}

void FxChain::registerModules(Tolven& framework)
{
    for (auto& lfo : lfos)
        framework.addModule(&lfo);
}

void FxChain::loadImpulse(const IMPULSE_PRESET& record, const juce::File&, float)
{
    impulseName = juce::String::fromUTF8(record.name, int(strnlen(record.name, sizeof(record.name))));
    buildImpulseResponse();
}

void FxChain::buildImpulseResponse()
{
    ++impulseResponseRevision;
}

bool FxChain::isGlitchKeyTriggered() const noexcept
{
    return context.chainPreset != nullptr && context.chainPreset->glitch.midiTrigger != 0;
}
} // namespace Tarq
