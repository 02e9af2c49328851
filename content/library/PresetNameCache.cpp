/*
 * Keeps the user's lists in step with small CSV files in the content root, keeps the preset rows
 * in step with the preset files on disk, and runs the background scan. Each list has a loader that
 * also stores the path its saver writes to, so loadUserLists has to run before anything is saved.
 * A change reported by the watcher enters through fileChanged, which updates a row or reloads a
 * list and then tells the listeners. Tables that other threads may read are filled and copied
 * under tablesLock; the remaining lists rely on the message thread.
 */
#include "content/library/PresetNameCache.h"

#include "content/library/ListFiles.h"
#include "content/library/PresetScanner.h"
#include "foundation/FileUtilities.h"
#include "foundation/Logging.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "foundation/SharedInstance.h"
#include "tables/PresetCategories.h"

namespace Tarq
{
// The shared pointer holds the address of this object. Whoever keeps a copy can outlive the
// database and sees null in it once the destructor has run.
PresetNameCache::PresetNameCache() : alive(std::make_shared<PresetNameCache*>(this)) {}

PresetNameCache::~PresetNameCache()
{
    *alive = nullptr;
    // Deregisters from the watcher, which would otherwise keep calling a destroyed listener.
    attachWatcher(nullptr);
    // The scanner was built with a reference to this object, so it goes while the other members
    // still exist.
    scanner.reset();
}

std::shared_ptr<PresetNameCache> PresetNameCache::getInstance()
{
    return SharedInstance<PresetNameCache>::get();
}

void PresetNameCache::install()
{
    // The factory hands out the shared instance itself under its base type, so both ways of access
    // reach one object with one reference count.
    PresetLibrary::setFactory([] { return std::shared_ptr<PresetLibrary>(getInstance()); });
}

void PresetNameCache::setPresetsFolder(const juce::File& folder)
{
    presetsFolder = folder;
}

void PresetNameCache::attachWatcher(FileSystemWatcher* newWatcher)
{
    // Leaving the old watcher first keeps this object registered with one watcher at a time. The
    // pointer is not owned: a watcher has to be detached, by passing null or another one, before
    // it is destroyed.
    if (watcher != nullptr)
        watcher->removeListener(this);
    watcher = newWatcher;
    if (watcher != nullptr)
        watcher->addListener(this);
}

void PresetNameCache::setProduct(const juce::String& lowerCaseName, const juce::String& code)
{
    family = lowerCaseName;
    familyCode = code;
    // The engine base has read the settings by now; the content service's host is one of them.
    setContentServiceHost(SharedInstance<Settings>::get()->getText("/content_service_host", kDefaultContentServiceHost));
}

void PresetNameCache::setDownloader(std::shared_ptr<ContentDownloader> newDownloader)
{
    downloader = std::move(newDownloader);
}

void PresetNameCache::setContentServiceHost(const juce::String& host)
{
    // Trimmed before the check because a blank is not among the permitted characters. A refused
    // name does not bring back the previous host; the host is empty afterwards.
    contentServiceHost = host.trim();
    // Only a host name, an address and a port: nothing that turns the address into another one.
    if (!contentServiceHost.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]"))
    {
        Logging::logMessage("Refused content service host: " + contentServiceHost, LogLevel::warn);
        contentServiceHost.clear();
    }
}

juce::String PresetNameCache::getContentServiceHost() const
{
    return contentServiceHost;
}

void PresetNameCache::setUser(std::int32_t id, bool developer, const juce::String& name)
{
    userId = id;
    contentDeveloper = developer;
    userName = name;
}

void PresetNameCache::addListener(Listener* listener)
{
    if (listener != nullptr)
        listeners.add(listener);
}

void PresetNameCache::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

// Serves the callbacks without arguments, given as member pointers such as
// &Listener::likesChanged. presetAdded and presetRemoved take a row and are called through their
// own lambdas.
template <typename Member>
void PresetNameCache::callListeners(Member member)
{
    listeners.call([member](Listener& l) { (l.*member)(); });
}

juce::File PresetNameCache::listFile(const char* name) const
{
    // Without a content root the result is an empty File, which the loaders take as "no file"
    // instead of resolving the name against some other folder.
    const auto root = getUserFolder();
    return root == juce::File() ? juce::File() : root.getChildFile(name);
}

void PresetNameCache::loadUserLists()
{
    loadBookmarks();
    loadLikes();
    loadHidden();
    loadFavorites();
    loadHistory();
    loadSearchTerms();
}

// ---- list files

bool PresetNameCache::loadLikes()
{
    likesFile = listFile("likes.csv");
    // A missing file leaves the likes in memory as they are.
    if (!likesFile.existsAsFile())
        return false;
    // The file is read before the lock is taken, so other threads do not wait for the disk.
    const auto lines = ListFiles::readLines(likesFile);
    const juce::ScopedLock guard(tablesLock);
    likes.clear();
    for (const auto& line : lines)
        likes.set(ListFiles::unquoted(line), true);
    return true;
}

void PresetNameCache::saveLikes()
{
    juce::StringArray lines;
    {
        const juce::ScopedLock guard(tablesLock);
        // Each key is written whatever its value, and loading sets it to true. Taking back a like
        // therefore means removing the key, not storing false.
        for (juce::HashMap<juce::String, bool>::Iterator it(likes); it.next();)
            lines.add(ListFiles::doubleQuoted(it.getKey()));
    }
    // A hash map has no useful order; sorting makes the same set of likes give the same text.
    lines.sortNatural();
    ListFiles::writeText(likesFile, lines.joinIntoString("\n"));
}

bool PresetNameCache::loadHidden()
{
    hiddenFile = listFile("hidden.csv");
    if (hiddenFile == juce::File())
        return false;
    // Held from the clearing to the last line, so no reader that takes the lock finds the two
    // tables half filled.
    const juce::ScopedLock guard(tablesLock);
    hiddenPresets.clear();
    hiddenFolders.clear();
    if (!hiddenFile.existsAsFile())
        return false;
    for (const auto& line : ListFiles::readLines(hiddenFile))
    {
        // The first two characters choose the table, "p," for a preset and "f," for a folder, and
        // substring(2) removes them. Lines with another start are skipped.
        if (line.startsWith("p,"))
            hiddenPresets.set(ListFiles::unquoted(line.substring(2)), true);
        else if (line.startsWith("f,"))
            hiddenFolders.set(ListFiles::unquoted(line.substring(2)), true);
    }
    return true;
}

void PresetNameCache::saveHidden()
{
    juce::StringArray lines;
    {
        const juce::ScopedLock guard(tablesLock);
        for (juce::HashMap<juce::String, bool>::Iterator it(hiddenPresets); it.next();)
            lines.add("p," + ListFiles::doubleQuoted(it.getKey()));
        for (juce::HashMap<juce::String, bool>::Iterator it(hiddenFolders); it.next();)
            lines.add("f," + ListFiles::doubleQuoted(it.getKey()));
    }
    lines.sortNatural();
    ListFiles::writeText(hiddenFile, lines.joinIntoString("\n"));
}

bool PresetNameCache::loadBookmarks()
{
    bookmarksFile = listFile("bookmarks.csv");
    if (!bookmarksFile.existsAsFile())
        return false;
    bookmarkLists.clear();
    for (const auto& line : ListFiles::readLines(bookmarksFile))
    {
        const auto text = ListFiles::unquoted(line);
        // Split at the first slash only: "Live/Pads/Soft" gives the list "Live" and the path
        // "Pads/Soft". A list name can therefore not contain a slash itself.
        const auto list = text.upToFirstOccurrenceOf("/", false, false);
        const auto path = text.fromFirstOccurrenceOf("/", false, false);
        // Indexing creates the list even when no path follows, which is how "Live/" comes back as
        // an empty list.
        auto& paths = bookmarkLists[list];
        if (path.isNotEmpty())
            paths.add(path);
    }
    rebuildBookmarkEntries();
    return true;
}

void PresetNameCache::saveBookmarks()
{
    juce::StringArray lines;
    for (const auto& [list, paths] : bookmarkLists)
    {
        // An empty list has no paths to carry its name, so a line with the name and a slash alone
        // keeps it in the file.
        if (paths.isEmpty())
            lines.add(ListFiles::doubleQuoted(list + "/"));
        for (const auto& path : paths)
            lines.add(ListFiles::doubleQuoted(list + "/" + path));
    }
    lines.sortNatural();
    ListFiles::writeText(bookmarksFile, lines.joinIntoString("\n"));
}

bool PresetNameCache::loadHistory()
{
    historyFile = listFile("history.csv");
    if (historyFile == juce::File())
        return false;
    // Cleared before the file is looked for: a deleted history file empties the history, whereas
    // having no content root leaves it untouched.
    history.clear();
    historyRows.clear();
    if (!historyFile.existsAsFile())
        return false;
    for (const auto& line : ListFiles::readLines(historyFile))
    {
        // Commas inside quotes do not split, so a path containing one stays a single token. The
        // quotes remain in the tokens and are taken off below.
        const auto tokens = juce::StringArray::fromTokens(line, ",", "\"");
        if (tokens.size() < 2)
            continue;
        const auto path = ListFiles::unquoted(tokens[0]);
        const auto timeText = ListFiles::unquoted(tokens[1]);
        if (path.isEmpty())
            continue;
        history.add({path, juce::Time::fromISO8601(timeText).toMilliseconds()});
        const char* marker = getPresetFile(path).existsAsFile() ? "E" : "D";
        // The marker records whether the preset file existed at loading, "E" if so and "D" if not.
        // A row key is the history prefix, marker, time text, slash and path; the search mask is
        // made from the path alone.
        const auto key = juce::String(PresetKeys::history) + marker + timeText + "/" + path;
        historyRows.add({key, makeKeySearchMask(path)});
    }
    return true;
}

void PresetNameCache::saveHistory()
{
    juce::String text;
    for (const auto& entry : history)
        text << ListFiles::doubleQuoted(entry.path) << "," << ListFiles::doubleQuoted(juce::Time(entry.time).toISO8601(true))
             << "\n";
    if (historyFile == juce::File())
        return;
    ListFiles::writeText(historyFile, text);
    // Reading the file back rebuilds historyRows along with history, with fresh markers, so both
    // arrays have matching entries at the same index.
    loadHistory();
}

bool PresetNameCache::loadSearchTerms()
{
    searchTermsFile = listFile("searchterms.csv");
    if (searchTermsFile == juce::File())
        return false;
    // As with the history, a missing file means an empty list.
    searchTerms.clear();
    if (!searchTermsFile.existsAsFile())
        return false;
    searchTerms = ListFiles::readLines(searchTermsFile);
    return true;
}

void PresetNameCache::saveSearchTerms()
{
    ListFiles::writeText(searchTermsFile, searchTerms.joinIntoString("\n"));
}

bool PresetNameCache::loadFavorites()
{
    favoritesFile = listFile("favorites.csv");
    if (!favoritesFile.existsAsFile())
        return false;
    favoriteFolders.clear();
    // The file holds bare folder names and memory holds keys: "Pads" is loaded as "dir/Pads", and
    // saveFavorites cuts the four characters off again.
    for (const auto& line : ListFiles::readLines(favoritesFile))
        favoriteFolders.add(PresetKeys::library + line);
    return true;
}

void PresetNameCache::saveFavorites()
{
    juce::StringArray lines;
    for (const auto& key : favoriteFolders)
        lines.add(key.startsWith(PresetKeys::library) ? key.substring(4) : key);
    ListFiles::writeText(favoritesFile, lines.joinIntoString("\n"));
}

// ---- changes on disk

juce::String PresetNameCache::listedPresetName(const juce::String& fileName) const
{
    // "Pad" becomes "-- Pad", while a name already starting with "-- " stays unchanged, so
    // applying the rule twice does no harm.
    return hasCategoryPrefix(fileName) ? fileName : "-- " + fileName;
}

juce::String PresetNameCache::listedPresetKey(const juce::File& file) const
{
    if (!file.hasFileExtension(".fxp") || isHiddenOrTemporary(file))
        return {};
    const auto folder = file.getParentDirectory();
    const auto name = listedPresetName(file.getFileNameWithoutExtension());
    const auto root = getUserFolder();
    if (root != juce::File() && folder == root.getChildFile(PresetKeys::userPresetsFolder))
        return juce::String(PresetKeys::user) + PresetKeys::userPresetsFolder + "/" + name;
    // The parent of the file's folder must be the presets folder itself, so exactly one level is
    // listed: Pads/Soft.fxp gives "dir/Pads/-- Soft", but Soft.fxp at the top or Pads/Sub/Soft.fxp
    // gives an empty key.
    if (presetsFolder != juce::File() && folder.getParentDirectory() == presetsFolder
        && !isHiddenOrTemporary(folder))
        return PresetKeys::library + folder.getFileName() + "/" + name;
    return {};
}

// The kind of event is ignored. For a preset, what is on disk now decides between adding and
// removing, so late or repeated events lead to the same state.
void PresetNameCache::fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent)
{
    if (file.hasFileExtension(".fxp"))
    {
        const auto key = listedPresetKey(file);
        if (key.isEmpty())
            return;
        const auto folderKey = getPresetFolderKey(key);
        const auto name = key.fromLastOccurrenceOf("/", false, false);
        bool added = false, removed = false;
        // "-- Pad.fxp" and "Pad.fxp" are both listed as "-- Pad": the row stays while either file is there.
        if (presetFileForName(file.getParentDirectory(), name).existsAsFile())
            added = key.startsWith(PresetKeys::user) ? addUserPreset(name)
                                                     : addLibraryPreset(folderKey.substring(4), name);
        else
            removed = removePreset(key);
        const PresetPath row(key, makeSearchMask(name));
        if (added)
            listeners.call([&row](Listener& l) { l.presetAdded(row); });
        if (removed)
            listeners.call([&row](Listener& l) { l.presetRemoved(row); });
        return;
    }
    // List files are recognised by name alone, and the loader reads the one in the content root.
    // Listeners are called after loading, so they see the new content, and also when the loader
    // returned false.
    const auto fileName = file.getFileName();
    if (fileName == "likes.csv")
    {
        loadLikes();
        callListeners(&Listener::likesChanged);
    }
    else if (fileName == "hidden.csv")
    {
        loadHidden();
        callListeners(&Listener::hiddenChanged);
    }
    else if (fileName == "bookmarks.csv")
    {
        loadBookmarks();
        callListeners(&Listener::bookmarksChanged);
    }
    else if (fileName == "history.csv")
    {
        loadHistory();
        callListeners(&Listener::historyChanged);
    }
    else if (fileName == "searchterms.csv")
    {
        loadSearchTerms();
        callListeners(&Listener::searchTermsChanged);
    }
    else if (fileName == "favorites.csv")
    {
        loadFavorites();
        callListeners(&Listener::favoritesChanged);
    }
}

// ---- scanning

void PresetNameCache::startScan(bool force)
{
    if (scanner == nullptr || force)
    {
        // Destroys the old scanner before the new one is built; assignment alone would have both
        // alive for a moment.
        scanner.reset();
        scanner = std::make_unique<PresetScanner>(*this);
    }
    // A JUCE thread that is still running cannot be started again, so the caller blocks here until
    // the previous run of a reused scanner has ended.
    while (scanner->isThreadRunning())
        juce::Thread::sleep(1);
    scanner->startThread(juce::Thread::Priority::low);
}

bool PresetNameCache::isScanRunning() const
{
    return scanner != nullptr && scanner->isThreadRunning();
}

void PresetNameCache::waitForScan()
{
    if (scanner == nullptr)
        return;
    // -1 means no time limit; the call returns at once when the thread is not running.
    scanner->waitForThreadToExit(-1);
    // Comes after the thread has ended, so the result is complete when it is delivered, and the
    // caller finds it in place on return.
    scanner->deliverPending();
}
} // namespace Tarq
