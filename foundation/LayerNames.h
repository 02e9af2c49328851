#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <unordered_map>

// The layer names of presets made before layers had names, read from "layer-names.csv" that comes
// with the content. One shared instance per process.
class LayerNames
{
public:
    LayerNames();

    // 16 names for the preset key, or nothing when the file does not name that preset.
    std::optional<std::array<juce::String, 16>> getLayerNames(const juce::String& presetKey);
    void load();

    static juce::File file();
    // The 27 names a layer can be given, "claps" first.
    static juce::StringArray makeChoices();

private:
    static std::uint64_t keyHash(const juce::String& key);

    juce::CriticalSection lock;
    std::unordered_map<std::uint64_t, std::array<std::int8_t, 16>> names;
    juce::StringArray choices;
};
