#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class OS;
struct GLITCH_PATTERN;

// Re-applies one effect of an FX group's chain (0..16, 16 the main chain) from the edit buffer; the effect's enable
// byte switches it on or off. Other groups are ignored. Every editor apply of an effect record goes through these:
// they follow the engine's rule for edits (OS::applyEdit), so an apply made while a load runs on another thread is
// made by that load once it ends, from the records it leaves. Each returns true when the apply was made now.
namespace OSHelpers::FX
{
bool applyFxGroupFilter(OS& engine, int group);
bool applyFxGroupDelay(OS& engine, int group);
bool applyFxGroupReverb(OS& engine, int group);
// The five insert slots: each selected type, switched on or off, with its stored values.
bool applyFxGroupInserts(OS& engine, int group);
// The four equaliser bands and the hex equaliser.
bool applyFxGroupEqualizers(OS& engine, int group);
bool applyFxGroupGlitch(OS& engine, int group);
// A pattern drawn on the glitch panel: its steps and point count go into the group's record and its table to the
// effect in one edit, so a load never keeps the one without the other (the pattern's other settings stay).
bool applyFxGroupGlitchPattern(OS& engine, int group, int pattern, const GLITCH_PATTERN& drawn);
bool applyFxGroupParticle(OS& engine, int group);
bool applyFxGroupVinylizer(OS& engine, int group);
bool applyFxGroupFollower(OS& engine, int group);

// What changed in the impulse reverb's record: a setting the effect takes as it is, one that shapes the response
// (which is made again from the loaded impulse), or the impulse's name (whose file is read again).
enum class ImpulseChange
{
    settings,
    response,
    file
};
bool applyFxGroupImpulse(OS& engine, int group, ImpulseChange change);

// An imported impulse's name into the group's record, an edit; `replaced`, when given, is set to the name the record
// held, as the edit runs. The caller's view of the name then reads the impulse (applyFxGroupImpulse).
void putImportedImpulse(OS& engine, int group, const juce::String& name, std::shared_ptr<juce::String> replaced = {});
// The record names `*to` in place of `from`, an edit that changes it only while it still names `from` when it runs:
// a sound a load put in meanwhile keeps its own impulse.
void replaceImportedImpulse(OS& engine, int group, const juce::String& from, std::shared_ptr<const juce::String> to);
} // namespace OSHelpers::FX
