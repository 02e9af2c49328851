#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <utility>

namespace Tarq
{
// The process-wide preview renderer. The first engine of a playing processor creates it and hands it
// the means to build offline processors and describe presets; the last one lets it go.
class PresetPreviews
{
public:
    using ProcessorFactory = std::function<juce::AudioProcessor*(const juce::File& preset)>;
    using PresetInfo = std::function<std::pair<juce::String, juce::String>(juce::AudioProcessor&)>;
    using VersionText = std::function<juce::String(juce::AudioProcessor&)>;

    PresetPreviews(ProcessorFactory factory, PresetInfo info, VersionText version)
        : createProcessor(std::move(factory)), presetInfo(std::move(info)), versionText(std::move(version))
    {
    }

    // Both under the engines' construction lock.
    static PresetPreviews* getInstance() noexcept { return instance; }
    static void setInstance(PresetPreviews* p) noexcept { instance = p; }

    ProcessorFactory createProcessor;
    PresetInfo presetInfo;
    VersionText versionText;
    int userCount = 1;

private:
    static inline PresetPreviews* instance = nullptr;
};
} // namespace Tarq
