// Takes edited layers, oscillators and pattern settings over into the runtime objects of the voice path.
#include "engine/OS.h"
#include "state/conversion/ConversionHelpers.h"
#include "tables/ModDestinationLookup.h"
#include "tables/SharedTables.h"
#include "tables/TableLog.h"

#include <algorithm>
#include <cstring>
#include <span>

using namespace Tarq;

namespace
{
// Gains of a key or velocity range with linear fades on both sides.
void fadeMap(float (&map)[128], int low, int high, int fadeIn, int fadeOut) noexcept
{
    const int start = low - fadeIn, end = high + fadeOut;
    for (int i = 0; i < 128; ++i)
    {
        float g = 0.0f;
        if (i >= low && i <= high)
            g = 1.0f;
        else if (i < low && i > start)
            g = float(i - start) / float(low - start);
        else if (i > high && i < end)
            g = float(end - i) / float(end - high);
        map[i] = g;
    }
}

bool isSynthType(int type) noexcept
{
    return type == kOscVirtualAnalog || type == kOscWavetable || type == kOscFM;
}

// "OSC/BASIC_SAW" names the virtual-analog shape BASIC_SAW.
const char* shapeOf(const OSC_NAME_PRESET& name) noexcept
{
    return std::strncmp(name.name, "OSC/", 4) == 0 ? name.name + 4 : name.name;
}
} // namespace

void OS::registerVoiceModules()
{
    // The random LFO shapes draw from the engine's generator, so renders repeat.
    for (LayerDSP& dsp : layers)
    {
        for (auto& s : dsp.stepSource)
            addModule(&s);
        for (auto& l : dsp.lfo)
            l.setNoiseGenerator(&random);
    }
    mainModulation.vibratoLfo.setNoiseGenerator(&random);
    for (auto& l : mainModulation.mainLfos)
        l.setNoiseGenerator(&random);
}

void OS::refreshVoiceSetup()
{
    // Oscillator slots that some enabled layer plays.
    bool used[kNumOscillators] = {};
    for (const auto& lay : preset.layers)
        if (lay.properties.enable != 0)
            for (int k = 0; k < kNumOscillators; ++k)
                used[k] = used[k] || lay.sourceOsc.oscillators[k] != 0;

    bool anySolo = false;
    for (const auto& osc : preset.osc)
        anySolo = anySolo || osc.solo != 0;
    u64 mask = 0;
    for (int k = 0; k < kNumOscillators; ++k)
    {
        const OSC_PRESET& osc = preset.osc[k];
        if (osc.mute == 0 && (!anySolo || osc.solo != 0)) mask |= u64(1) << k;
    }
    activeOscillatorMask = mask;
    u64 matrix = 0;
    for (int k = 0; k < kNumOscillators; ++k)
        if (preset.oscMatrix[k].mute != 0) matrix |= u64(1) << k;
    oscillatorMatrixMask = matrix;

    for (int k = 0; k < kNumOscillators; ++k)
    {
        ORVEL_OSCILLATOR& o = oscillators[k];
        const OSC_PRESET& osc = preset.osc[k];
        if (osc.rangesOn != 0)
        {
            fadeMap(o.keyGain, osc.keyLow, osc.keyHigh, osc.keyFadeIn, osc.keyFadeOut);
            fadeMap(o.velocityGain, osc.velocityLow, osc.velocityHigh, osc.velocityFadeIn, osc.velocityFadeOut);
        }
        else
        {
            std::fill(std::begin(o.keyGain), std::end(o.keyGain), 1.0f);
            std::fill(std::begin(o.velocityGain), std::end(o.velocityGain), 1.0f);
        }
        // A slot without content ("OSC/" alone) stays silent.
        const bool hasContent = o.sampleName[0] != 0;
        const bool wantsVa = used[k] && hasContent && osc.type == kOscVirtualAnalog;
        if (wantsVa && o.vaMain == nullptr)
        {
            auto main = std::make_unique<Generator_VirtualAnalog>();
            auto octave = std::make_unique<Generator_VirtualAnalog>();
            main->setNoiseGenerator(&random);
            octave->setNoiseGenerator(&random);
            lock();
            addModule(main.get(), "osc%d", k + 1);
            addModule(octave.get(), "osc%d-up", k + 1);
            o.vaMain = std::move(main);
            o.vaOctave = std::move(octave);
            unlock();
        }
        if (o.vaMain != nullptr)
        {
            o.vaMain->setShape(shapeOf(preset.oscNames[k]));
            o.vaOctave->setShape(shapeOf(preset.oscNames[k]));
        }
        o.synthesis = isSynthType(osc.type) ? 1 : 0;
        // Sample-based slots also need loaded zones.
        const bool playable = o.synthesis != 0 ? o.hasSynthGenerator()
                                               : o.hasSampleGenerator() && o.zoneCountOf(0) > 0 && !o.keyMap.empty();
        o.ready = hasContent && playable && o.loadStatus.load() == 0 ? 1 : 0;
    }

    for (int L = 0; L < kNumLayers; ++L)
    {
        LAY_PRESET& lay = preset.layers[L];
        LayerPlayState& play = layerPlay[L];
        LayerDSP& dsp = layers[L];
        // Built aside: the audio thread reads the list while this runs.
        IndexList<kNumOscillators> sources;
        u64 feeds = 0;
        for (int k = 0; k < kNumOscillators; ++k)
        {
            if (lay.sourceOsc.oscillators[k] != 0) feeds |= u64(1) << k;
            if (lay.sourceOsc.oscillators[k] != 0 && oscillators[k].ready != 0) sources.add(k);
        }
        play.sources = sources;
        play.sourceMask = feeds;
        lay.properties.playable = lay.properties.enable != 0 && !sources.empty() ? 1 : 0;

        TolvenChannel& tracker = layerTracker(L);
        // The layer's key zone limits the keys it takes; without one it takes every key.
        tracker.lowestKey = 0;
        tracker.highestKey = 127;
        const KEYZONE_PRESET& zones = preset.keyZones;
        if (lay.keyZone >= 0 && lay.keyZone < std::min<int>(zones.count, kNumKeyZones) &&
            zones.zones[lay.keyZone].enable != 0)
        {
            const KEYZONE_ZONE& z = zones.zones[lay.keyZone];
            tracker.lowestKey = std::clamp<i8>(std::min(z.low, z.high), 0, 127);
            tracker.highestKey = std::clamp<i8>(std::max(z.low, z.high), 0, 127);
        }

        play.parallelFilters = dsp.parallelRouting;
        for (int k = 0; k < LayerDSP::kNumMultistage; ++k)
            dsp.multistageEnvelope[k].setEnvelope(
                reinterpret_cast<const Tarq::MULTISTAGE_ENV_PRESET*>(&lay.envelopes[k]), tempo);
        for (int k = 0; k < LayerDSP::kNumSteps; ++k)
            dsp.stepSource[k].setEnvelope(reinterpret_cast<const Tarq::STEPSEQUENCER_PRESET*>(&lay.stepLfos[k]), tempo);
    }

    // Pattern players: the preset-level arpeggiator feeds every layer when it is on.
    const bool global = preset.arp.enable != 0;
    for (int L = 0; L < kNumLayers; ++L)
    {
        LAY_PRESET& lay = preset.layers[L];
        const ARP_PRESET& arp = global ? preset.arp : lay.arp;
        PatternPlayer& p = layerPlay[L].pattern;
        ArpNoteOrder& gen = p.generator;
        gen.heldNotes = &layerTracker(L);
        if (p.storedMode != int(arp.mode))
        {
            if (p.storedMode >= 0)
            {
                ScopedCriticalRegion scoped(getEngineLock());
                releaseLayerVoices(L);
            }
            p.storedMode = arp.mode;
        }
        gen.mode = arp.mode;
        gen.octaveRange = std::clamp(int(arp.octaves), 0, 3) + 1;
        gen.patternLength = std::clamp(int(arp.length), 0, int(kArpPatternSteps));
        gen.loopStart = std::clamp(int(arp.loopStart), 0, std::max(0, gen.patternLength - 1));
        gen.fixedEntry = arp.inputFilter;
        gen.loadPattern((global ? preset.arpPattern : lay.arpPattern).steps);
    }
    {
        ScopedCriticalRegion scoped(getEngineLock());
        resyncSequencePlayers();
    }
    resolveMainModDestinations();
}

