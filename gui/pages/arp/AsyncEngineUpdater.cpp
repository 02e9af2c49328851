/*
 * Finds the watched records whose bytes differ from their kept copies and runs their callbacks.
 */
#include "gui/pages/arp/AsyncEngineUpdater.h"

#include <cstring>

namespace Tarq
{
void AsyncEngineUpdater::watch(const void* address, int size, std::function<void()> callback)
{
    const auto* bytes = static_cast<const char*>(address);
    watches.push_back({address, std::vector<char>(bytes, bytes + juce::jmax(0, size)), std::move(callback)});
}

void AsyncEngineUpdater::handleAsyncUpdate()
{
    for (auto& w : watches)
    {
        if (std::memcmp(w.snapshot.data(), w.address, w.snapshot.size()) == 0) continue;
        if (w.callback) w.callback();
        // Copied after the callback, so its own changes to the record do not trigger another run.
        std::memcpy(w.snapshot.data(), w.address, w.snapshot.size());
    }
}
} // namespace Tarq
