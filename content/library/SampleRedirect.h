#pragma once

#include <juce_core/juce_core.h>

class OS;

namespace Tarq
{

// Rewrites a preset so that its samples in the old folder name the new one, and names the new folder as its
// expansion. The engine belongs to a headless processor; a preset that does not load stays as it is.
void redirectPresetSamples(OS& engine, const juce::File& preset, const juce::String& oldFolder,
                           const juce::String& newFolder);
// The same for every preset directly in the folder, on a background thread of its own.
void redirectSamples(const juce::File& folder, const juce::String& oldFolder, const juce::String& newFolder);
} // namespace Tarq
