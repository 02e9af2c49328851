#include "engine/OS.h"

#include "tables/MatrixSlotRebuild.h"

#include <span>

using namespace Tarq;

void OS::updateLayerFilters(int k)
{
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
    if (k < 0 || k >= kNumLayers)
        return;
    const auto& L = currentPreset->layers[k];
    auto& d = layers[k];
    bool lfoUsed[2] = {}, envUsed[LayerDSP::kNumMultistage] = {}, stepUsed[LayerDSP::kNumSteps] = {};
    for (int j = 0; j < 2; ++j)
    {
        const auto& lfo = L.lfos[j];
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
        d.setupLfo(j, s);
        lfoUsed[j] = lfo.volume != 0 || lfo.pan != 0;
    }

    // Built aside: the audio thread reads the layer's links while it renders.
    FunctionLinks functionLinks;
    ModulationLinks modulationLinks;
    const GeneratorUse use{lfoUsed, envUsed, stepUsed};
    IDSPModule* functions[5] = {&d.functionResult[0], &d.functionResult[1], &d.functionResult[2],
                                &d.functionResult[3], &d.functionResult[4]};
    rebuildFuncMatrixSlots(std::span<const FUNCMATRIX_SLOT>(L.funcMatrix), std::span<IDSPModule* const>(d.modulationSources),
                           functionLinks, use, std::span<IDSPModule* const>(functions));
    rebuildModMatrixSlots(k, std::span<const MODMATRIX2_SLOT>(L.modMatrix), std::span<IDSPModule* const>(d.modulationSources),
                          modulationLinks, use);

    const ScopedCriticalRegion guard(getEngineLock());
    d.functionLinks = functionLinks;
    d.modulationLinks = modulationLinks;
    for (int j = 0; j < 2; ++j)
        d.lfoEnabled[j] = lfoUsed[j];
    for (int j = 0; j < LayerDSP::kNumMultistage; ++j)
        d.msegEnabled[j] = envUsed[j];
    for (int j = 0; j < LayerDSP::kNumSteps; ++j)
        d.stepEnabled[j] = stepUsed[j];
}

void OS::updateFromPreset()
{
    for (int k = 0; k < kNumLayers; ++k)
    {
        updateLayerFilters(k);
        rebuildLayerModulation(k);
    }
    refreshVoiceSetup();
    bumpChangeCounter(0);
}
