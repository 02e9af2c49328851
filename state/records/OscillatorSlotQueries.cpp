/*
 * Finds which oscillator slots and layers belong together by scanning the layers' source flags on
 * each call; no result is kept. A slot counts as used when at least one enabled layer has its flag
 * set. The used and unused lists share that one test, so together they hold each slot once, in
 * ascending order.
 */
#include "state/records/OscillatorSlotQueries.h"

using namespace Tarq;

namespace
{
bool layerEnabled(const OS_PRESET& preset, int layer) noexcept
{
    return preset.layer(layer).properties.enable != 0;
}

bool slotInLayer(const OS_PRESET& preset, int layer, int slot) noexcept
{
    return preset.layer(layer).sourceOsc.oscillators[slot] != 0;
}

bool slotUsed(const OS_PRESET& preset, int slot) noexcept
{
    for (int l = 0; l < kNumLayers; ++l)
        if (layerEnabled(preset, l) && slotInLayer(preset, l, slot))
            return true;
    return false;
}
} // namespace

SlotList getLayerOscillators(const OS_PRESET& preset, int layer) noexcept
{
    SlotList list;
    // A bad layer index ends here with an empty list, since layer() guards its index with nothing
    // but an assert.
    if (layer < 0 || layer >= kNumLayers)
        return list;
    for (int s = 0; s < kNumOscillators; ++s)
        if (slotInLayer(preset, layer, s))
            list.add(s);
    return list;
}

SlotList getUsedOscillators(const OS_PRESET& preset) noexcept
{
    SlotList list;
    for (int s = 0; s < kNumOscillators; ++s)
        if (slotUsed(preset, s))
            list.add(s);
    return list;
}

SlotList getUnusedOscillators(const OS_PRESET& preset) noexcept
{
    SlotList list;
    for (int s = 0; s < kNumOscillators; ++s)
        if (!slotUsed(preset, s))
            list.add(s);
    return list;
}

LayerList getLayersUsingOscillator(const OS_PRESET& preset, int slot) noexcept
{
    LayerList list;
    // The slot later indexes the flag array directly, so it is checked first.
    if (slot < 0 || slot >= kNumOscillators)
        return list;
    for (int l = 0; l < kNumLayers; ++l)
        if (layerEnabled(preset, l) && slotInLayer(preset, l, slot))
            list.add(l);
    return list;
}

const char* getOscillatorTypeShortName(int type) noexcept
{
    static constexpr const char* kNames[kNumOscillatorTypes] = {"OSC", "SMP", "TS", "WT", "RET", "CLD", "FM", "GRN"};
    // A type of -1 gives "", not a null pointer.
    return type >= 0 && type < kNumOscillatorTypes ? kNames[type] : "";
}
