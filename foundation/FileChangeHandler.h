#pragma once

#include "foundation/platform/FileSystemWatcher.h"

// The one listener of the process that maps a changed file to the content list to rebuild.
class FileChangeHandler : public Tarq::FileSystemWatcher::Listener
{
public:
    ~FileChangeHandler() override;

    void fileChanged(const juce::File& file, Tarq::FileSystemWatcher::FileSystemEvent event) override;
    // Leaves the previous watcher first; null detaches.
    void attach(Tarq::FileSystemWatcher* newWatcher);

private:
    Tarq::FileSystemWatcher* watcher = nullptr;
};
