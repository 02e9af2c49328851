#pragma once

#include "tools/ToolSupport.h"

namespace Tarq::Tools
{
// Writes "Orvel OVS Stats.csv" to the reports folder: one line per zone of every container in the sample
// folders of the given expansions. Starts a low-priority thread and returns at once.
void batchGenerateOvsStats(OS& engine, const juce::StringArray& expansions, ProgressFunction onTotalProgress,
                           ProgressFunction onExpansionProgress);
void runGenerateOvsStats(const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                         const ProgressFunction& onExpansionProgress);
} // namespace Tarq::Tools
