#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace Tarq
{
// What the preset database needs of the network layer: one POST to the content service whose result arrives
// on the message thread. The network layer installs the factory that makes its download managers; without
// one (the command-line host, most tests) nothing is made and no request leaves the machine.
class ContentDownloader
{
public:
    struct Result
    {
        int status = 0; // HTTP status, 200 only when the whole body arrived; 0 when nothing was received
        juce::MemoryBlock body;
    };
    using Completion = std::function<void(const Result&)>;
    using Factory = std::function<std::shared_ptr<ContentDownloader>(int connectTimeoutMs, int shutdownTimeoutMs)>;

    virtual ~ContentDownloader() = default;
    virtual void startAsyncDownload(const juce::URL& address, const juce::String& postData, Completion completion) = 0;

    static void setFactory(Factory factory);
    // A new downloader from the installed factory, or null when none is installed.
    static std::shared_ptr<ContentDownloader> create(int connectTimeoutMs, int shutdownTimeoutMs);
};
} // namespace Tarq
