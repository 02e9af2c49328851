/*
 * Builds the effect file patterns and scans the folders from getFolders for expansion and skin
 * names, handing each finished list to publish. The expansion scan starts from an empty list every
 * time, while the skin scan adds to the names it already has.
 */
#include "foundation/ContentNameCaches.h"

const juce::StringArray& FXNameCache::effectSlotKeys()
{
    static const juce::StringArray keys {"insert1", "insert2", "tg",      "filter",       "eq1",          "eq2",
                                         "eq3",     "eq4",     "delay",   "reverb",       "impulse",      "insert3",
                                         "insert4", "insert5", "glitch",  "otter",        "boost",        "follower",
                                         "ducker",  "vinylizer", "bucket delay", "vowel filter", "particle", "hex eq"};
    return keys;
}

juce::String FXNameCache::makePatternList(const juce::StringArray& keys)
{
    juce::StringArray patterns {"*.ovf", "*.step", "*.env"};
    // Keys that differ only in digits share one pattern: "insert1" to "insert5" all give
    // "*.insert", and "bucket delay" gives "*.bucket_delay".
    for (const auto& key : keys)
        patterns.addIfNotAlreadyThere("*." + key.toLowerCase().removeCharacters("0123456789").replaceCharacter(' ', '_'));
    return patterns.joinIntoString(";");
}

void ExpansionNameCache::scan()
{
    const auto folderList = getFolders();
    juce::StringArray list;
    for (const auto& folder : folderList)
    {
        if (!folder.isDirectory())
            continue;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*",
                                                               juce::File::findDirectories | juce::File::ignoreHiddenFiles))
        {
            const auto n = entry.getFile().getFileName();
            // Dot folders do not count as hidden on every platform, so the scan flag alone could
            // let them in.
            if (!n.startsWithChar('.'))
                list.add(n);
        }
    }
    publish(std::move(list), 0);
}

namespace Tarq
{
void SkinNameCache::scan()
{
    const auto folderList = getFolders();
    auto list = getFiles();
    // With a single folder a filled list is kept as it is; with several, each scan looks again for
    // new names.
    if (!list.isEmpty() && folderList.size() == 1)
        return;
    juce::StringArray extensions;
    extensions.addTokens(extension, ";", "");
    extensions.removeEmptyStrings();
    for (const auto& folder : folderList)
    {
        if (!folder.isDirectory())
            continue;
        for (const auto& entry : juce::RangedDirectoryIterator(
                 folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            // This leaves only the current folder's loop; the names found so far are still sorted
            // and published.
            if (juce::Thread::currentThreadShouldExit())
                break;
            const auto f = entry.getFile();
            const auto skinName = f.getFileNameWithoutExtension();
            if (skinName.startsWithChar('.'))
                continue;
            bool isSkin = false;
            // A token may be "*.zip" or ".zip"; the star is cut because getFileExtension returns
            // the extension with its dot.
            if (f.existsAsFile())
                for (const auto& e : extensions)
                    isSkin = isSkin || f.getFileExtension().equalsIgnoreCase(e.startsWithChar('*') ? e.substring(1) : e);
            else
                isSkin = f.getChildFile("skin.json").existsAsFile();
            // A "Blue.zip" next to a skin folder "Blue" gives one entry.
            if (isSkin)
                list.addIfNotAlreadyThere(skinName);
        }
    }
    sortEntries(list);
    publish(std::move(list), 0);
}
} // namespace Tarq
