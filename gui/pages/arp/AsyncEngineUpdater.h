#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace Tarq
{
// Coalesces the pattern editors' edits into one engine refresh per message-loop turn: each watched record is
// compared with a copy of its bytes from the last pass, and only a record that really changed runs its
// callback. Message thread only; the audio thread never waits for it.
class AsyncEngineUpdater : public juce::AsyncUpdater
{
public:
    AsyncEngineUpdater() = default;
    ~AsyncEngineUpdater() override { cancelPendingUpdate(); }

    // The snapshot is taken now: bytes that differ already are not reported until they change again.
    void watch(const void* address, int size, std::function<void()> callback);
    void handleAsyncUpdate() override;

private:
    struct Watch
    {
        const void* address;
        std::vector<char> snapshot;
        std::function<void()> callback;
    };
    std::vector<Watch> watches;
};
} // namespace Tarq
