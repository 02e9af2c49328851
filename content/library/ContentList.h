#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// The installed packs as the sample editor lists them: read once, sorted by name.
struct ContentListEntry
{
    juce::String name;
    juce::String presetFolders; // the comma list as it stands
    juce::String sampleFolder;
};

// "content_properties.json" of the default content folder read with the framework's JSON reader; a missing or
// broken file gives an empty list, and elements that are not objects give empty entries.
juce::Array<ContentListEntry> loadContentList(const juce::File& propertiesFile);
} // namespace Tarq
