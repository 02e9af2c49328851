/*
 * Keeps the sample names found on disk by folder, and stores favourites and search terms as text
 * files in the user folder. A scan walks the folders without holding the lock and puts finished
 * entries into folderMap, from which the name queries then answer without touching the disk. The
 * first scan covers the known expansions; later ones rebuild those named through requestRescan,
 * and the user's own samples as well. The map, the rescan list and the case index share one lock,
 * while favourites and search terms have mutexes of their own.
 */
#include "foundation/SampleNameCache.h"

#include "foundation/ContentNameCaches.h"
#include "foundation/FileUtilities.h"
#include "foundation/Logging.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/SharedInstance.h"

namespace
{
void writeLines(const juce::File& file, const juce::StringArray& lines)
{
    file.replaceWithText(lines.joinIntoString("\n"));
}

// Appends to lines and returns false just for a missing file; an existing but empty file returns
// true and adds nothing, which lets callers tell an emptied list from one not yet saved.
bool readLines(const juce::File& file, juce::StringArray& lines)
{
    if (!file.existsAsFile())
        return false;
    juce::StringArray all;
    all.addLines(file.loadFileAsString());
    for (const auto& line : all)
        if (line.trim().isNotEmpty())
            lines.add(line);
    return true;
}
} // namespace

const juce::StringArray& SampleNameCache::builtInShapes()
{
    static const juce::StringArray shapes {"NOISE_WHITE", "NOISE_BLUE", "BASIC_SINE",   "BASIC_TRI",    "BASIC_SAW",
                                           "BASIC_SQR",   "PWM_PULSE",  "MORPH_TRISAW", "MORPH_SAWSQR", "POLYGONAL"};
    return shapes;
}

