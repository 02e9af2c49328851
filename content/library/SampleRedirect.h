#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
class PresetRewriter;

// Rewrites a preset so that its samples in the old folder name the new one, and names the new folder as its
// expansion. A preset that does not load stays as it is.
void redirectPresetSamples(PresetRewriter& presets, const juce::File& preset, const juce::String& oldFolder,
                           const juce::String& newFolder);
// The same for every preset directly in the folder, on a background thread of its own.
void redirectSamples(const juce::File& folder, const juce::String& oldFolder, const juce::String& newFolder);
} // namespace Tarq
