#include "engine/OS.h"

#include "foundation/SharedValues.h"
#include "foundation/TextUtilities.h"
#include "tables/MatrixSlotRebuild.h"
#include "tables/ModDestinationLookup.h"
#include "tables/NameKeys.h"
#include "tables/SharedTables.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include <span>

using namespace Tarq;

namespace
{
// Above 10 a fixed tempo, below -0.1 a factor on the host tempo, else the host tempo.
constexpr f64 kTempoModes[kNumTempoModes] = {-0.5, 0.0, -2.0, 0.0};

} // namespace

LayerDSP::LfoSettings OS::layerLfoSettings(const LFO_PRESET& lfo) noexcept
{
    LayerDSP::LfoSettings s;
    s.shape = lfo.shape;
    for (int i = 0; i < 16; ++i)
        s.userSteps[i] = i8(lfo.userShape[i]);
    s.sync = lfo.sync;
    s.trigger = lfo.trigger;
    s.offset = lfo.offset;
    s.granularity = lfo.granularity;
    s.smooth = lfo.smoothing;
    s.rateEnvelopeDelay = lfo.speedDelay;
    s.rateEnvelopeAttack = lfo.speedAttack;
    s.depthEnvelopeDelay = lfo.depthDelay;
    s.depthEnvelopeAttack = lfo.depthAttack;
    return s;
}

void OS::updateLayerFilters(int k)
{
    // Left to a load running on another thread, which refreshes the whole sound once it ends.
    const auto loads = lockForRefresh();
    if (!loads.ownsLock())
        return;
    if (k < 0 || k >= kNumLayers)
        return;
    const auto& L = currentPreset->layers[k];
    auto& d = layers[k];
    d.setRouting(L.filterRouting.parallel != 0, L.filters[0].enable != 0, L.filters[1].enable != 0);
    // Only a change of filter kind takes the engine lock; modes and envelope times are plain values.
    for (int slot = 0; slot < 2; ++slot)
        d.setupFilter(slot, L.filters[slot].type, L.filters[slot].envDelay, L.filters[slot].envHold, this);
}

void OS::rebuildLayerModulation(int k)
{
    // Left to a load running on another thread, which refreshes the whole sound once it ends.
    const auto loads = lockForRefresh();
    if (!loads.ownsLock())
        return;
    if (k < 0 || k >= kNumLayers)
        return;
    const LAY_PRESET& L = currentPreset->layers[k];
    LayerModulationInputs& built = layerModulationBuiltFrom[k];
    const auto* matrices = reinterpret_cast<const std::byte*>(&L) + offsetof(LAY_PRESET, funcMatrix);
    const i8 lfoAmounts[4] = {L.lfos[0].volume, L.lfos[0].pan, L.lfos[1].volume, L.lfos[1].pan};
    if (built.record == &L && std::memcmp(built.matrices, matrices, sizeof built.matrices) == 0 &&
        std::memcmp(built.lfoAmounts, lfoAmounts, sizeof lfoAmounts) == 0)
        return;
    relinkLayerModulation(k);
    // Noted after the rebuild, which empties the slots it cannot play.
    built.record = &L;
    std::memcpy(built.matrices, matrices, sizeof built.matrices);
    std::memcpy(built.lfoAmounts, lfoAmounts, sizeof lfoAmounts);
}

