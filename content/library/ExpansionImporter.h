#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace Tarq
{
class ZipArchive;

struct ImportResult
{
    juce::Result result = juce::Result::ok();
    juce::String expansion;
    juce::StringArray requiredExpansions;
    juce::String notes;
};

// Installs an expansion archive under a free name: presets, samples, previews, icons and "info.json", merges
// its tags into the user's tag file and points the presets at the installed samples. Entries whose names would
// leave their folder are refused. Runs on the caller's background thread; progress and the one completion are
// posted to the message thread.
class ExpansionImporter
{
public:
    ExpansionImporter(juce::File archive, std::function<void(float)> progress,
                      std::function<void(const ImportResult&)> completion);
    ~ExpansionImporter();

    void process();

private:
    void updateProgress(float value);
    void openArchive();
    void readInfo();
    void mergeTags(const juce::var& tags);
    void copyPresets();
    void copyEntries(const char* prefix);
    // Writes one entry; a failure is logged and counted, and the import then reports it.
    void extract(const juce::String& entryName, const juce::File& target);
    juce::File presetFolder() const;
    juce::File destinationFor(const juce::String& entryName) const;

    juce::File archiveFile;
    // The library folder and the content root as they were when the import started: every destination lies in
    // them, whatever an engine made meanwhile sets the process's folders to.
    juce::File library, user;
    juce::String originalName, expansion;
    std::function<void(float)> progress;
    std::function<void(const ImportResult&)> completion;
    std::unique_ptr<ZipArchive> archive;
    std::vector<juce::String> entryNames;
    juce::StringArray requiredExpansions;
    juce::String notes;
    juce::Result result = juce::Result::ok();
    int failedWrites = 0;
    juce::String firstWriteFailure;
};

void importExpansion(const juce::File& archive, std::function<void(float)> progress,
                     std::function<void(const ImportResult&)> completion);
} // namespace Tarq
