/*
 * Keeps one sorted file list per cache and rebuilds it from up to two folders. scan copies the
 * state under listLock, reads the disk without the lock, then publishes the new list and calls
 * onChange. In a two-folder list the second folder's entries come first, and secondFolderCount
 * marks where the first folder's begin. A filter reads its source's list and rebuilds its own when
 * the pool announces the source.
 */
#include "foundation/FilenameCache.h"

#include "foundation/FileUtilities.h"
#include "foundation/FilenameCachePool.h"

namespace Tarq
{
// Two full paths are compared by file name alone, so files from different subfolders mix in one
// order; otherwise the whole texts are compared. The natural comparison ignores case and puts "Kit
// 2" before "Kit 10".
bool FilenameCache::compareEntries(const juce::String& a, const juce::String& b)
{
    const auto isPath = [](const juce::String& s) { return s.startsWithChar('/') || s.startsWithChar('~'); };
    if (isPath(a) && isPath(b))
        return a.fromLastOccurrenceOf("/", false, false).compareNatural(b.fromLastOccurrenceOf("/", false, false), false)
               < 0;
    return a.compareNatural(b, false) < 0;
}

void FilenameCache::sortEntries(juce::StringArray& list)
{
    // The stable sort keeps entries with equal names in the order in which they were found.
    std::stable_sort(list.begin(), list.end(), compareEntries);
}

void FilenameCache::scanFolder(bool recursiveScan, const juce::File& folder, const juce::String& ext,
                               juce::StringArray& list)
{
    if (folder == juce::File() || !folder.isDirectory())
        return;
    juce::StringArray patterns;
    patterns.addTokens(ext, ";", "");
    patterns.removeEmptyStrings();
    // Bare extensions become wildcards: ".wav;.aif" turns into "*.wav;*.aif". An empty list
    // matches every file.
    for (auto& p : patterns)
        if (!p.startsWithChar('*'))
            p = "*" + p;
    const auto wildcard = patterns.isEmpty() ? juce::String("*") : patterns.joinIntoString(";");
    for (const auto& entry : juce::RangedDirectoryIterator(folder, recursiveScan, wildcard,
                                                           juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                           juce::File::FollowSymlinks::noCycles))
    {
        // A scan running on a JUCE thread can be stopped between entries; the list then holds what
        // was found so far.
        if (juce::Thread::currentThreadShouldExit())
            break;
        // Nothing under a hidden folder either.
        if (isHiddenOrTemporary(entry.getFile(), folder))
            continue;
        list.add(entry.getFile().getFullPathName().replaceCharacter('\\', '/'));
    }
}

void FilenameCache::addFolder(const juce::File& folder)
{
    std::lock_guard<std::mutex> guard(listLock);
    folders.addIfNotAlreadyThere(folder);
}

void FilenameCache::setFolder(int index, const juce::File& folder)
{
    std::lock_guard<std::mutex> guard(listLock);
    // An existing place is emptied first, so the insert below replaces it rather than pushing it
    // along.
    if (index < folders.size())
        folders.remove(index);
    if (folder == juce::File())
        return;
    // The position means something (the second folder is the user's, looked at again on every scan): without
    // the folders before it, empty places keep it there.
    while (folders.size() < index)
        folders.add(juce::File());
    folders.insert(index, folder);
}

void FilenameCache::clear()
{
    std::lock_guard<std::mutex> guard(listLock);
    // An empty list also makes the next scan read the first folder again, which it otherwise
    // skips.
    files.clear();
    secondFolderCount = 0;
}

bool FilenameCache::addFile(const juce::String& entry)
{
    const std::lock_guard<std::mutex> guard(listLock);
    if (files.contains(entry))
        return false;
    // The entry goes to the end, past secondFolderCount, so a later two-folder scan carries it
    // over with the first folder's entries.
    files.add(entry);
    return true;
}

juce::StringArray FilenameCache::getFiles() const
{
    std::lock_guard<std::mutex> guard(listLock);
    return files;
}

int FilenameCache::getSecondFolderCount() const
{
    std::lock_guard<std::mutex> guard(listLock);
    return secondFolderCount;
}

juce::Array<juce::File> FilenameCache::getFolders() const
{
    std::lock_guard<std::mutex> guard(listLock);
    return folders;
}

void FilenameCache::publish(juce::StringArray list, int secondCount)
{
    {
        std::lock_guard<std::mutex> guard(listLock);
        files.swapWith(list);
        secondFolderCount = secondCount;
    }
    // Called after the lock is released: the mutex is not recursive, so a callback that calls
    // getFiles would otherwise deadlock.
    notifyChange();
}

void FilenameCache::notifyChange()
{
    if (onChange)
        onChange(*this);
}

void FilenameCache::scan()
{
    juce::Array<juce::File> currentFolders;
    juce::StringArray previous;
    int previousSecond = 0;
    {
        std::lock_guard<std::mutex> guard(listLock);
        currentFolders = folders;
        previous = files;
        previousSecond = secondFolderCount;
    }
    const int n = currentFolders.size();
    // With a list already present, a single folder is not read again and nothing is announced;
    // three or more folders announce the unchanged list.
    if (!previous.isEmpty())
    {
        if (n == 1)
            return;
        if (n >= 3)
        {
            notifyChange();
            return;
        }
    }
    juce::StringArray first;
    int second = 0;
    if (previous.isEmpty())
    {
        scanFolder(recursive, n > 0 ? currentFolders[0] : juce::File(), extension, first);
        sortEntries(first);
        if (n != 2)
        {
            publish(std::move(first), 0);
            return;
        }
    }
    else
    {
        // The first folder's part is taken from the old list: with 5 entries and a previousSecond
        // of 2, entries 2 to 4 are kept. If the second folder now yields 3 files, the new list has
        // 6 entries and a count of 3.
        for (int i = previousSecond; i < previous.size(); ++i)
            first.add(previous[i]);
    }
    juce::StringArray list;
    scanFolder(recursive, currentFolders[1], extension, list);
    sortEntries(list);
    second = list.size();
    list.addArray(first);
    publish(std::move(list), second);
}

FilenameCacheFilter::FilenameCacheFilter(FilenameCachePool& p, FilenameCache& s,
                                         std::function<bool(const juce::String&)> f)
    : pool(p), source(s), filter(std::move(f))
{
    name = "filter_" + source.name;
    refilter();
    // The pool and the source are held by reference and have to outlive the filter, whose
    // destructor still uses the pool.
    pool.addActionListener(this);
}

FilenameCacheFilter::~FilenameCacheFilter()
{
    pool.removeActionListener(this);
}

void FilenameCacheFilter::scan()
{
    // The filter's own list follows later, through the pool's message about the source.
    source.scan();
}

void FilenameCacheFilter::refilter()
{
    juce::StringArray list;
    // getFiles returns a copy, so the source's lock is released before the filter function runs
    // and before this cache's own lock is taken.
    for (const auto& entry : source.getFiles())
        if (filter(entry))
            list.add(entry);
    std::lock_guard<std::mutex> guard(listLock);
    files.swapWith(list);
}

void FilenameCacheFilter::actionListenerCallback(const juce::String& message)
{
    if (message != FilenameCachePool::messageFor(source.name))
        return;
    refilter();
    // Announcing its own name in turn lets one filter serve as the source of another.
    pool.sendActionMessage(FilenameCachePool::messageFor(name));
}
} // namespace Tarq