void OS::relinkLayerModulation(int k)
{
    auto& L = currentPreset->layers[k];
    auto& d = layers[k];
    bool lfoUsed[2] = {}, envUsed[LayerDSP::kNumMultistage] = {}, stepUsed[LayerDSP::kNumSteps] = {};
    // The LFOs' own settings go over with the control tick (OS::tickLayerSettings), which owns the modules.
    for (int j = 0; j < 2; ++j)
        lfoUsed[j] = L.lfos[j].volume != 0 || L.lfos[j].pan != 0;

    // Built aside: the audio thread reads the layer's links while it renders.
    FunctionLinks functionLinks;
    ModulationLinks modulationLinks;
    const GeneratorUse use{lfoUsed, envUsed, stepUsed};
    IDSPModule* functions[5] = {&d.functionResult[0], &d.functionResult[1], &d.functionResult[2],
                                &d.functionResult[3], &d.functionResult[4]};
    rebuildFuncMatrixSlots(std::span<FUNCMATRIX_SLOT>(L.funcMatrix), std::span<IDSPModule* const>(d.modulationSources),
                           functionLinks, use, std::span<IDSPModule* const>(functions));
    rebuildModMatrixSlots(k, std::span<MODMATRIX2_SLOT>(L.modMatrix), std::span<IDSPModule* const>(d.modulationSources),
                          modulationLinks, use);

    const auto same = [](const bool* a, const bool* b, int n) { return std::equal(a, a + n, b); };
    if (functionLinks == d.functionLinks && d.modulationLinks.sameRouting(modulationLinks) &&
        same(d.lfoEnabled, lfoUsed, 2) && same(d.msegEnabled, envUsed, LayerDSP::kNumMultistage) &&
        same(d.stepEnabled, stepUsed, LayerDSP::kNumSteps))
    {
        // Only depths moved: a value change, which never holds up the render.
        d.modulationLinks.takeAmounts(modulationLinks);
        return;
    }
    // A new routing goes in with the refresh's other changes of structure (the arrays are captured as copies).
    // The envelopes and step LFOs read their records in place; the control tick hands them over while they run,
    // so they are set here only while the audio thread is out.
    getEngineLock().change(
        [this, k, record = &L, beat = tempo, functionLinks, modulationLinks, lfoUsed, envUsed, stepUsed, functions]
        {
            auto& layer = layers[k];
            for (int j = 0; j < LayerDSP::kNumMultistage; ++j)
                layer.multistageEnvelope[j].setEnvelope(&record->envelopes[j], beat);
            for (int j = 0; j < LayerDSP::kNumSteps; ++j)
                layer.stepSource[j].setEnvelope(&record->stepLfos[j], beat);
            layer.functionLinks = functionLinks;
            // A result nothing computes any more reads as zero, not as the last value it had.
            for (int f = 0; f < 5; ++f)
            {
                bool computed = false;
                for (int e = 0; e < functionLinks.count; ++e)
                    computed = computed || functionLinks.entries[e].target == functions[f];
                if (!computed) layer.functionResult[f].reset();
            }
            layer.modulationLinks = modulationLinks;
            std::copy(std::begin(lfoUsed), std::end(lfoUsed), layer.lfoEnabled);
            std::copy(std::begin(envUsed), std::end(envUsed), layer.msegEnabled);
            std::copy(std::begin(stepUsed), std::end(stepUsed), layer.stepEnabled);
            const bool running = LayerDSP::anyEnabled(layer.msegEnabled) || LayerDSP::anyEnabled(layer.stepEnabled);
            sourceRunningLayers = running ? sourceRunningLayers | 1u << k : sourceRunningLayers & ~(1u << k);
        });
}


void OS::updateFxGroupLfos(int k)
{
    if (k < 0 || k >= kNumFxChains)
        return;
    // The chain's tick hands the records to its LFOs itself (FxChain::tickLfos): they run on the audio thread.
    bumpChangeCounter(66 + k);
}

