#pragma once

#include "tools/PresetProcessor.h"
#include "tools/QuantileEstimator.h"

#include <limits>
#include <map>
#include <string>

// Minimum, median estimate and maximum of one per-preset figure.
struct MinMedMax
{
    double min = std::numeric_limits<double>::max();
    QuantileEstimator median{0.5};
    double max = 0.0;
    int count = 0;

    void add(double v);
};

// "min, median, max" rounded to integers; "0, 0, 0" for a figure that received no value.
juce::String formatMinMedMax(const MinMedMax& value);

// The accumulator of one expansion-statistics run.
struct XpStats
{
    juce::uint32 numPresets = 0;
    juce::uint32 numNameMismatches = 0;
    juce::uint32 numBiEnvWithNon127Depth = 0;
    std::map<juce::String, int> usedGenerators, usedModSources, usedModDests, usedFx;
    MinMedMax oscsPerPreset, oscsPerLayer, layersPerPreset, fxGroupsPerPreset, arpsPerPreset;
    std::string rawInfo;

    XpStats() { rawInfo.reserve(32u << 20); }
};

namespace Tarq::Tools
{
// Adds one loaded preset to the statistics and its raw line; never changes the preset.
Preset_Processor::ProcessResult analyzeXpPreset(OS& engine, const juce::String& expansion, XpStats& stats,
                                                const juce::File& file, OS_PRESET& preset);

// The report text of a finished run.
juce::String formatXpStatsReport(const XpStats& stats, int expansionCount, const juce::String& dateTime);

// Writes "Orvel XP Stats.txt" to the reports folder for the given expansions, on the calling thread (the
// tool runner's); a stopped run writes no report.
void runGenerateXpStats(OS& engine, const juce::StringArray& expansions, const ProgressFunction& onTotalProgress,
                        const ProgressFunction& onExpansionProgress);
} // namespace Tarq::Tools
