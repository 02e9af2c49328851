/*
 * Holds one process-wide factory behind a mutex and makes downloaders from it on request.
 */
#include "content/library/ContentDownloader.h"

#include <mutex>

namespace Tarq
{
namespace
{
std::mutex factoryLock;

ContentDownloader::Factory& installedFactory()
{
    static ContentDownloader::Factory factory;
    return factory;
}
} // namespace

void ContentDownloader::setFactory(Factory factory)
{
    const std::lock_guard<std::mutex> guard(factoryLock);
    installedFactory() = std::move(factory);
}

std::shared_ptr<ContentDownloader> ContentDownloader::create(int connectTimeoutMs, int shutdownTimeoutMs)
{
    // The factory is copied under the lock but called after its release, so a slow one does not
    // block setFactory.
    Factory factory;
    {
        const std::lock_guard<std::mutex> guard(factoryLock);
        factory = installedFactory();
    }
    return factory ? factory(connectTimeoutMs, shutdownTimeoutMs) : nullptr;
}
} // namespace Tarq
