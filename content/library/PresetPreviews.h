#pragma once

#include "content/library/PresetPath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>

namespace Tarq
{
// The process-wide preview renderer: renders a preset offline through a headless engine into a loudness
// normalised Ogg file and tags the preset by its sound. The first engine of a playing processor creates it and
// hands it the means to build offline processors and describe presets; the last one lets it go.
class PresetPreviews
{
public:
    using ProcessorFactory = std::function<juce::AudioProcessor*(const juce::File& preset)>;
    using PresetInfo = std::function<std::pair<juce::String, juce::String>(juce::AudioProcessor&)>;
    using VersionText = std::function<juce::String(juce::AudioProcessor&)>;

    PresetPreviews();
    PresetPreviews(ProcessorFactory factory, PresetInfo info, VersionText version);
    ~PresetPreviews();

    // Both under the engines' construction lock.
    static PresetPreviews* getInstance() noexcept { return instance; }
    static void setInstance(PresetPreviews* p) noexcept { instance = p; }

    bool renderPresetPreview(const juce::File& preset, const juce::File& preview, const juce::File& configuration);
    // The same with a renderer and a format of the caller's own: the shared ones stay as they are for the saves
    // that render previews meanwhile.
    bool renderPresetPreview(const juce::File& preset, const juce::File& preview, const juce::File& configuration,
                             const ProcessorFactory& factory, const juce::String& format);
    void renderPresetPreviewAsync(juce::File preset, juce::File preview, juce::File configuration);
    void generatePreviewTags(const juce::String& relativePath, const juce::File& preview);
    // Keep a preview and its user tag with their preset.
    void renamePreview(const PresetPath& oldKey, const PresetPath& newKey);
    void deletePreview(const PresetPath& key);

    // The preview file of a preset file: beside a user preset, under "NKS" for a library preset.
    static juce::File previewFileFor(const juce::File& presetFile);
    // The preview of a row key, or a default file for other kinds of keys and keys that leave their folders.
    static juce::File previewFileForKey(const juce::String& key);
    // The name of the MIDI phrase a preset is previewed with, or an empty text (after logging) when none fits.
    static juce::String choosePhraseName(const juce::String& library, const juce::String& preset,
                                         const juce::File& configuration);

    // Set when it is made and never changed: the preview thread reads them while the editor exports.
    ProcessorFactory createProcessor;
    PresetInfo presetInfo;
    VersionText versionText;
    int userCount = 1;
    juce::String outputFormat{"ogg"};

private:
    static inline PresetPreviews* instance = nullptr;
    std::unique_ptr<juce::ThreadPool> pool;
};

// The built-in MIDI phrases by file name (exact, case-sensitive); an empty block for other names.
juce::MemoryBlock getPreviewPhrase(const juce::String& fileName);
juce::MidiBuffer midiFileToBuffer(juce::InputStream& midiFile);
juce::AudioBuffer<float> renderPresetAudio(juce::AudioProcessor& engine, juce::InputStream& phrase, double seconds);
bool normaliseLoudness(juce::AudioBuffer<float>& buffer, float targetLufs);
bool writeAudioFile(const juce::AudioBuffer<float>& buffer, const juce::File& file, const juce::String& comment);
} // namespace Tarq
