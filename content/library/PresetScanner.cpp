#include "content/library/PresetScanner.h"

#include "foundation/FileUtilities.h"
#include "foundation/ProcessValues.h"

#include <unordered_set>

namespace Tarq
{
PresetNameCache::PresetScanner::PresetScanner(PresetNameCache& owner) : juce::Thread("PresetNameCache"), database(owner)
{
}

PresetNameCache::PresetScanner::~PresetScanner()
{
    stopThread(-1);
    cancelPendingUpdate();
}

void PresetNameCache::PresetScanner::run()
{
    // A result the message thread has not taken yet must not be overwritten.
    for (int attempt = 0; resultPending.load(); ++attempt)
    {
        if (attempt >= 10 || threadShouldExit())
            return;
        wait(100);
    }

    // A library without presets leaves the row count at 0, so a flag says the library was listed: counting rows
    // alone would take the previous run's user rows for library rows and list them twice.
    if (!libraryScanned)
    {
        results.clear();
        database.loadDownloadedTags();
        counts.set(juce::String(PresetKeys::user) + PresetKeys::userPresetsFolder, 0);
        counts.set(juce::String(PresetKeys::history) + PresetKeys::historyFolder, 0);
        const auto root = database.presetsFolder;
        if (root.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator(root, false, "*", juce::File::findDirectories))
            {
                if (threadShouldExit())
                    break;
                const auto folder = entry.getFile();
                if (!folder.getFileName().startsWithChar('.') && !entry.isHidden())
                    scanFolder(folder, PresetKeys::library);
            }
        libraryRowCount = std::uint32_t(results.size());
        libraryScanned = !threadShouldExit();
    }

    // The user rows of an earlier run go; the library rows of the first run stay.
    results.removeRange(int(libraryRowCount), results.size());

    const auto content = getUserFolder();
    if (content != juce::File())
    {
        const auto userFolder = content.getChildFile(PresetKeys::userPresetsFolder);
        // A save on the message thread may be making the same folder at this moment.
        if (createFolder(userFolder) && !threadShouldExit())
            scanFolder(userFolder, PresetKeys::user);
    }

    if (threadShouldExit())
        return;
    resultPending = true;
    triggerAsyncUpdate();
}

void PresetNameCache::PresetScanner::scanFolder(const juce::File& folder, const juce::String& prefix)
{
    const auto folderKey = prefix + folder.getFileName();
    counts.set(folderKey, 0);
    int found = 0;
    std::unordered_set<juce::String> listed;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.fxp", juce::File::findFiles))
    {
        if (threadShouldExit())
            break;
        const auto key = database.listedPresetKey(entry.getFile());
        // Two spellings of one name are one row, as the watcher lists them.
        if (key.isEmpty() || !key.startsWith(folderKey + "/") || !listed.insert(key).second)
            continue;
        results.add({key, makeKeySearchMask(key)});
        ++found;
    }
    counts.set(folderKey, found);
}

void PresetNameCache::PresetScanner::deliverPending()
{
    if (resultPending.load())
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
}

void PresetNameCache::PresetScanner::handleAsyncUpdate()
{
    if (!resultPending.load())
        return;
    database.presets = results;
    database.scanned = true;
    database.folderCounts.clear();
    for (juce::HashMap<juce::String, int>::Iterator it(counts); it.next();)
        database.folderCounts.set(it.getKey(), it.getValue());
    database.rebuildBookmarkEntries();
    database.sendActionMessage("presetsScanned");
    resultPending = false;
}
} // namespace Tarq
