#pragma once

#include "tools/ToolSupport.h"

namespace Tarq::Tools
{
// Unpacks every ".ovs" container of each sample folder into WAV files, one per zone, under the folder's
// "wav_out/", skipping containers whose output is newer. Runs on the calling thread (the tool runner's);
// stops between containers when asked.
void runExtractOVS(const juce::StringArray& sampleFolders, const ProgressFunction& onTotalProgress,
                   const ProgressFunction& onExpansionProgress);
} // namespace Tarq::Tools
