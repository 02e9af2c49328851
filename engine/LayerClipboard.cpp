/*
 * Holds copies of a layer, or of its filter, settings or arp parts, and writes them into the
 * engine's current preset. The copied flags say which parts can be pasted; whole layer, filters
 * and settings share one held layer, while the arp part has its own records. A paste checks its
 * flag and target, then sends an edit that works on a snapshot of the clipboard with the engine
 * suspended. A layer paste also brings the oscillators the layer refers to, without replacing
 * those already in use.
 */
#include "engine/LayerClipboard.h"

#include "engine/OS.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"

#include <cstring>
#include <memory>

using namespace Tarq;

namespace
{
// Compares addresses, not contents: an equal copy of a layer still gives -1, and the pastes then
// return false.
int layerIndex(const OS& engine, const LAY_PRESET& layer) noexcept
{
    for (int l = 0; l < kNumLayers; ++l)
        if (&engine.currentPreset->layers[l] == &layer)
            return l;
    return -1;
}

// The filter section: the routing switch (not the mix), both filters and the amplifier.
void copyFilterSection(LAY_PRESET& to, const LAY_PRESET& from) noexcept
{
    to.filterRouting.parallel = from.filterRouting.parallel;
    to.filters[0] = from.filters[0];
    to.filters[1] = from.filters[1];
    to.amp = from.amp;
}

// A paste goes in as an edit (OS::applyEdit), with the audio thread out while it replaces what it plays: now, or,
// while a load on another thread holds the records, by that load once it ends, into the records it leaves, from
// what the clipboard held when it was asked for.
template <typename Paste>
void pasteAsEdit(OS& engine, const LayerClipboard& clipboard, Paste paste)
{
    engine.applyEdit(
        [&engine, held = std::make_shared<const LayerClipboard>(clipboard), paste]
        {
            engine.suspendAndLock();
            // Runs on every way out of the edit, an exception included, so the engine can't stay
            // suspended.
            const juce::ScopeGuard resume{[&engine] { engine.unlockAndResume(); }};
            paste(*held, *engine.currentPreset);
        });
}

// A layer's paste also stops the voices that play what it replaces.
template <typename Paste>
void pasteIntoLayer(OS& engine, const LayerClipboard& clipboard, int l, Paste paste)
{
    pasteAsEdit(engine, clipboard,
                [&engine, l, paste](const LayerClipboard& held, OS_PRESET& p)
                {
                    engine.initEventPool();
                    paste(held, p.layers[l]);
                });
}

// Serves both directions, from a layer to the clipboard and back, so the parts taken are the parts
// put back. Filters, amplifier and arp are left out.
void copySettings(LAY_PRESET& to, const LAY_PRESET& from) noexcept
{
    to.properties = from.properties;
    to.sourceOsc = from.sourceOsc;
    to.portamento = from.portamento;
    to.keyRange = from.keyRange;
    to.lfos[0] = from.lfos[0];
    to.lfos[1] = from.lfos[1];
}
} // namespace

LayerClipboard& LayerClipboard::get()
{
    static LayerClipboard clipboard;
    return clipboard;
}

LayerClipboard::LayerClipboard()
{
    clear();
}

void LayerClipboard::clear()
{
    layerCopied = filtersCopied = settingsCopied = arpCopied = 0;
    std::memset(&layer, 0, sizeof(layer));
    sourceEngine = nullptr;
    setArpDefaults(arp);
    setArpPatternDefaults(arpPattern);
    setSequenceDefaults(sequence);
    for (int i = 0; i < kNumOscillators; ++i)
    {
        setOscillatorDefaults(osc[i]);
        std::memset(oscNames[i].name, 0, sizeof(oscNames[i].name));
        // Four characters without a terminator: the memset before this left zeros after them.
        std::memcpy(oscNames[i].name, "OSC/", 4);
        setFMPresetDefaults(fm[i]);
        setCloudDefaults(cloud[i]);
        setRetroDefaults(retro[i]);
        setGrainDefaults(grain[i]);
    }
}

void LayerClipboard::copyLayer(OS& engine, const LAY_PRESET& from)
{
    // A whole layer includes its filters and settings, so those can be pasted from it too. The arp
    // flag stays as it was, since copyArp fills separate records.
    layerCopied = filtersCopied = settingsCopied = 1;
    layer = from;
    sourceEngine = &engine;
    const auto& p = *engine.currentPreset;
    // A layer refers to oscillators by index, and which of them will be free is known only at the
    // paste, so the whole set is taken.
    std::memcpy(osc, p.osc, sizeof(osc));
    std::memcpy(oscNames, p.oscNames, sizeof(oscNames));
    std::memcpy(fm, p.fm, sizeof(fm));
    std::memcpy(cloud, p.cloud, sizeof(cloud));
    std::memcpy(retro, p.retro, sizeof(retro));
    std::memcpy(grain, p.grain, sizeof(grain));
}

