/*
 * Runs cache scans on one low-priority thread and turns their onChange calls into broadcast
 * messages. refresh starts a pass, and run works on a copy of the registered pointers, so addCache
 * need not wait for a scan.
 */
#include "foundation/FilenameCachePool.h"

#include "foundation/FilenameCache.h"

namespace Tarq
{
FilenameCachePool::FilenameCachePool() : juce::Thread("FilenameCachePool") {}

FilenameCachePool::~FilenameCachePool()
{
    stop();
}

void FilenameCachePool::addCache(FilenameCache* cache)
{
    cache->onChange = [this](FilenameCache& c) { sendActionMessage(messageFor(c.name)); };
    std::lock_guard<std::mutex> guard(cacheLock);
    caches.push_back(cache);
}

void FilenameCachePool::refresh()
{
    std::lock_guard<std::mutex> guard(refreshLock);
    // Blocks the caller without a time limit until the running pass ends.
    waitForThreadToExit(-1);
    startThread(juce::Thread::Priority::low);
}

void FilenameCachePool::stop()
{
    std::lock_guard<std::mutex> guard(refreshLock);
    // The thread has ended before the pointers are dropped; the caches are not owned and must live
    // until then.
    stopThread(-1);
    std::lock_guard<std::mutex> cachesGuard(cacheLock);
    caches.clear();
}

int FilenameCachePool::getNumCaches() const
{
    std::lock_guard<std::mutex> guard(cacheLock);
    return int(caches.size());
}

void FilenameCachePool::run()
{
    std::vector<FilenameCache*> pass;
    {
        std::lock_guard<std::mutex> guard(cacheLock);
        pass = caches;
    }
    for (auto* cache : pass)
    {
        if (threadShouldExit())
            return;
        cache->scan();
    }
}
} // namespace Tarq
