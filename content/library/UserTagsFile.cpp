/*
 * Keeps the user's tags as text lines in one file of the content root. The whole round trip is
 * edit: it finds the file, reads it into a map, runs the callback and writes the map back.
 */
#include "content/library/UserTagsFile.h"

#include "content/library/ListFiles.h"
#include "foundation/ProcessValues.h"

namespace Tarq::UserTags
{
juce::File file()
{
    return file(getUserFolder());
}

juce::File file(const juce::File& contentRoot)
{
    return contentRoot == juce::File() ? juce::File() : contentRoot.getChildFile("user_tags.csv");
}

Map read(const juce::File& tagsFile)
{
    Map tags;
    // A missing file gives an empty map, and of two lines with the same key the later one wins.
    if (tagsFile.existsAsFile())
        for (const auto& line : ListFiles::readLines(tagsFile))
            tags[ListFiles::unquoted(line.upToLastOccurrenceOf(",", false, false))] =
                line.fromLastOccurrenceOf(",", false, false);
    return tags;
}

bool write(const juce::File& tagsFile, const Map& tags)
{
    juce::StringArray lines;
    for (const auto& [key, value] : tags)
        lines.add(ListFiles::doubleQuoted(key) + "," + value);
    return ListFiles::writeText(tagsFile, lines.joinIntoString("\n"));
}

void edit(const std::function<void(Map&)>& change)
{
    const auto target = file();
    if (target == juce::File())
        return;
    auto tags = read(target);
    change(tags);
    write(target, tags);
}

bool isStorableKey(const juce::String& key)
{
    // A comma may stay in a key: a storable value has none, so read finds the separator at the
    // last one.
    if (key.isEmpty() || key.containsAnyOf("\"\r\n"))
        return false;
    for (auto p = key.getCharPointer(); !p.isEmpty();)
        if (p.getAndAdvance() < 32)
            return false;
    return true;
}

bool isStorableValue(const juce::String& value)
{
    return value.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}
} // namespace Tarq::UserTags
