#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace Tarq
{
// Watches folders (with their sub-folders) and tells listeners on the message thread which files
// changed. Linux inotify behind it; events that arrive close together are delivered together.
class FileSystemWatcher : private juce::AsyncUpdater
{
public:
    enum FileSystemEvent
    {
        fileCreated,
        fileDeleted,
        fileUpdated,
        fileRenamedOldName,
        fileRenamedNewName
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void folderChanged(const juce::File&) {}
        virtual void fileChanged(const juce::File&, FileSystemEvent) {}
    };

    FileSystemWatcher();
    ~FileSystemWatcher() override;
    FileSystemWatcher(const FileSystemWatcher&) = delete;
    FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

    void addFolder(const juce::File& folder);
    void removeFolder(const juce::File& folder);
    void removeAllFolders();
    juce::Array<juce::File> getWatchedFolders() const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Sub-folders deeper than this below a watched folder are not watched.
    static constexpr int kMaxDepth = 8;

private:
    void handleAsyncUpdate() override;

    class Impl;
    std::unique_ptr<Impl> impl;
    juce::ListenerList<Listener> listeners;
};
} // namespace Tarq
