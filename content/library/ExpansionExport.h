#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace Tarq
{
class ZipArchive;

struct ExpansionExportOpts
{
    juce::String expansion; // the folder of the library's "Presets" folder to export
    juce::String author;
    juce::String notes;
};

// Writes one preset folder as an expansion archive (".ovx"): the presets with their sample references moved
// into the expansion's own sample folder, the samples that travel with them, their previews, "info.json" and
// the icons. Runs on the caller's background thread; progress is posted to the message thread.
class ExpansionExport
{
public:
    ExpansionExport(ExpansionExportOpts options, juce::File target, std::function<void(float)> progress);
    ~ExpansionExport();

    void run();
    const juce::StringArray& getRequiredExpansions() const { return requiredExpansions; }
    const juce::StringArray& getSamples() const { return samples; }
    // False when a step could not be done: the archive is then incomplete and must not be used.
    bool succeeded() const { return !failed; }

    static constexpr std::int32_t kChecksumMask = 0x5A17C3E9;

private:
    void updateProgress(float value);
    void collectPresets();
    void collectSamples();
    void openArchive();
    void exportPresets();
    void exportSamples();
    void exportPreviews();
    void writeInfo();
    template <typename Operation>
    void guarded(Operation operation);

    ExpansionExportOpts options;
    juce::File targetFile;
    std::function<void(float)> progress;
    juce::String userName;
    std::int32_t userId = 0;
    juce::File workFolder;
    std::unique_ptr<ZipArchive> archive;
    juce::Array<juce::File> presetFiles;
    juce::Array<juce::File> temporaryFiles;
    juce::StringArray samples;
    juce::StringArray requiredExpansions;
    std::map<juce::String, juce::String> sampleRenames;
    bool failed = false;
};

// Runs an export and returns the content packs that importing the archive will need; `succeeded`, when
// given, tells whether the archive was written whole.
juce::StringArray exportExpansion(const ExpansionExportOpts& options, const juce::File& target,
                                  std::function<void(float)> progress, bool* succeeded = nullptr);
} // namespace Tarq
