/*
 * Sorts preset rows by the tail of their keys. Both orders cut the key at its last slash and
 * differ in how many characters they skip from there.
 */
#include "gui/retro/RetroSortOrders.h"

#include "dsp/primitives/NaturalOrderCompare.h"

#include <algorithm>

namespace retro
{
namespace
{
juce::String fromLastSlash(const juce::String& key, int skip)
{
    const int slash = key.lastIndexOfChar('/');
    // "usr/BA Foo" has its slash at 3: skip 0 keeps "/BA Foo", skip 3 keeps " Foo". Without a
    // slash, -1 becomes 0.
    return key.substring(std::max(0, slash) + skip);
}
} // namespace

bool comparePresetFileNames(const Tarq::PresetPath& a, const Tarq::PresetPath& b)
{
    return Tarq::strnatcasecmp(fromLastSlash(a.path, 0).toRawUTF8(), fromLastSlash(b.path, 0).toRawUTF8()) < 0;
}

bool comparePresetNamesWithoutCategory(const Tarq::PresetPath& a, const Tarq::PresetPath& b)
{
    return Tarq::strnatcasecmp(fromLastSlash(a.path, 3).toRawUTF8(), fromLastSlash(b.path, 3).toRawUTF8()) < 0;
}

void sortResults(juce::Array<Tarq::PresetPath>& rows, bool sortByName)
{
    if (sortByName)
        std::sort(rows.begin(), rows.end(), comparePresetNamesWithoutCategory);
    else
        std::sort(rows.begin(), rows.end(), comparePresetFileNames);
}
} // namespace retro
