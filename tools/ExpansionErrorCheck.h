#pragma once

#include "tools/PresetProcessor.h"

namespace Tarq::Tools
{
// Walks every preset of the expansions through the engine and logs each problem found: unresolvable sample
// references, failed sample loads, invalid root keys, modifier sections off their defaults and, when asked,
// presets that are very loud, very quiet or clip. Never changes a preset. Runs on the calling thread (the tool
// runner's); stops between expansions and presets when asked.
void runErrorCheckExpansion(OS& engine, bool loadSamples, bool render, const juce::StringArray& expansions,
                            const ProgressFunction& onTotalProgress, const ProgressFunction& onExpansionProgress);

// The per-preset check on the engine's loaded preset.
void checkExpansionPreset(OS& engine, const juce::String& expansion, bool render, const juce::File& file,
                          OS_PRESET& preset);
} // namespace Tarq::Tools
