// What the librarians change: rows, folders, bookmarks, likes, hidden marks, history and search terms.
#include "content/library/ListFiles.h"
#include "content/library/PresetNameCache.h"

namespace Tarq
{
namespace
{
juce::String listNameOf(const juce::String& entry)
{
    return entry.upToFirstOccurrenceOf("/", false, false);
}

juce::String pathOf(const juce::String& entry)
{
    return entry.fromFirstOccurrenceOf("/", false, false);
}
} // namespace

void PresetNameCache::removeRows(const juce::String& key, int& removed)
{
    for (int i = presets.size(); --i >= 0;)
        if (presets.getReference(i).path == key)
        {
            presets.remove(i);
            ++removed;
        }
}

bool PresetNameCache::addUserPreset(const juce::String& name)
{
    const auto folderKey = juce::String(PresetKeys::user) + PresetKeys::userPresetsFolder;
    const PresetPath row(folderKey + "/" + name, makeSearchMask(name));
    if (presets.contains(row))
        return false;
    presets.add(row);
    folderCounts.set(folderKey, folderCounts[folderKey] + 1);
    return true;
}

bool PresetNameCache::addLibraryPreset(const juce::String& folder, const juce::String& name)
{
    const auto folderKey = PresetKeys::library + folder;
    const PresetPath row(folderKey + "/" + name, makeSearchMask(name));
    if (presets.contains(row))
        return false;
    presets.add(row);
    folderCounts.set(folderKey, folderCounts[folderKey] + 1);
    return true;
}

bool PresetNameCache::removePreset(const juce::String& key)
{
    int removed = 0;
    removeRows(key, removed);
    if (removed == 0)
        return false;
    const auto folderKey = getPresetFolderKey(key);
    folderCounts.set(folderKey, folderCounts[folderKey] - 1);
    const auto relative = getPresetNameFromKey(key);

    bool liked = false, hidden = false;
    {
        const juce::ScopedLock guard(tablesLock);
        liked = likes.contains(relative);
        likes.remove(relative);
        hidden = hiddenPresets.contains(relative);
        hiddenPresets.remove(relative);
    }
    if (liked)
        saveLikes();
    if (hidden)
        saveHidden();

    bool listChanged = false;
    for (auto& [list, paths] : bookmarkLists)
        if (const int at = paths.indexOf(relative); at >= 0)
        {
            paths.remove(at);
            listChanged = true;
        }
    if (listChanged)
    {
        saveBookmarks();
        rebuildBookmarkEntries();
    }
    for (const auto& entry : history)
        if (entry.path == relative)
        {
            loadHistory();
            break;
        }
    return true;
}

void PresetNameCache::renamePreset(const juce::String& oldKey, const PresetPath& newKey)
{
    int removed = 0;
    removeRows(oldKey, removed);
    presets.add({newKey.path, makeKeySearchMask(newKey.path)});
    const auto oldPath = getPresetNameFromKey(oldKey);
    const auto newPath = getPresetNameFromKey(newKey.path);

    bool liked = false, hidden = false;
    {
        const juce::ScopedLock guard(tablesLock);
        if ((liked = likes.contains(oldPath)))
        {
            likes.remove(oldPath);
            likes.set(newPath, true);
        }
        if ((hidden = hiddenPresets.contains(oldPath)))
        {
            hiddenPresets.remove(oldPath);
            hiddenPresets.set(newPath, true);
        }
    }
    if (liked)
        saveLikes();
    if (hidden)
        saveHidden();

    bool listChanged = false;
    for (auto& [list, paths] : bookmarkLists)
        if (const int at = paths.indexOf(oldPath); at >= 0)
        {
            paths.set(at, newPath);
            listChanged = true;
        }
    if (listChanged)
    {
        saveBookmarks();
        rebuildBookmarkEntries();
    }
    bool historyChanged = false;
    for (auto& entry : history)
        if (entry.path == oldPath)
        {
            entry.path = newPath;
            historyChanged = true;
        }
    if (historyChanged)
        saveHistory();
}

juce::StringArray PresetNameCache::getFoldersContainingPreset(const juce::String& name) const
{
    juce::StringArray folders;
    for (const auto& row : presets)
        if (row.path.startsWith(PresetKeys::library) && row.path.fromLastOccurrenceOf("/", false, false) == name)
            folders.add(getPresetFolderName(row.path));
    return folders;
}

juce::String PresetNameCache::getCategory(const juce::String& code) const
{
    return categoryNames[code];
}

int PresetNameCache::renameFolder(const juce::String& oldKey, const juce::String& newKey)
{
    if (!folderCounts.contains(oldKey))
        return -1;
    // A folder renamed onto itself (or onto a spelling of itself) keeps its rows, count and list.
    if (oldKey == newKey)
        return 0;
    const int count = folderCounts[oldKey];
    folderCounts.remove(oldKey);
    folderCounts.set(newKey, count);

    int changed = 0;
    const auto oldPrefix = oldKey + "/";
    for (auto& row : presets)
        if (row.path.startsWith(oldPrefix))
        {
            row.path = newKey + "/" + row.path.substring(oldPrefix.length());
            row.mask = makeKeySearchMask(row.path);
            ++changed;
        }

    if (oldKey.startsWith(PresetKeys::bookmark))
    {
        const auto oldList = oldKey.substring(4);
        const auto newList = newKey.substring(4);
        const auto it = bookmarkLists.find(oldList);
        const juce::StringArray paths = it != bookmarkLists.end() ? it->second : juce::StringArray();
        bookmarkLists.erase(oldList);
        bookmarkLists[newList] = paths;
        saveBookmarks();
    }
    return changed;
}

void PresetNameCache::addFolder(const juce::String& folderKey)
{
    folderCounts.set(folderKey, 0);
    if (folderKey.startsWith(PresetKeys::bookmark))
    {
        bookmarkLists[folderKey.substring(4)] = juce::StringArray();
        saveBookmarks();
    }
}

void PresetNameCache::removeFolder(const juce::String& folderKey)
{
    if (folderKey.startsWith(PresetKeys::user))
        folderCounts.set(folderKey, 0);
    else
        folderCounts.remove(folderKey);
    for (int i = presets.size(); --i >= 0;)
        if (getPresetFolderKey(presets.getReference(i).path) == folderKey)
            presets.remove(i);
    if (folderKey.startsWith(PresetKeys::bookmark))
    {
        bookmarkLists.erase(folderKey.substring(4));
        saveBookmarks();
    }
}

bool PresetNameCache::isExpansionFolder(const juce::String& folderKey) const
{
    const auto folder = folderKey.substring(4);
    const juce::ScopedLock guard(tablesLock);
    return contentFolders.contains(folder, true) && folder.startsWithIgnoreCase(PresetKeys::expansionPrefix);
}

bool PresetNameCache::isInExpansionFolder(const juce::String& folderKey)
{
    const juce::ScopedLock guard(tablesLock);
    return contentFolders.contains(folderKey.substring(4), true);
}

bool PresetNameCache::folderHasInfoFile(const juce::String& folderKey) const
{
    return presetKeyToFile(folderKey).getChildFile("info.json").existsAsFile();
}

// ---- bookmarks

bool PresetNameCache::addBookmark(const juce::String& entry)
{
    const PresetPath row(PresetKeys::bookmark + entry, makeKeySearchMask(entry));
    if (presets.contains(row))
        return false;
    presets.add(row);
    const auto folderKey = PresetKeys::bookmark + listNameOf(entry);
    folderCounts.set(folderKey, folderCounts[folderKey] + 1);
    bookmarkLists[listNameOf(entry)].add(pathOf(entry));
    saveBookmarks();
    return true;
}

void PresetNameCache::removeBookmark(const juce::String& entry)
{
    int removed = 0;
    removeRows(PresetKeys::bookmark + entry, removed);
    // Only a row that was there lowers the count: removing a missing bookmark must not drive it below zero.
    const auto folderKey = PresetKeys::bookmark + listNameOf(entry);
    if (removed > 0 && folderCounts.contains(folderKey))
        folderCounts.set(folderKey, std::max(0, folderCounts[folderKey] - removed));
    // A list that does not exist is not created by removing from it.
    if (const auto it = bookmarkLists.find(listNameOf(entry)); it != bookmarkLists.end())
        it->second.removeString(pathOf(entry));
    saveBookmarks();
}

bool PresetNameCache::isBookmarked(const juce::String& entry) const
{
    return presets.contains(PresetPath(PresetKeys::bookmark + entry, 0));
}

void PresetNameCache::rebuildBookmarkEntries()
{
    juce::StringArray staleCounts;
    for (juce::HashMap<juce::String, int>::Iterator it(folderCounts); it.next();)
        if (it.getKey().startsWith(PresetKeys::bookmark))
            staleCounts.add(it.getKey());
    for (const auto& key : staleCounts)
        folderCounts.remove(key);
    for (int i = presets.size(); --i >= 0;)
        if (presets.getReference(i).path.startsWith(PresetKeys::bookmark))
            presets.remove(i);
    for (const auto& [list, paths] : bookmarkLists)
    {
        const auto folderKey = PresetKeys::bookmark + list;
        folderCounts.set(folderKey, 0);
        for (const auto& path : paths)
        {
            const auto key = folderKey + "/" + path;
            presets.add({key, makeKeySearchMask(key)});
            folderCounts.set(folderKey, folderCounts[folderKey] + 1);
        }
    }
}

// ---- favourites, likes, hidden

bool PresetNameCache::addFavoriteFolder(const juce::String& folderKey)
{
    if (favoriteFolders.contains(folderKey))
        return false;
    favoriteFolders.add(folderKey);
    saveFavorites();
    return true;
}

void PresetNameCache::removeFavoriteFolder(const juce::String& folderKey)
{
    favoriteFolders.removeString(folderKey);
    saveFavorites();
}

void PresetNameCache::toggleLike(const juce::String& relativePath)
{
    {
        const juce::ScopedLock guard(tablesLock);
        if (likes.contains(relativePath))
            likes.remove(relativePath);
        else
            likes.set(relativePath, true);
    }
    saveLikes();
}

bool PresetNameCache::isLiked(const juce::String& relativePath) const
{
    const juce::ScopedLock guard(tablesLock);
    return likes.contains(relativePath);
}

void PresetNameCache::setHiddenIn(juce::HashMap<juce::String, bool>& table, const juce::String& key, bool hidden)
{
    {
        const juce::ScopedLock guard(tablesLock);
        if (hidden)
            table.set(key, true);
        else
            table.remove(key);
    }
    saveHidden();
}

void PresetNameCache::setHidden(const juce::String& relativePath, bool hidden)
{
    setHiddenIn(hiddenPresets, relativePath, hidden);
}

void PresetNameCache::setFolderHidden(const juce::String& folderKey, bool hidden)
{
    setHiddenIn(hiddenFolders, folderKey, hidden);
}

bool PresetNameCache::isHidden(const juce::String& relativePath) const
{
    const juce::ScopedLock guard(tablesLock);
    return hiddenPresets.contains(relativePath);
}

bool PresetNameCache::isFolderHidden(const juce::String& folderKey) const
{
    const juce::ScopedLock guard(tablesLock);
    return hiddenFolders.contains(folderKey);
}

bool PresetNameCache::hasHiddenItems() const
{
    const juce::ScopedLock guard(tablesLock);
    return hiddenPresets.size() > 0 || hiddenFolders.size() > 0;
}

// ---- history and search terms

void PresetNameCache::addToHistory(const juce::String& relativePath)
{
    const auto now = juce::Time::currentTimeMillis();
    if (!history.isEmpty() && history.getReference(history.size() - 1).path == relativePath)
        history.getReference(history.size() - 1).time = now;
    else
    {
        history.add({relativePath, now});
        while (history.size() > 100)
            history.remove(0);
    }
    saveHistory();
    // The librarians count and list the history: they follow at once, not only when the file is read again.
    listeners.call([](Listener& l) { l.historyChanged(); });
}

bool PresetNameCache::clearHistory()
{
    history.clear();
    historyRows.clear();
    if (historyFile != juce::File())
        historyFile.deleteFile();
    return loadHistory();
}

void PresetNameCache::addSearchTerm(const juce::String& text)
{
    searchTerms.removeString(text, true);
    searchTerms.insert(0, text);
    while (searchTerms.size() > 100)
        searchTerms.remove(searchTerms.size() - 1);
    saveSearchTerms();
}

void PresetNameCache::removeSearchTerm(const juce::String& text)
{
    searchTerms.removeString(text, true);
    saveSearchTerms();
}
} // namespace Tarq
