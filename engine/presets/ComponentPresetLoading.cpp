#include "engine/presets/ComponentPresetLoading.h"

#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "state/MidiLearnJson.h"
#include "state/presets/ArpPresets.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/MidiMaps.h"
#include "state/presets/OscillatorPresets.h"
#include "state/presets/TranceGatePresets.h"

#include <cstring>

namespace Tarq
{
using ComponentPresetIO::LoadResult;
using ComponentPresetIO::readBounded;

LoadResult ArpPresets::load(OS& engine, int level, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value()) return LoadResult::failure("arp_load_error");
    engine.suspendAndLock();
    auto result = decode(engine, level, *data);
    if (result.ok)
    {
        auto& name = (level < 0 ? engine.preset.arp : engine.preset.layers[level].arp).name;
        std::memset(name, 0, sizeof(name));
        file.getFileNameWithoutExtension().copyToUTF8(name, sizeof(name));
        // The old pattern's notes and echoes end with the old pattern.
        engine.resetEngine(true);
        engine.updateFromPreset();
    }
    engine.unlockAndResume();
    return result;
}

LoadResult EffectPresets::loadEffectPreset(OS& engine, int groupIndex, int fxId, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value()) return LoadResult::failure("fx_load_error");
    if (groupIndex < 0 || groupIndex >= kNumFxGroups) return LoadResult::failure("fx_load_error");
    auto& group = engine.preset.fxGroup(groupIndex);
    engine.suspendAndLock();
    const auto previousImpulse = impulseName(group.chain.impulse);
    const auto result = decodeEffectPreset(group, fxId, file.getFileNameWithoutExtension(), *data);
    if (result.ok)
    {
        if (impulseName(group.chain.impulse) != previousImpulse)
            OSHelpers::FX::applyFxGroupImpulse(engine, groupIndex, OSHelpers::FX::ImpulseChange::file);
        engine.updateFromPreset();
        OSHelpers::FX::updateGlitchPatterns(engine);
    }
    engine.unlockAndResume();
    return result;
}

LoadResult EffectPresets::loadRackPreset(OS& engine, int groupIndex, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value() || groupIndex < 0 || groupIndex >= kNumFxGroups) return LoadResult::failure("fx_load_error");
    // The group's records and the rack's name (which the decoding writes) go in as one change: a state load on
    // another thread copies and rewrites the records under the loads' lock, so the rack comes before it or after
    // it, whole. The engine lock alone would let the load's copy meet the decoding halfway.
    const auto loads = engine.lockStateLoads();
    engine.suspendAndLock();
    engine.resetEngine(true);
    const auto result = decodeRackPreset(engine.preset.fxGroup(groupIndex), file.getFileNameWithoutExtension(), *data);
    if (result.ok)
    {
        engine.resetEngine(true);
        engine.updateFromPreset();
        OSHelpers::FX::updateGlitchPatterns(engine);
    }
    engine.unlockAndResume();
    return result;
}

bool MidiMaps::load(OS& engine, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value() || !read(engine.instance.midiLearn, data->toString())) return false;
    engine.rebuildControllerMap(true);
    return true;
}

void MidiMaps::reset(OS& engine)
{
    readMidiLearnJson(engine.instance.midiLearn, nlohmann::json());
    engine.rebuildControllerMap(true);
}

LoadResult OscillatorPresets::load(OS& engine, int slot, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value()) return LoadResult::failure("fx_load_error");
    engine.suspendAndLock();
    engine.resetEngine(true);
    const auto result = decode(engine.preset, slot, *data);
    engine.resetEngine(true);
    if (result.ok) engine.updateFromPreset();
    engine.unlockAndResume();
    return result;
}

LoadResult TranceGatePresets::load(OS& engine, int group, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value() || group < 0 || group >= kNumFxGroups) return LoadResult::failure("tg_load_error");
    engine.suspendAndLock();
    engine.resetEngine(true);
    const auto result =
        decode(engine.preset.fxGroup(group).chain.tranceGate, group, file.getFileNameWithoutExtension(), *data);
    if (result.ok) engine.updateFromPreset();
    engine.unlockAndResume();
    return result;
}
} // namespace Tarq
