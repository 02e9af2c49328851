/*
 * Keeps a copy of one effect group and writes it over a group of the engine's current preset. The
 * paste takes its own snapshot of the held group, so a later copy or clear can't alter an edit
 * still waiting, and it refreshes the engine once the record is replaced.
 */
#include "engine/FxGroupClipboard.h"

#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "foundation/TextUtilities.h"

#include <cstring>
#include <memory>

using namespace Tarq;

FxGroupClipboard& FxGroupClipboard::get()
{
    static FxGroupClipboard clipboard;
    return clipboard;
}

void FxGroupClipboard::clear()
{
    copied = 0;
    std::memset(&group, 0, sizeof(group));
}

void FxGroupClipboard::copyFxGroup(const FX_GROUP_PRESET& from)
{
    copied = 1;
    group = from;
}

bool FxGroupClipboard::pasteFxGroup(OS& engine, FX_GROUP_PRESET& target)
{
    // The target is found by address, and only its index goes into the edit.
    int index = -1;
    for (int g = 0; g < kNumFxGroups; ++g)
        if (&engine.currentPreset->fxGroups[g] == &target)
            index = g;
    // An all-zero group pasted before any copy would wipe the user's effects.
    if (copied == 0 || index < 0)
        return false;
    // An edit (OS::applyEdit): a load on another thread that holds the records meanwhile makes it once it ends.
    engine.applyEdit(
        [&engine, index, held = std::make_shared<const FX_GROUP_PRESET>(group)]
        {
            FX_GROUP_PRESET& pasted = engine.currentPreset->fxGroups[index];
            const ScopedCriticalRegion guard(engine.getEngineLock());
            // Has to be read before the record is overwritten; the impulse file is loaded again
            // only if the name differs.
            const auto impulseBefore = textFromField(pasted.chain.impulse.name);
            pasted = *held;
            // A default name takes the number of its new place: fxgrp5 pasted at index 1 becomes
            // fxgrp2. Other names are kept.
            if (std::strncmp(pasted.properties.name, "fxgrp", 5) == 0)
            {
                std::memset(pasted.properties.name, 0, sizeof(pasted.properties.name));
                std::snprintf(pasted.properties.name, sizeof(pasted.properties.name), "fxgrp%d", index + 1);
            }
            if (textFromField(pasted.chain.impulse.name) != impulseBefore)
                OSHelpers::FX::applyFxGroupImpulse(engine, index, OSHelpers::FX::ImpulseChange::file);
            engine.updateFromPreset();
            OSHelpers::FX::updateGlitchPatterns(engine);
        });
    return true;
}
