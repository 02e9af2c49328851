/*
 * Turns requests to re-apply an effect into edits handed to the engine. One template checks the
 * group and wraps the work, and most of the functions differ only in the chain method they pass to
 * it. Because an edit may run later on another thread, what it needs besides the engine is
 * captured by value or shared pointer, and chain and records are looked up when it runs. The two
 * functions for imported impulse names skip the template and change just the record.
 */
#include "engine/FxGroupApply.h"

#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "foundation/TextUtilities.h"

#include <cstring>

using namespace Tarq;

namespace OSHelpers::FX
{
namespace
{
// False covers both a group out of range, where nothing will happen, and an edit left for later,
// so a caller can't take it as a plain failure.
template <typename Apply> bool applyFxGroupEffect(OS& engine, int group, Apply apply)
{
    if (group < 0 || group >= OS::kNumFxChains) return false;
    // Left to a running load, this runs on its thread after it: it holds the engine, not what the caller had.
    return engine.applyEdit([&engine, group, apply] { apply(engine, engine.fxChains[group]); });
}
} // namespace

bool applyFxGroupFilter(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyFilterPreset(); });
}

bool applyFxGroupDelay(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyDelayPreset(); });
}

bool applyFxGroupReverb(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyReverbPreset(); });
}

bool applyFxGroupInserts(OS& engine, int group)
{
    // The engine's own map, never the audio thread's: the chain's next tick adds the live modulation itself.
    return applyFxGroupEffect(engine, group,
                              [](OS& e, FxChain& chain) { chain.applyInsertPresets(e.fxDestinations); });
}

bool applyFxGroupEqualizers(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyEqPresets(); });
}

bool applyFxGroupGlitch(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyGlitchPreset(); });
}

bool applyFxGroupGlitchPattern(OS& engine, int group, int pattern, const GLITCH_PATTERN& drawn)
{
    if (pattern < 0 || pattern >= kGlitchPatterns) return false;
    // The drawn pattern is captured as a copy, since the caller's may be gone when the edit runs.
    return applyFxGroupEffect(engine, group,
                              [group, pattern, drawn](OS& e, FxChain&)
                              {
                                  auto& stored = e.currentPreset->fxGroups[group].chain.glitch.patterns[pattern];
                                  std::memcpy(stored.steps, drawn.steps, sizeof stored.steps);
                                  stored.settings[0] = drawn.settings[0];
                                  stored.settings[1] = drawn.settings[1];
                                  // Comes after the copy: it is given only indices, so the new
                                  // steps have to be in the record by now.
                                  updateGlitchPattern(e, group, pattern);
                              });
}

bool applyFxGroupParticle(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyParticlePreset(); });
}

bool applyFxGroupVinylizer(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyVinylizerPreset(); });
}

bool applyFxGroupFollower(OS& engine, int group)
{
    return applyFxGroupEffect(engine, group, [](OS&, FxChain& chain) { chain.applyFollowerPreset(); });
}

bool applyFxGroupImpulse(OS& engine, int group, ImpulseChange change)
{
    return applyFxGroupEffect(engine, group,
                              [group, change](OS& e, FxChain& chain)
                              {
                                  const auto& record = e.currentPreset->fxGroups[group].chain.impulse;
                                  // A new file is loaded, a response change rebuilds from what is
                                  // already loaded, and a plain setting skips both. The settings
                                  // are applied last in all three cases, so they meet the impulse
                                  // they belong to.
                                  if (change == ImpulseChange::file)
                                      chain.loadImpulse(record, e.impulsesFolder, e.getInternalRate());
                                  else if (change == ImpulseChange::response)
                                      chain.buildImpulseResponse(record, e.getInternalRate());
                                  chain.applyImpulsePreset();
                              });
}

namespace
{
IMPULSE_PRESET& impulseRecord(OS& engine, int group)
{
    return engine.currentPreset->fxGroups[group].chain.impulse;
}
} // namespace

// The replaced string is filled when the edit runs, which can be after this returns; the shared
// pointer keeps it alive until then.
void putImportedImpulse(OS& engine, int group, const juce::String& name, std::shared_ptr<juce::String> replaced)
{
    if (group < 0 || group >= OS::kNumFxChains) return;
    engine.applyEdit(
        [&engine, group, name, replaced]
        {
            auto& field = impulseRecord(engine, group).name;
            if (replaced != nullptr) *replaced = textFromField(field, sizeof field);
            setText(field, name.toRawUTF8());
        });
}

// The new name is read as the edit runs, not now, so it can be the string putImportedImpulse
// fills, if that edit has run first. If from is A and a load has meanwhile put in B, the record
// keeps B.
void replaceImportedImpulse(OS& engine, int group, const juce::String& from, std::shared_ptr<const juce::String> to)
{
    if (group < 0 || group >= OS::kNumFxChains || to == nullptr) return;
    engine.applyEdit(
        [&engine, group, from, to]
        {
            auto& field = impulseRecord(engine, group).name;
            // An empty name is a group that played no impulse: it plays none again.
            if (textFromField(field, sizeof field) == from) setText(field, to->toRawUTF8());
        });
}
} // namespace OSHelpers::FX
