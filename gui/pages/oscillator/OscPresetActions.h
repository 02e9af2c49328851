#pragma once

#include <juce_core/juce_core.h>

class OrvelEditor;

// Saving and loading one oscillator slot as a preset file of its own (".fm" for an FM slot) in the user's
// presets folder, with the editor's dialogs for bad names, overwrites and failures.
namespace OscPresetActions
{
void save(OrvelEditor& editor, int slot, const juce::String& name);
bool load(OrvelEditor& editor, int slot, const juce::File& file);
} // namespace OscPresetActions
