#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>

// One listed folder of the librarian's folder grid.
struct FolderRow
{
    juce::String key;
    std::uint64_t id = 0;
    int count = 0;
    juce::String group;

    bool sameAs(const FolderRow& other) const
    {
        return key == other.key && count == other.count && group == other.group;
    }
};

inline bool sameRows(const juce::Array<FolderRow>& a, const juce::Array<FolderRow>& b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](const FolderRow& x, const FolderRow& y) { return x.sameAs(y); });
}

// One category of the category panel with the number of presets counted for it.
struct CategoryCount
{
    juce::String entry;
    std::uint16_t code = 0;
    int count = 0;
};

inline std::uint16_t categoryCodeOf(const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    if (utf8[0] == 0)
        return 0;
    return std::uint16_t((std::uint8_t(utf8[0]) << 8) | std::uint8_t(utf8[1]));
}