void OS::rebuildFxGroupModMatrix(int k)
{
    // Left to a load running on another thread, which refreshes the whole sound once it ends.
    const auto loads = lockForRefresh();
    if (!loads.ownsLock())
        return;
    if (k < 0 || k >= kNumFxChains)
        return;
    ModulationLinks links;
    for (auto& slot : currentPreset->fxGroups[k].modSlots)
    {
        // Most slots are off: their names are not read.
        if (slot.enable == 0 || slot.depth == 0) continue;
        const auto source = NameKeys::boundedName(slot.source, sizeof(slot.source));
        const auto destination = NameKeys::boundedName(slot.destination, sizeof(slot.destination));
        if (source.empty() || destination.empty() || source[0] == '-' || destination[0] == '-') continue;
        // The links read the LFO outputs scaled by the group's depth, not the bare LFOs.
        const i32 lfo = findFxGroupLfo(source);
        const i32 target = findFxGroupModDestination(destination, k);
        if (lfo < 0 || lfo > 1 || target < 0)
        {
            // An unknown name would stay unplayable: the slot is reset as the editor shows it.
            copyStringZeroed(slot.source, "---", sizeof(slot.source));
            copyStringZeroed(slot.destination, "---", sizeof(slot.destination));
            slot.depth = 0;
            slot.enable = 1;
            slot.curve = 0;
            slot.bipolar = 0;
            continue;
        }
        links.add(fxChains[k].modSources[lfo], i8(slot.curve), slot.bipolar, u32(target), f32(slot.depth) * 0.007874016f);
    }
    if (fxChains[k].modLinks.sameRouting(links))
        fxChains[k].modLinks.takeAmounts(links);
    else
        getEngineLock().change([this, k, links] { fxChains[k].modLinks = links; });
    bumpChangeCounter(66 + k);
}

namespace
{
// The entry at `from` goes to `to`; the ones in between move up or down by one.
template <typename T> void moveEntry(T* entries, int from, int to)
{
    if (from < to)
        std::rotate(entries + from, entries + from + 1, entries + to + 1);
    else
        std::rotate(entries + to, entries + from, entries + from + 1);
}

constexpr bool validMove(int from, int to, int count) noexcept
{
    return from != to && from >= 0 && to >= 0 && from < count && to < count;
}
} // namespace

void OS::moveMainModSlot(int from, int to)
{
    if (!validMove(from, to, int(std::size(currentPreset->modMatrix))))
        return;
    applyEdit(
        [this, from, to]
        {
            // The slots and the destinations the control tick resolved for them move together.
            const ScopedCriticalRegion lock(getEngineLock());
            moveEntry(currentPreset->modMatrix, from, to);
            moveEntry(mainModDestination, from, to);
        });
}

void OS::moveFxGroupModSlot(int group, int from, int to)
{
    if (group < 0 || group >= kNumFxChains || !validMove(from, to, int(std::size(currentPreset->fxGroups[0].modSlots))))
        return;
    applyEdit(
        [this, group, from, to]
        {
            {
                const ScopedCriticalRegion lock(getEngineLock());
                moveEntry(currentPreset->fxGroups[group].modSlots, from, to);
            }
            rebuildFxGroupModMatrix(group);
        });
}

void OS::updateMainLfos()
{
    // The control tick hands the records to the LFOs itself (OS::tickMainLfoSettings): they run on the audio thread.
    bumpChangeCounter(1);
}

void OS::tickMainLfoSettings() noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        // The editor writes the record meanwhile: it is read once, as atomic bytes, and the tick works from the copy.
        USER_LFO_PRESET r;
        copySharedBytes(&r, &preset.userLfos[i], sizeof r);
        auto& known = mainModulation.knownLfoRecords[i];
        if (std::memcmp(&known, &r, sizeof r) == 0 && mainModulation.lfoRecordsKnown) continue;
        known = r;
        auto& lfo = mainModulation.mainLfos[i];
        const int shape = i8(known.shape);
        lfo.setWaveShape(shape >= 5 ? 6 : shape, nullptr);
        lfo.setParameterMidi(3, known.offset);
        lfo.setParameterMidi(5, known.smooth);
        lfo.setParameterMidi(4, known.granular);
        lfo.setParameter(2, known.trigger != 0 ? 1.0f : 0.0f);
    }
    mainModulation.lfoRecordsKnown = true;
}

void OS::applyTransposeAndTuning()
{
    // Left to a load running on another thread, which refreshes the whole sound once it ends.
    const auto loads = lockForRefresh();
    if (!loads.ownsLock())
        return;
    const auto& sound = instance.sound;
    // A note starting on the audio thread reads them meanwhile.
    storeShared(fineTune, f32(sound.fineTune) * 0.1f);
    storeShared(octaveTranspose, i8(u8(int(sound.octave) * 12)));
    storeShared(tempoOverride, sound.tempoMode < kNumTempoModes ? kTempoModes[sound.tempoMode] : 0.0);
}
