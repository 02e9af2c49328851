#pragma once

#include "tools/PresetProcessor.h"

// Options of one "Batch Process" run of an expansion.
struct Preset_ProcessorOptions
{
    bool overwriteAuthor = false;
    juce::String author;
    bool optimize = false;
    bool detectUnusedSamples = true;
    bool simulate = false;
    // The folder prefix of the one older factory expansion whose samples count as factory content.
    juce::String legacySampleFolder = "ROMOld/";
};

// The state of one run, shared by the prepare, fix and finish steps.
struct ExpansionRunContext
{
    ExpansionRunContext(OS& engineToUse, Preset_ProcessorOptions o) : engine(engineToUse), options(std::move(o)) {}

    OS& engine;
    Preset_ProcessorOptions options;
    juce::String expansionSampleFolder; // "<sample folder>/", or empty for an unknown product
    juce::StringArray knownSampleFolders;
    int skippedPresets = 0;
    juce::StringArray usedSamples; // names without folder, no repeats regardless of case

    juce::File sampleFolder() const;
};

namespace Tarq::Tools
{
// Walks one expansion's presets through the fixer and moves unused sample containers aside, on the calling
// thread (the tool runner's); a stopped run keeps its backups and moves no sample container.
void runProcessExpansion(OS& engine, const juce::String& name, const Preset_ProcessorOptions& options,
                         const ProgressFunction& progress);

// The steps of the run, for the walk and for tests.
bool prepareExpansionRun(ExpansionRunContext& context);
void moveUnusedSamples(ExpansionRunContext& context);
} // namespace Tarq::Tools
