/*
 * Runs libcurl's global set-up in the constructor and its clean-up in the destructor, both under
 * one process-wide mutex, and counts the living managers.
 */
#include "net/CurlManager.h"

#include "foundation/SharedInstance.h"

#include <curl/curl.h>

#include <atomic>

namespace Tarq
{
namespace
{
std::atomic<int> liveManagers{0};
// libcurl's global functions are not thread-safe against each other, also across managers.
std::mutex& globalMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

CurlManager::CurlManager()
{
    std::scoped_lock lock(globalMutex(), mutex);
    initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    ++liveManagers;
}

CurlManager::~CurlManager()
{
    std::scoped_lock lock(globalMutex(), mutex);
    // Clean-up must match a set-up that succeeded, so a failed curl_global_init is left unpaired.
    if (initialised) curl_global_cleanup();
    --liveManagers;
}

std::shared_ptr<CurlManager> CurlManager::getInstance()
{
    return SharedInstance<CurlManager>::get();
}

int CurlManager::getLiveCount() noexcept
{
    return liveManagers.load();
}
} // namespace Tarq
