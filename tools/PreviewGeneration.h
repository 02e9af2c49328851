#pragma once

#include "tools/ToolSupport.h"

namespace Tarq::Tools
{
// Renders previews: ".ogg" beside each user preset that has none yet ("User presets"), and a fresh
// ".nksf.ogg" under "NKS/<expansion>/.previews" for every preset of an expansion. Starts a low-priority
// thread and returns at once.
void batchGeneratePreviews(OS& engine, const juce::StringArray& expansions, ProgressFunction onTotalProgress,
                           ProgressFunction onExpansionProgress);
void runGeneratePreviews(OS& engine, const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                         const ProgressFunction& onExpansionProgress);
} // namespace Tarq::Tools
