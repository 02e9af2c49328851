#pragma once

#include <memory>
#include <mutex>

namespace Tarq
{
// Owns libcurl's global state for the process: initialised by the first owner, cleaned up when the last
// one lets go. Every stream keeps a reference for its whole life, so libcurl is never shut down under a
// transfer that still holds handles.
class CurlManager
{
  public:
    CurlManager();
    ~CurlManager();
    CurlManager(const CurlManager&) = delete;
    CurlManager& operator=(const CurlManager&) = delete;

    static std::shared_ptr<CurlManager> getInstance();
    // How many managers are alive (0 or 1); for tests.
    static int getLiveCount() noexcept;

    // Serialises global set-up and clean-up and the creation of handles.
    std::mutex mutex;
    bool initialised = false;
};
} // namespace Tarq
