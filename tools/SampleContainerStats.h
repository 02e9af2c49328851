#pragma once

#include "tools/ToolSupport.h"

namespace Tarq::Tools
{
// Writes "Orvel OVS Stats.csv" to the reports folder: one line per zone of every container in the sample
// folders of the given expansions. Runs on the calling thread (the tool runner's); a stopped run writes no
// report.
void runGenerateOvsStats(const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                         const ProgressFunction& onExpansionProgress);
} // namespace Tarq::Tools
