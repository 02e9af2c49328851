#include "state/PresetDestinationNames.h"

#include "tables/NameKeys.h"

namespace
{
juce::String fieldText(const char* field, std::size_t size)
{
    juce::String text;
    for (const char c : Tarq::NameKeys::boundedName(field, size))
        text += juce::String::charToString(juce::juce_wchar(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

juce::String PresetDestinationNames::layerName(int layer) const
{
    const auto& name = preset.layer(layer).properties.name;
    return fieldText(name, sizeof name);
}

juce::String PresetDestinationNames::fxGroupName(int group) const
{
    const auto& name = preset.fxGroups[group].properties.name;
    return fieldText(name, sizeof name);
}