// Merges three origins into one list: containers directly in the folder, user sample files at any
// depth below it, and sources in its "wav" subfolder. The two flags tell afterwards which of the
// latter two were present.
SampleNameCache::SampleFolderEntry SampleNameCache::buildExpansionEntry(const juce::File& folder)
{
    SampleFolderEntry entry;
    for (const auto& f : juce::RangedDirectoryIterator(folder, false, "*.ovs", juce::File::findFiles))
        if (!Tarq::isHiddenOrTemporary(f.getFile()))
            entry.names.add(f.getFile().getFileNameWithoutExtension());
    const auto user = buildUserEntry(folder);
    entry.names.addArray(user.names);
    entry.hasUserSamples = user.hasUserSamples;
    const auto wav = folder.getChildFile("wav");
    if (wav.isDirectory())
        for (const auto& f : juce::RangedDirectoryIterator(wav, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = f.getFile();
            // A source is either a subfolder of "wav" or a single .wav file whose name starts with
            // '&'; other loose files there are not listed as samples.
            const bool source = f.isDirectory()
                                || (file.getFileName().startsWithChar('&') && file.hasFileExtension(".wav"));
            if (!source)
                continue;
            entry.hasSources = true;
            // A sample may exist both compiled and as sources: "Pad.ovs" beside "wav/Pad" gives a
            // single "Pad".
            entry.names.addIfNotAlreadyThere(file.getFileNameWithoutExtension());
        }
    return entry;
}

// A missing folder gives an empty entry. The search is recursive but keeps bare file names, so
// subfolders do not show in the result; symbolic links are not followed, which keeps a link cycle
// from trapping the walk.
SampleNameCache::SampleFolderEntry SampleNameCache::buildUserEntry(const juce::File& folder)
{
    SampleFolderEntry entry;
    if (!folder.isDirectory())
        return entry;
    for (const auto& f : juce::RangedDirectoryIterator(folder, true, "*.sample", juce::File::findFiles,
                                                       juce::File::FollowSymlinks::no))
        if (!Tarq::isHiddenOrTemporary(f.getFile(), folder))
            entry.names.add(f.getFile().getFileNameWithoutExtension());
    entry.hasUserSamples = !entry.names.isEmpty();
    return entry;
}

// Takes the lock in short stretches, for swapping and storing, so that queries from other threads
// do not wait for directory walks.
void SampleNameCache::scan()
{
    const auto folderList = getFolders();
    bool hadEntries;
    juce::StringArray pending;
    {
        const juce::ScopedLock guard(lock);
        hadEntries = !folderMap.empty();
        // Emptying the list in the same locked step that reads it means a request made from here
        // on stays for the next scan instead of being lost.
        pending.swapWith(rescanList);
    }
    if (!hadEntries || !pending.isEmpty())
    {
        const auto expansions = SharedInstance<ExpansionNameCache>::get();
        const auto first = folderList.isEmpty() ? juce::File() : folderList[0];
        for (const auto& expansion : expansions->getFiles())
        {
            // With a filled map just the requested folders are rebuilt; on the first scan
            // hadEntries is false and the whole list is walked.
            if (hadEntries && !pending.contains(expansion))
                continue;
            if (first == juce::File())
                break;
            auto entry = buildExpansionEntry(first.getChildFile(expansion));
            // Locked after the entry is built, so readers see either the old entry or the finished
            // new one.
            const juce::ScopedLock guard(lock);
            folderMap[expansion] = std::move(entry);
        }
    }
    if (folderList.size() >= 2)
    {
        // The second folder holds the user's samples. It is rebuilt on each scan that has two
        // folders, without a request, and scanned turns true on this path alone.
        auto entry = buildUserEntry(folderList[1]);
        {
            const juce::ScopedLock guard(lock);
            folderMap["User Samples"] = std::move(entry);
        }
        loadSearchTerms();
        const juce::ScopedLock guard(lock);
        scanned = true;
    }
    const auto library = Tarq::PresetLibrary::getInstance();
    std::map<juce::String, SampleFolderEntry> copy;
    {
        const juce::ScopedLock guard(lock);
        // The check below works on a copy because it asks the preset library and writes log
        // messages, neither of which should happen with the lock held.
        copy = folderMap;
    }
    for (const auto& [folderName, entry] : copy)
    {
        if (!library->isKnownContentSampleFolder(folderName))
            continue;
        for (const auto& sample : entry.names)
            if (sample != sample.trim())
                Tarq::Logging::logMessage("Sample \"" + folderName + "\": \"" + sample
                                              + "\" starts or ends with a space. Please rename sample",
                                          Tarq::LogLevel::error);
    }
    // Sent last and outside the lock, when the map already holds the new entries.
    notifyChange();
}

void SampleNameCache::requestRescan(const juce::String& folderName)
{
    const juce::ScopedLock guard(lock);
    rescanList.addIfNotAlreadyThere(folderName);
}

// "OSC" is no folder on disk: its names are the built-in shapes, which are available before the
// first scan. An unknown folder gives an empty list, the same as a folder without samples, and the
// result is a copy the caller may keep.
juce::StringArray SampleNameCache::getSamples(const juce::String& folderName) const
{
    if (folderName == "OSC")
        return builtInShapes();
    const juce::ScopedLock guard(lock);
    const auto it = folderMap.find(folderName);
    return it == folderMap.end() ? juce::StringArray() : it->second.names;
}

juce::StringArray SampleNameCache::getFolderNames() const
{
    const juce::ScopedLock guard(lock);
    juce::StringArray names;
    for (const auto& [key, entry] : folderMap)
        names.add(key);
    return names;
}

bool SampleNameCache::isScanned() const
{
    const juce::ScopedLock guard(lock);
    return scanned;
}

bool SampleNameCache::hasUserSampleFiles(const juce::String& folderName) const
{
    const juce::ScopedLock guard(lock);
    const auto it = folderMap.find(folderName);
    return it != folderMap.end() && it->second.hasUserSamples;
}

bool SampleNameCache::hasAmpersandSamples(const juce::String& folderName) const
{
    return hasSampleStartingWith(folderName, "&");
}

bool SampleNameCache::hasSampleStartingWith(const juce::String& folderName, const juce::String& text) const
{
    const juce::ScopedLock guard(lock);
    const auto it = folderMap.find(folderName);
    if (it == folderMap.end())
        return false;
    for (const auto& n : it->second.names)
        if (n.startsWith(text))
            return true;
    return false;
}

// Finds a file whose stored name differs in letter case, where the volume would treat the two as
// different files. Without a match the path comes back unchanged, so the caller still has to check
// that it exists.
juce::File SampleNameCache::resolveFileCase(const juce::File& baseFolder, const juce::String& folderName,
                                            const juce::File& file)
{
    if (file.exists() || !Tarq::isCaseSensitiveVolume(Tarq::getLibraryFolder()))
        return file;
    const juce::ScopedLock guard(lock);
    auto& index = caseIndexes[folderName];
    // The folder is listed at the first miss and the index reused afterwards; a folder that yields
    // no files is listed again next time. Both sides are compared as lower-case full paths, so a
    // request for "kick.WAV" finds "Kick.wav".
    if (index.empty())
        for (const auto& f : juce::RangedDirectoryIterator(baseFolder.getChildFile(folderName), false, "*",
                                                           juce::File::findFiles))
            index[f.getFile().getFullPathName().toLowerCase()] = f.getFile();
    const auto found = index.find(file.getFullPathName().toLowerCase());
    return found == index.end() ? file : found->second;
}

bool SampleNameCache::isFavoriteSample(const juce::String& sampleName) const
{
    std::lock_guard<std::mutex> guard(favouritesLock);
    return favourites.count(sampleName) != 0;
}

void SampleNameCache::setFavoriteSample(const juce::String& sampleName, bool on)
{
    // Held through the write, so that the file ends with the last change made.
    std::lock_guard<std::mutex> guard(favouritesLock);
    if (on)
        favourites.insert(sampleName);
    else
        favourites.erase(sampleName);
    saveFavorites();
}

// Without a user folder nothing is written and the change lives in memory only. The set is
// unordered, so the order of lines in the file carries no meaning.
void SampleNameCache::saveFavorites() const
{
    const auto user = Tarq::getUserFolder();
    if (user == juce::File())
        return;
    juce::StringArray lines;
    for (const auto& f : favourites)
        lines.add(f);
    writeLines(user.getChildFile("favorite_samples.csv"), lines);
}

bool SampleNameCache::loadFavoriteSamples()
{
    const auto user = Tarq::getUserFolder();
    juce::StringArray lines;
    // Read under the lock too: a file read before a change and swapped in after it would undo the change.
    std::lock_guard<std::mutex> guard(favouritesLock);
    // Returning before the clear keeps the current favourites when there is no file to replace
    // them.
    if (user == juce::File() || !readLines(user.getChildFile("favorite_samples.csv"), lines))
        return false;
    favourites.clear();
    for (const auto& l : lines)
        favourites.insert(l);
    return true;
}

juce::StringArray SampleNameCache::getSearchTerms() const
{
    std::lock_guard<std::mutex> guard(termsLock);
    return searchTerms;
}

// Keeps the newest term first and free of duplicates that differ only in case: adding "kick" to
// "pad", "Kick" gives "kick", "pad". Beyond kMaxSearchTerms the oldest terms fall off the end.
void SampleNameCache::addSearchTerm(const juce::String& term)
{
    {
        std::lock_guard<std::mutex> guard(termsLock);
        searchTerms.removeString(term, true);
        searchTerms.insert(0, term);
        while (searchTerms.size() > kMaxSearchTerms)
            searchTerms.remove(searchTerms.size() - 1);
    }
    // Must stay outside the guarded block: saving calls getSearchTerms, which locks termsLock
    // itself, and std::mutex cannot be locked twice by one thread.
    saveSearchTerms();
}

void SampleNameCache::removeSearchTerm(const juce::String& term)
{
    {
        std::lock_guard<std::mutex> guard(termsLock);
        searchTerms.removeString(term, true);
    }
    saveSearchTerms();
}

// Unlike the favourites, the terms are replaced even when the file is missing, which empties the
// list; without a user folder they stay as they are. The file is read before locking, so the
// browser does not wait for the disk.
bool SampleNameCache::loadSearchTerms()
{
    const auto user = Tarq::getUserFolder();
    if (user == juce::File())
        return false;
    juce::StringArray loaded;
    const bool found = readLines(user.getChildFile("samplesearchterms.csv"), loaded);
    std::lock_guard<std::mutex> guard(termsLock);
    searchTerms.swapWith(loaded);
    return found;
}

void SampleNameCache::saveSearchTerms()
{
    const auto user = Tarq::getUserFolder();
    if (user != juce::File())
        writeLines(user.getChildFile("samplesearchterms.csv"), getSearchTerms());
}
