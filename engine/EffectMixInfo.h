#pragma once

#include "state/records/EffectRecords.h"

#include <juce_core/juce_core.h>

namespace Tarq
{
// Whether an effect of a group passes only its dry signal, and the short names of its dry, wet and mix
// parameters (empty where it has none); the content tools clean presets with it.
struct EffectMixInfo
{
    bool inaudible = false;
    juce::String dry, wet, mix;

    static EffectMixInfo of(const FX_GROUP_PRESET& group, int fxId);
};
} // namespace Tarq
