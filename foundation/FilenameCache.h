#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>

namespace Tarq
{
// The sorted list of one kind of content file found in a first (factory) folder, listed once, and a
// second (user) folder, listed again on every scan. New lists are built aside and swapped in under a
// lock, so readers on other threads always see a whole list.
class FilenameCache
{
public:
    FilenameCache() = default;
    virtual ~FilenameCache() = default;
    FilenameCache(const FilenameCache&) = delete;
    FilenameCache& operator=(const FilenameCache&) = delete;

    virtual void scan();

    void addFolder(const juce::File& folder);
    void setFolder(int index, const juce::File& folder);
    void clear();

    juce::StringArray getFiles() const;
    // Adds one entry under the list lock unless the same text is listed; true when it was added.
    bool addFile(const juce::String& entry);
    int getSecondFolderCount() const;
    juce::Array<juce::File> getFolders() const;

    static bool compareEntries(const juce::String& a, const juce::String& b);
    static void sortEntries(juce::StringArray& list);
    // Appends the files of one folder matching the extension list (";"-separated) to the list.
    static void scanFolder(bool recursive, const juce::File& folder, const juce::String& extension,
                           juce::StringArray& list);

    std::function<void(FilenameCache&)> onChange;
    juce::String name;
    juce::String extension;
    bool recursive = false;

protected:
    void publish(juce::StringArray list, int secondCount);
    void notifyChange();

    mutable std::mutex listLock;
    juce::Array<juce::File> folders;
    juce::StringArray files;
    int secondFolderCount = 0;
};

class FilenameCachePool;

// A filtered view of another cache, refreshed when the pool announces the source's new list.
class FilenameCacheFilter : public FilenameCache, public juce::ActionListener
{
public:
    FilenameCacheFilter(FilenameCachePool& pool, FilenameCache& source, std::function<bool(const juce::String&)> filter);
    ~FilenameCacheFilter() override;

    void scan() override;
    void refilter();
    void actionListenerCallback(const juce::String& message) override;

private:
    FilenameCachePool& pool;
    FilenameCache& source;
    std::function<bool(const juce::String&)> filter;
};
} // namespace Tarq
