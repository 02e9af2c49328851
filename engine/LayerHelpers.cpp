/*
 * Lists, labels and edits the layers of a preset. The listing functions pack enabled layers into
 * integers whose numeric order is the wanted order, sort them and read the layer index back from
 * the low byte. Mute and solo are written at once through storeShared, while adding or removing
 * layers and sources is handed to the engine as an edit callback. Such a callback may run later
 * than the request, so it looks at the current preset again before changing it, and it holds the
 * engine lock for its direct writes to the layer record and the solo mask.
 */
#include "engine/LayerHelpers.h"
#include "foundation/TextUtilities.h"

#include "engine/OS.h"
#include "foundation/CriticalRegion.h"
#include "foundation/SharedValues.h"
#include "state/records/PresetDefaults.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace Tarq::LayerHelpers
{
namespace
{
int keyZonePart(const LAY_PRESET& layer) noexcept
{
    // The stored 255 (-1, no zone) sorts as 9.
    return u8(layer.keyZone) == 255 ? 9 : int(layer.keyZone);
}

int firstSource(const LAY_PRESET& layer) noexcept
{
    for (int k = 0; k < kNumOscillators; ++k)
        if (layer.sourceOsc.oscillators[k] != 0) return k;
    // One past the last slot, 63, so a layer without a source sorts behind those with one; it
    // still fits the eight bits that enabledKeys gives it.
    return 64;
}

// Takes the keys by value because it sorts them in place. An index has to stay below 256, or it
// would run into the next field of the key and be cut off here.
template <int Capacity> Tarq::IndexList<Capacity> sortedLowBytes(std::vector<int> keys)
{
    std::sort(keys.begin(), keys.end());
    Tarq::IndexList<Capacity> list;
    for (const int key : keys)
        list.add(key & 0xFF);
    return list;
}

std::vector<int> enabledKeys(const OS_PRESET& preset, bool withOscillator, int indexOffset)
{
    std::vector<int> keys;
    for (int l = 0; l < kNumLayers; ++l)
    {
        const auto& layer = preset.layers[l];
        if (layer.properties.enable == 0) continue;
        // The key zone sits from bit 16 up, the first source in bits 8 to 15 and the index in bits
        // 0 to 7. Zone 2, source 5 and layer 3 give 0x20503, which sorts before 0x20600 (zone 2,
        // source 6, layer 0) and yields 3 again from its low byte.
        int key = keyZonePart(layer) << 16 | (l + indexOffset);
        if (withOscillator) key |= firstSource(layer) << 8;
        keys.push_back(key);
    }
    return keys;
}
} // namespace

juce::String makeNumberedLabel(int number, const juce::String& text)
{
    // The separator is not ASCII, so it goes through fromUTF8; the plain char constructor of
    // juce::String expects ASCII.
    return juce::String(number) + juce::String::fromUTF8("\u200A\u2022\u200A") + text;
}

juce::String getLayerTitle(const OS_PRESET& preset, int layer)
{
    const auto& field = preset.layers[layer].properties.name;
    const auto name = textFromField(field, sizeof(field));
    // The default name is judged by position: "layer1" at index 0 becomes "Layer", but "layer3" at
    // index 0 is shown as it stands.
    return makeNumberedLabel(layer + 1, name == "layer" + juce::String(layer + 1) ? juce::String("Layer") : name);
}

LayerList getUnusedLayers(const OS_PRESET& preset)
{
    LayerList list;
    for (int l = 0; l < kNumLayers; ++l)
        if (preset.layers[l].properties.enable == 0) list.add(l);
    return list;
}

bool canAddLayer(const OS_PRESET& preset)
{
    return !getUnusedLayers(preset).empty();
}

LayerList getLayersInOrder(const OS_PRESET& preset)
{
    return sortedLowBytes<kNumLayers>(enabledKeys(preset, false, 0));
}

LayerList getLayersByKeyOrder(const OS_PRESET& preset)
{
    return sortedLowBytes<kNumLayers>(enabledKeys(preset, true, 0));
}

Tarq::IndexList<Tarq::kNumLayers + 1> getLayersInOrderWithGlobal(const OS_PRESET& preset)
{
    // The offset of 1 leaves 0 free for the preset level. Layer 0 in zone 0 has key 1, so the 0
    // added next sorts ahead of it.
    auto keys = enabledKeys(preset, false, 1);
    keys.push_back(0);
    return sortedLowBytes<kNumLayers + 1>(std::move(keys));
}

bool isMuted(const OS_PRESET& preset, int layer)
{
    return preset.layers[layer].properties.mute != 0;
}

bool isSoloed(const OS_PRESET& preset, int layer)
{
    return (preset.layerSoloMask >> (layer % 32) & 1u) != 0;
}

// The editor's buttons set mute and solo while a block renders; the render reads them as shared values.
void setMuted(OS_PRESET& preset, int layer, u8 value)
{
    storeShared(preset.layers[layer].properties.mute, value);
}

void setSoloed(OS_PRESET& preset, int layer, bool on)
{
    const u32 bit = 1u << (layer % 32);
    const u32 mask = loadShared(preset.layerSoloMask);
    storeShared(preset.layerSoloMask, on ? (mask | bit) : (mask & ~bit));
}

void setMutedExclusive(OS_PRESET& preset, int layer, u8 value)
{
    for (int l = 0; l < kNumLayers; ++l)
        storeShared(preset.layers[l].properties.mute, l == layer ? value : u8(0));
}

void setSoloedExclusive(OS_PRESET& preset, int layer, bool on)
{
    // Clears the sixteen layer bits and keeps the upper half: 0xA0005 becomes 0xA0000, and
    // switching layer 1 on then stores 0xA0002.
    u32 mask = loadShared(preset.layerSoloMask) & ~0xFFFFu;
    if (on) mask |= 1u << (layer % 32);
    storeShared(preset.layerSoloMask, mask);
}

void toggleSolo(OS_PRESET& preset, int layer, bool additive)
{
    // Read before anything is written. With layers 1 and 2 soloed, a plain click on 1 gives false
    // here, and the exclusive call then clears 2 as well.
    const bool on = !isSoloed(preset, layer);
    if (additive)
        setSoloed(preset, layer, on);
    else
        setSoloedExclusive(preset, layer, on);
}

int createLayer(OS& engine, std::function<void(int)> madeLater)
{
    return engine.applyPickingEdit(
        [&engine]
        {
            auto& preset = *engine.currentPreset;
            // The first layer that is off now: a load that ran meanwhile may have switched on the one that was free
            // when the user asked.
            const auto unused = getUnusedLayers(preset);
            if (unused.empty()) return -1;
            const int layer = unused[0];
            const auto name = "layer" + juce::String(layer + 1);
            {
                // The audio thread reads the layer records and the solo mask as it renders.
                const ScopedCriticalRegion lock(engine.getEngineLock());
                auto& lay = preset.layers[layer];
                // The defaults come first, so that the enable flag and the name set below are what
                // remains.
                setLayerDefaults(lay);
                lay.properties.enable = 1;
                // Clearing the whole field and copying at most its size less one leaves a
                // terminating zero after the name.
                std::memset(lay.properties.name, 0, sizeof(lay.properties.name));
                std::strncpy(lay.properties.name, name.toRawUTF8(), sizeof(lay.properties.name) - 1);
                // A solo bit left from the slot's earlier use would make the new layer start out
                // soloed.
                preset.layerSoloMask &= ~(1u << layer);
            }
            const auto unusedSlots = getUnusedOscillators(preset);
            const auto used = getUsedOscillators(preset);
            // A free slot is preferred so that the new layer shares no oscillator; with all slots
            // taken it shares the lowest one in use, and slot 0 is the fallback when both lists
            // are empty.
            const int slot = !unusedSlots.empty() ? unusedSlots[0] : (!used.empty() ? used[0] : 0);
            engine.setLayerSourceOscillator(layer, slot, true);
            return layer;
        },
        std::move(madeLater));
}

void deleteLayer(OS& engine, int layer)
{
    if (layer < 0 || layer >= kNumLayers) return;
    // The sound shown is noted when the user asks and compared when the edit runs, so a layer
    // number chosen for one sound is not applied to another.
    engine.applyEdit(
        [&engine, layer, shown = engine.shownSound()]
        {
            if (!engine.stillShows(shown)) return;
            auto& preset = *engine.currentPreset;
            // The sound keeps a layer: the one a load left alone stays, whichever the user saw beside it.
            if (preset.layers[layer].properties.enable != 0 && getLayersInOrder(preset).size() < 2) return;
            {
                const ScopedCriticalRegion lock(engine.getEngineLock());
                preset.layers[layer].properties.enable = 0;
                preset.layerSoloMask &= ~(1u << layer);
            }
            // Slots this layer alone played are released; slots other enabled layers share keep their flag here.
            const auto unused = getUnusedOscillators(preset);
            // Only the enable flag was cleared, so the layer's sources can still be read. If it
            // played slots 0 and 4 and another enabled layer plays 4, slot 0 alone is in both
            // lists and gets released.
            const auto own = getLayerOscillators(preset, layer);
            for (int slot = 0; slot < kNumOscillators; ++slot)
                if (unused.contains(slot) && own.contains(slot)) engine.setLayerSourceOscillator(layer, slot, false);
            engine.updateFromPreset();
        });
}

void removeLayerSource(OS& engine, int layer, int slot)
{
    if (layer < 0 || layer >= kNumLayers || slot < 0 || slot >= kNumOscillators) return;
    engine.applyEdit(
        [&engine, layer, slot, shown = engine.shownSound()]
        {
            if (!engine.stillShows(shown)) return;
            // The layer's last source stays: a load may have left it with this one alone.
            const auto own = getLayerOscillators(*engine.currentPreset, layer);
            // A slot the layer does not play is ignored, so a repeated request changes nothing.
            if (own.size() < 2 || !own.contains(slot)) return;
            engine.setLayerSourceOscillator(layer, slot, false);
        });
}

void cutLayerSource(OS& engine, int layer, int slot)
{
    if (layer < 0 || layer >= kNumLayers || slot < 0 || slot >= kNumOscillators) return;
    engine.applyEdit(
        [&engine, layer, slot, shown = engine.shownSound()]
        {
            if (!engine.stillShows(shown)) return;
            engine.setLayerSourceOscillator(layer, slot, false);
            auto& preset = *engine.currentPreset;
            // Tested after the slot was taken out: a layer that still has a source stays enabled,
            // and the edit ends here.
            if (!getLayerOscillators(preset, layer).empty()) return;
            {
                const ScopedCriticalRegion lock(engine.getEngineLock());
                preset.layers[layer].properties.enable = 0;
            }
            engine.updateFromPreset();
        });
}
} // namespace Tarq::LayerHelpers