bool LayerClipboard::pasteLayer(OS& engine, LAY_PRESET& target)
{
    const int l = layerIndex(engine, target);
    if (layerCopied == 0 || l < 0)
        return false;
    pasteIntoLayer(engine, *this, l,
                [&engine](const LayerClipboard& copy, LAY_PRESET& pasted)
                {
                    auto& p = *engine.currentPreset;
                    // Taken before the layer is overwritten: afterwards the pasted layer's own
                    // oscillators would count as used, and their sounds would not be brought in.
                    auto used = getUsedOscillators(p);
                    // The init patch's lone saw is no sound worth keeping.
                    if (used.size() == 1 && std::strcmp(p.oscNames[0].name, "OSC/BASIC_SAW") == 0)
                        used = {};
                    // Also gathered before the paste, from enabled layers only. The last group is
                    // left out because it is the fallback below.
                    bool groupUsed[kNumFxGroups - 1] = {};
                    for (const auto& other : p.layers)
                        if (other.properties.enable != 0 && other.properties.fxGroup >= 0
                            && other.properties.fxGroup < kNumFxGroups - 1)
                            groupUsed[other.properties.fxGroup] = true;

                    pasted = copy.layer;
                    for (int i = 0; i < kNumOscillators; ++i)
                    {
                        // If the copied layer uses oscillators 0 and 2 and 0 is in use, only 2 is
                        // brought in; the layer then plays the preset's own 0.
                        if (pasted.sourceOsc.oscillators[i] == 0 || used.contains(i))
                            continue;
                        p.osc[i] = copy.osc[i];
                        p.fm[i] = copy.fm[i];
                        p.cloud[i] = copy.cloud[i];
                        p.retro[i] = copy.retro[i];
                        p.grain[i] = copy.grain[i];
                        engine.loadOscillatorSample(i, copy.oscNames[i].name);
                    }
                    const int group = pasted.properties.fxGroup;
                    // The group number is kept only if an enabled layer of this preset already
                    // used that group; otherwise the layer goes to the last group.
                    if (group < 0 || group >= kNumFxGroups - 1 || !groupUsed[group])
                        pasted.properties.fxGroup = i8(kNumFxGroups - 1);
                    renumberLayerName(engine, pasted);
                });
    return true;
}

void LayerClipboard::copyFilters(const LAY_PRESET& from)
{
    filtersCopied = 1;
    copyFilterSection(layer, from);
}

bool LayerClipboard::pasteFilters(OS& engine, LAY_PRESET& target)
{
    const int l = layerIndex(engine, target);
    if (filtersCopied == 0 || l < 0)
        return false;
    pasteIntoLayer(engine, *this, l,
                [](const LayerClipboard& copy, LAY_PRESET& pasted) { copyFilterSection(pasted, copy.layer); });
    return true;
}

void LayerClipboard::copyLayerSettings(const LAY_PRESET& from)
{
    settingsCopied = 1;
    copySettings(layer, from);
}

bool LayerClipboard::pasteLayerSettings(OS& engine, LAY_PRESET& target)
{
    const int l = layerIndex(engine, target);
    if (settingsCopied == 0 || l < 0)
        return false;
    pasteIntoLayer(engine, *this, l,
                [&engine](const LayerClipboard& copy, LAY_PRESET& pasted)
                {
                    copySettings(pasted, copy.layer);
                    renumberLayerName(engine, pasted);
                });
    return true;
}

// An index of -1 stands for the preset's own arp, 0 and up for a layer's. Anything else is
// ignored, and the clipboard keeps what it had.
void LayerClipboard::copyArp(const OS_PRESET& preset, int l)
{
    if (l < -1 || l >= kNumLayers)
        return;
    arpCopied = 1;
    arp = l < 0 ? preset.arp : preset.layers[l].arp;
    arpPattern = l < 0 ? preset.arpPattern : preset.layers[l].arpPattern;
    sequence = l < 0 ? preset.sequence : preset.layers[l].sequence;
}

bool LayerClipboard::pasteArp(OS& engine, OS_PRESET& preset, int l)
{
    // The edit writes to the engine's current preset, so a request naming another preset is
    // refused.
    if (arpCopied == 0 || l < -1 || l >= kNumLayers || &preset != engine.currentPreset)
        return false;
    pasteAsEdit(engine, *this,
                [&engine, l](const LayerClipboard& copy, OS_PRESET& p)
                {
                    (l < 0 ? p.arp : p.layers[l].arp) = copy.arp;
                    (l < 0 ? p.arpPattern : p.layers[l].arpPattern) = copy.arpPattern;
                    (l < 0 ? p.sequence : p.layers[l].sequence) = copy.sequence;
                    // Comes after all three records are in, so the engine takes them up as a set.
                    engine.updateFromPreset();
                });
    return true;
}

// Only a name that begins with layer is changed: layer3 pasted at index 0 becomes layer1. The
// field is zeroed first, so nothing of a longer name stays behind.
void LayerClipboard::renumberLayerName(OS& engine, LAY_PRESET& target)
{
    const int l = layerIndex(engine, target);
    if (l < 0 || std::strncmp(target.properties.name, "layer", 5) != 0)
        return;
    std::memset(target.properties.name, 0, sizeof(target.properties.name));
    std::snprintf(target.properties.name, sizeof(target.properties.name), "layer%d", l + 1);
}
