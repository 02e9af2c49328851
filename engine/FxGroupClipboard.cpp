#include "engine/FxGroupClipboard.h"

#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "foundation/TextUtilities.h"

#include <cstring>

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
    int index = -1;
    for (int g = 0; g < kNumFxGroups; ++g)
        if (&engine.currentPreset->fxGroups[g] == &target)
            index = g;
    // An all-zero group pasted before any copy would wipe the user's effects.
    if (copied == 0 || index < 0)
        return false;
    const ScopedCriticalRegion guard(engine.getEngineLock());
    const auto impulseBefore = textFromField(target.chain.impulse.name);
    target = group;
    if (std::strncmp(target.properties.name, "fxgrp", 5) == 0)
    {
        std::memset(target.properties.name, 0, sizeof(target.properties.name));
        std::snprintf(target.properties.name, sizeof(target.properties.name), "fxgrp%d", index + 1);
    }
    if (textFromField(target.chain.impulse.name) != impulseBefore)
        OSHelpers::FX::applyFxGroupImpulse(engine, index, OSHelpers::FX::ImpulseChange::file);
    engine.updateFromPreset();
    OSHelpers::FX::updateGlitchPatterns(engine);
    return true;
}
