// The voice path's modules joining the engine, and the play positions of the pattern players.
#include "engine/OS.h"
#include "state/conversion/ConversionHelpers.h"
#include "tables/ModDestinationLookup.h"
#include "tables/SharedTables.h"
#include "tables/TableLog.h"

#include <atomic>

using namespace Tarq;

void OS::registerVoiceModules()
{
    // The random LFO shapes draw from the engine's generator, so renders repeat.
    for (int L = 0; L < kNumLayers; ++L)
    {
        LayerDSP& dsp = layers[L];
        for (auto& s : dsp.stepSource)
            addModule(&s);
        for (auto& l : dsp.lfo)
            l.setNoiseGenerator(&random);
        // Each layer's arpeggiator plays the notes its own tracker holds.
        layerPlay[L].pattern.generator.heldNotes = &layerTracker(L);
    }
    mainModulation.vibratoLfo.setNoiseGenerator(&random);
    for (auto& l : mainModulation.mainLfos)
        l.setNoiseGenerator(&random);
}

float OS::getLayerArpPosition(int layer) const noexcept
{
    if (layer < 0 || layer >= kNumLayers) return -1.0f;
    const PatternPlayer& p = layerPlay[layer].pattern;
    const bool held = p.generator.heldNotes != nullptr && p.generator.heldNotes->heldCount > 0;
    if (!held && !(p.generator.holdValue >= 0.0f)) return -1.0f;
    return float(p.generator.step) + float(p.stepPhase);
}

void OS::publishArpPositions() noexcept
{
    for (int L = 0; L < kNumLayers; ++L)
        shownArpPositions[size_t(L)].store(getLayerArpPosition(L), std::memory_order_relaxed);
    shownArpLeadLayer.store(arpLeadLayer, std::memory_order_relaxed);
}

float OS::getShownArpPosition(int layer) const noexcept
{
    if (layer < 0 || layer >= kNumLayers) return -1.0f;
    return shownArpPositions[size_t(layer)].load(std::memory_order_relaxed);
}

float OS::getShownGlobalArpPosition() const noexcept
{
    return getShownArpPosition(shownArpLeadLayer.load(std::memory_order_relaxed));
}

void OS::resolveMainModDestinations()
{
    // Left to a load running on another thread, which refreshes the whole sound once it ends.
    const auto loads = lockForRefresh();
    if (!loads.ownsLock())
        return;
    // Resolved aside, then each slot's word goes from its old destination to its new one: the control tick never
    // meets a slot cleared on the way.
    i32 resolved[24] = {};
    const auto& sourceNames = sharedTables().modSourceNames;
    for (int i = 0; i < 24; ++i)
    {
        const auto& slot = currentPreset->modMatrix[i];
        const auto destination = Conversion::text(slot.destination);
        auto& known = resolvedMainMod[i];
        // Every refresh would find an unknown name unknown again: it is looked up and said once, until it changes.
        if (known.source == int(slot.src) && known.destination == destination)
        {
            resolved[i] = known.index;
            continue;
        }
        known.source = int(slot.src);
        known.destination = destination;
        known.index = destination == "---" ? 0 : findModDestinationIndex(destination);
        resolved[i] = known.index;
        if (destination == "---" || known.index != 0) continue;
        const auto source = sourceNames.find(slot.src);
        const juce::String sourceName = source != sourceNames.end() ? source->second : juce::String(int(slot.src));
        TableLog::write(TableLog::kWarn, "mod dest not found for source: " + sourceName);
    }
    for (int i = 0; i < 24; ++i)
        storeShared(mainModDestination[i], resolved[i]);
}
