#pragma once

#include "content/samples/OvsContainerWriter.h"
#include "content/samples/SourceZone.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <vector>

namespace Tarq
{
// "wav2ovs": compiles the uncompiled sources of a content pack's sample folder (its "wav" folder) into
// sample containers beside it. A folder whose name starts with "+" is a variation multisample (one variation
// per sub-folder), a file is a wavetable (its name must start with "&"), any other folder a multisample.
class UserSampleCompiler
{
  public:
    // The content version of a pack, from the first part of its folder name.
    using VersionLookup = std::function<u32(const juce::String& pack)>;

    explicit UserSampleCompiler(juce::File libraryFolder, VersionLookup lookup = {});

    // Returns the containers written (0 when none was, or the run was stopped).
    int compileUserSamples(const juce::String& folderName, const std::atomic<bool>& stop);

    // The zones of the audio files of a folder and its sub-folders, at most 128.
    std::vector<SourceZone> collectSourceZones(const juce::File& folder);
    // One audio file as a zone, at a rate a container holds; a wavetable's keeps its frames.
    bool readSource(const juce::File& file, SourceZone& zone, bool wavetable = false);
    // A note after a character that is neither letter nor digit: letter A-H (H is B), "#", "-", digit.
    static int rootKeyFromFileName(const juce::String& path);
    static juce::Time getNewestModificationTime(const juce::File& fileOrFolder);
    // Sorts the zones by root and splits the keyboard between them.
    static void splitKeyboard(std::vector<SourceZone>& zones);

    int getErrorCount() const noexcept { return errors; }

  private:
    bool writeMultiSample(const juce::File& entry, const juce::File& output, const juce::String& sampleName,
                          u32 version);
    bool writeVariationMultiSample(const juce::File& entry, const juce::File& output, const juce::String& sampleName,
                                   u32 version, const std::atomic<bool>& stop);
    bool writeWavetableSample(const juce::File& entry, const juce::File& output, const juce::String& sampleName,
                              u32 version);
    OvsContainerWriter::Variation toVariation(std::vector<SourceZone>& zones) const;
    void report(const juce::String& line) const;

    juce::File library;
    VersionLookup versionOf;
    juce::AudioFormatManager formats;
    int errors = 0;
};
} // namespace Tarq
