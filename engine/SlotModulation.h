#pragma once

#include "engine/VoiceDestinations.h"
#include "tables/ModDestinationMap.h"

// The look-ups of one voice's oscillator slot: an oscillator parameter's all-voice entry, the layer's own entry
// and the layer's entry for the slot. Each part is 0 without a look-up while its region is unmodulated.
struct SlotModulation
{
    const ModDestinationMap& map;
    int layer, oscillator, voice;
    bool layerModulated, oscillatorModulated;

    float all(int j) const noexcept
    {
        return oscillatorModulated ? map.getAll(VoiceDestinations::globalOscillatorId(oscillator, j)) : 0.0f;
    }
    float own(int j) const noexcept
    {
        return layerModulated ? map.getVoice(VoiceDestinations::layerOscillatorId(layer, oscillator, j), voice) : 0.0f;
    }
    float layerSum(int layerOwn) const noexcept
    {
        return layerModulated ? map.getSum(VoiceDestinations::layerId(layer, layerOwn), voice) : 0.0f;
    }
    float two(int j) const noexcept { return all(j) + own(j); }
    float four(int j, int layerOwn) const noexcept { return all(j) + layerSum(layerOwn) + own(j); }
};
