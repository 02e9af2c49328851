#pragma once

#include "tools/ToolSupport.h"

namespace Tarq::Tools
{
// Renders previews: ".ogg" beside each user preset that has none yet ("User presets"), and a fresh
// ".nksf.ogg" under "NKS/<expansion>/.previews" for every preset of an expansion, on the calling thread
// (the tool runner's); stops between presets when asked.
void runGeneratePreviews(OS& engine, const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                         const ProgressFunction& onExpansionProgress);
} // namespace Tarq::Tools
