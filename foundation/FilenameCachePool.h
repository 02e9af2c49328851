#pragma once

#include <juce_events/juce_events.h>

#include <mutex>
#include <vector>

namespace Tarq
{
class FilenameCache;

// The one thread of the process that rescans the registered caches, one pass per refresh, and
// announces each new list as "FilenameCache:" + the cache's name on the message thread.
class FilenameCachePool : public juce::Thread, public juce::ActionBroadcaster
{
public:
    FilenameCachePool();
    ~FilenameCachePool() override;

    void addCache(FilenameCache* cache);
    void refresh();
    void stop();
    int getNumCaches() const;

    static juce::String messageFor(const juce::String& cacheName) { return "FilenameCache:" + cacheName; }

private:
    void run() override;

    mutable std::mutex cacheLock;
    std::vector<FilenameCache*> caches;
    std::mutex refreshLock;
};
} // namespace Tarq
