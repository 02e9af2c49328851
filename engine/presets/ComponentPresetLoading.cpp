#include "engine/presets/ComponentPresetLoading.h"

#include "engine/FxGroupApply.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "foundation/SharedValues.h"
#include "state/MidiLearnJson.h"
#include "state/presets/ArpPresets.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/MidiMaps.h"
#include "state/presets/OscillatorPresets.h"
#include "state/presets/TranceGatePresets.h"
#include "state/StoredState.h"

#include <cstring>
#include <iterator>
#include <memory>

namespace Tarq
{
using ComponentPresetIO::LoadResult;
using ComponentPresetIO::readBounded;

namespace
{
// A sound of zeroed records to check a file on: the decoders' verdict rests on the file alone.
class BlankState final : public StoredState
{
public:
    BlankState()
    {
        std::memset(static_cast<void*>(&preset), 0, sizeof preset);
        initChunkLists();
    }

private:
    double getConversionSampleRate() const noexcept override { return 44100.0; }
};

// A component preset goes in as an edit (OS::applyEdit): now, or, while a load holds the loads' lock, by that
// load once it has refreshed, on the records it leaves; so a load it meets ends as the loaded sound with the
// preset. `apply` decodes into the engine's records (a file it refuses changes nothing) and lets the engine take
// them over, under the engine lock with the output faded. The editor never waits for the load: an edit left to
// it is told the file's verdict from `check`, the same decoding on a blank sound.
LoadResult loadAsEdit(OS& engine, const std::function<LoadResult(StoredState&)>& check,
                      std::function<LoadResult(OS&)> apply)
{
    auto made = std::make_shared<LoadResult>();
    const bool now = engine.applyEdit(
        [&engine, apply = std::move(apply), made]
        {
            engine.suspendAndLock();
            const juce::ScopeGuard resume{[&engine] { engine.unlockAndResume(); }};
            *made = apply(engine);
        });
    return now ? *made : check(*std::make_unique<BlankState>());
}
} // namespace

LoadResult ArpPresets::load(OS& engine, int level, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value()) return LoadResult::failure("arp_load_error");
    const auto decodeInto = [level, data = *data](StoredState& state) { return decode(state, level, data); };
    return loadAsEdit(engine, decodeInto,
                      [decodeInto, level, name = file.getFileNameWithoutExtension()](OS& e)
                      {
                          auto result = decodeInto(e);
                          if (result.ok)
                          {
                              auto& stored = (level < 0 ? e.preset.arp : e.preset.layers[level].arp).name;
                              std::memset(stored, 0, sizeof(stored));
                              name.copyToUTF8(stored, sizeof(stored));
                              // The old pattern's notes and echoes end with the old pattern.
                              e.resetEngine(true);
                              e.updateFromPreset();
                          }
                          return result;
                      });
}

LoadResult EffectPresets::loadEffectPreset(OS& engine, int groupIndex, int fxId, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value()) return LoadResult::failure("fx_load_error");
    if (groupIndex < 0 || groupIndex >= kNumFxGroups) return LoadResult::failure("fx_load_error");
    const auto decodeInto = [groupIndex, fxId, name = file.getFileNameWithoutExtension(), data = *data](StoredState& s)
    { return decodeEffectPreset(s.preset.fxGroup(groupIndex), fxId, name, data); };
    return loadAsEdit(engine, decodeInto,
                      [decodeInto, groupIndex](OS& e)
                      {
                          const auto previousImpulse = impulseName(e.preset.fxGroup(groupIndex).chain.impulse);
                          auto result = decodeInto(e);
                          if (result.ok)
                          {
                              if (impulseName(e.preset.fxGroup(groupIndex).chain.impulse) != previousImpulse)
                                  OSHelpers::FX::applyFxGroupImpulse(e, groupIndex,
                                                                     OSHelpers::FX::ImpulseChange::file);
                              e.updateFromPreset();
                              OSHelpers::FX::updateGlitchPatterns(e);
                          }
                          return result;
                      });
}

LoadResult EffectPresets::loadRackPreset(OS& engine, int groupIndex, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value() || groupIndex < 0 || groupIndex >= kNumFxGroups) return LoadResult::failure("fx_load_error");
    // The group's records and the rack's name (which the decoding writes) go in together, inside the edit.
    const auto decodeInto = [groupIndex, name = file.getFileNameWithoutExtension(), data = *data](StoredState& s)
    { return decodeRackPreset(s.preset.fxGroup(groupIndex), name, data); };
    return loadAsEdit(engine, decodeInto,
                      [decodeInto](OS& e)
                      {
                          auto result = decodeInto(e);
                          if (result.ok)
                          {
                              e.resetEngine(true);
                              e.updateFromPreset();
                              OSHelpers::FX::updateGlitchPatterns(e);
                          }
                          return result;
                      });
}

namespace
{
// A MIDI map replaces the instance's learn record, which an instance state load also reads: it goes in as an
// edit, now or after the load. The shared preferences are the message thread's: the caller stores the map there
// itself, whichever thread the edit runs on.
void putMidiMap(OS& engine, const MIDILEARN_PRESET& map)
{
    engine.applyEdit(
        [&engine, map]
        {
            // The audio thread reads the bytes as it renders, and writes one as it learns.
            for (std::size_t i = 0; i < std::size(map.controllers); ++i)
                storeShared(engine.instance.midiLearn.controllers[i], map.controllers[i]);
            engine.rebuildControllerMap(false);
        });
    engine.saveControllerPreferences(map);
}
} // namespace

bool MidiMaps::load(OS& engine, const juce::File& file)
{
    const auto data = readBounded(file);
    MIDILEARN_PRESET map{};
    if (!data.has_value() || !read(map, data->toString())) return false;
    putMidiMap(engine, map);
    return true;
}

void MidiMaps::reset(OS& engine)
{
    MIDILEARN_PRESET map{};
    readMidiLearnJson(map, nlohmann::json());
    putMidiMap(engine, map);
}

LoadResult OscillatorPresets::load(OS& engine, int slot, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value()) return LoadResult::failure("fx_load_error");
    const auto decodeInto = [slot, data = *data](StoredState& s) { return decode(s.preset, slot, data); };
    return loadAsEdit(engine, decodeInto,
                      [decodeInto](OS& e)
                      {
                          auto result = decodeInto(e);
                          if (result.ok)
                          {
                              e.resetEngine(true);
                              e.updateFromPreset();
                          }
                          return result;
                      });
}

LoadResult TranceGatePresets::load(OS& engine, int group, const juce::File& file)
{
    const auto data = readBounded(file);
    if (!data.has_value() || group < 0 || group >= kNumFxGroups) return LoadResult::failure("tg_load_error");
    const auto decodeInto = [group, name = file.getFileNameWithoutExtension(), data = *data](StoredState& s)
    { return decode(s.preset.fxGroup(group).chain.tranceGate, group, name, data); };
    return loadAsEdit(engine, decodeInto,
                      [decodeInto](OS& e)
                      {
                          auto result = decodeInto(e);
                          if (result.ok)
                          {
                              e.resetEngine(true);
                              e.updateFromPreset();
                          }
                          return result;
                      });
}
} // namespace Tarq
