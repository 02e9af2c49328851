#pragma once

#include "state/presets/ComponentPresetIO.h"

#include <juce_core/juce_core.h>

class OS;

// The engine forms of the component-preset loaders: each reads and checks the file, then decodes it into the edit
// buffer as an edit (OS::applyEdit) and lets the engine take the preset over. While a state load holds the loads'
// lock the call returns at once with the file's verdict, and the load puts the preset in once it lets go.
namespace Tarq
{
namespace ArpPresets
{
// Locks, decodes, names the settings after the file and lets the engine take the preset over.
ComponentPresetIO::LoadResult load(OS& engine, int level, const juce::File& file);
} // namespace ArpPresets

namespace EffectPresets
{
// Reloads the impulse when its name changed. Both render the glitch tables of what they loaded.
ComponentPresetIO::LoadResult loadEffectPreset(OS& engine, int groupIndex, int fxId, const juce::File& file);
// The whole group, named after the file in the same edit, so a state load takes it whole or not at all.
ComponentPresetIO::LoadResult loadRackPreset(OS& engine, int groupIndex, const juce::File& file);
} // namespace EffectPresets

namespace MidiMaps
{
// Reads the file into the engine's record and rebuilds and stores the controller map; while a state load runs,
// once it has ended (false at once for a file that cannot be read).
bool load(OS& engine, const juce::File& file);
// The factory assignments, rebuilt and stored.
void reset(OS& engine);
} // namespace MidiMaps

namespace OscillatorPresets
{
ComponentPresetIO::LoadResult load(OS& engine, int slot, const juce::File& file);
} // namespace OscillatorPresets

namespace TranceGatePresets
{
ComponentPresetIO::LoadResult load(OS& engine, int group, const juce::File& file);
} // namespace TranceGatePresets
} // namespace Tarq
