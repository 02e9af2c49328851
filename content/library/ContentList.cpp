/*
 * Reads the installed packs from a JSON file into a list sorted by name.
 */
#include "content/library/ContentList.h"

#include <algorithm>

namespace Tarq
{
juce::Array<ContentListEntry> loadContentList(const juce::File& propertiesFile)
{
    juce::Array<ContentListEntry> list;
    if (!propertiesFile.existsAsFile())
        return list;
    const auto document = juce::JSON::parse(propertiesFile.loadFileAsString());
    if (const auto* packs = document.getArray())
        for (const auto& pack : *packs)
            list.add({pack["name"].toString(), pack["preset_folders"].toString(), pack["sample_folder"].toString()});
    // The comparison is case-sensitive, so "Zebra" comes before "apple"; packs with equal names
    // have no fixed order.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name.compare(b.name) < 0; });
    return list;
}
} // namespace Tarq