void OS::resyncSequencePlayers() noexcept
{
    const bool global = preset.arp.enable != 0;
    for (int L = 0; L < kNumLayers; ++L)
    {
        LAY_PRESET& lay = preset.layers[L];
        SequencePlayerEvents handedBack;
        SequencePlayer::resync(handedBack, layerPlay[L].events.sequence, global ? &preset.arp : &lay.arp,
                               global ? &preset.sequence : &lay.sequence, getLayerArpPosition(L));
        // The notes a changed sequence hands back would otherwise hang.
        playSequencerEvents(L, handedBack, true);
    }
}

float OS::getLayerArpPosition(int layer) const noexcept
{
    if (layer < 0 || layer >= kNumLayers) return -1.0f;
    const PatternPlayer& p = layerPlay[layer].pattern;
    const bool held = p.generator.heldNotes != nullptr && p.generator.heldNotes->heldCount > 0;
    if (!held && !(p.generator.holdValue >= 0.0f)) return -1.0f;
    return float(p.generator.step) + float(p.stepPhase);
}

void OS::resolveMainModDestinations()
{
    for (int i = 0; i < 24; ++i)
    {
        mainModDestination[i] = 0;
        mainModOutput[i] = 0.0f;
    }
    const auto& sourceNames = sharedTables().modSourceNames;
    for (int i = 0; i < 24; ++i)
    {
        const auto& slot = currentPreset->modMatrix[i];
        const auto destination = Conversion::text(slot.destination);
        if (destination == "---")
            continue;
        mainModDestination[i] = findModDestinationIndex(destination);
        if (mainModDestination[i] != 0)
            continue;
        const auto source = sourceNames.find(slot.src);
        const juce::String sourceName = source != sourceNames.end() ? source->second : juce::String(int(slot.src));
        TableLog::write(TableLog::kWarn, "mod dest not found for source: " + sourceName);
    }
}
