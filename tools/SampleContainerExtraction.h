#pragma once

#include "tools/ToolSupport.h"

namespace Tarq::Tools
{
// Unpacks every ".ovs" container of each sample folder into WAV files, one per zone, under the folder's
// "wav_out/", skipping containers whose output is newer. Starts a low-priority thread and returns at once.
void batchExtractOVS(OS& engine, const juce::StringArray& sampleFolders, ProgressFunction onTotalProgress,
                     ProgressFunction onExpansionProgress);
// The worker itself, on the calling thread.
void runExtractOVS(const juce::StringArray& sampleFolders, const ProgressFunction& onTotalProgress,
                   const ProgressFunction& onExpansionProgress);
} // namespace Tarq::Tools
