#include "engine/FxGroupApply.h"

#include "engine/OS.h"

using namespace Tarq;

namespace OSHelpers::FX
{
namespace
{
template <typename Apply> void applyFxGroupEffect(OS& engine, int group, Apply apply)
{
    if (group < 0 || group >= OS::kNumFxChains) return;
    const ScopedCriticalRegion lock(engine.getEngineLock());
    apply(engine.fxChains[group]);
}
} // namespace

void applyFxGroupFilter(OS& engine, int group)
{
    applyFxGroupEffect(engine, group, [](FxChain& chain) { chain.applyFilterPreset(); });
}

void applyFxGroupDelay(OS& engine, int group)
{
    applyFxGroupEffect(engine, group, [](FxChain& chain) { chain.applyDelayPreset(); });
}

void applyFxGroupReverb(OS& engine, int group)
{
    applyFxGroupEffect(engine, group, [](FxChain& chain) { chain.applyReverbPreset(); });
}
} // namespace OSHelpers::FX
