#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace Tarq
{
// What the preset database needs of the network layer: one POST to the content service whose result arrives
// on the message thread. The HTTPS client lives elsewhere; tests hand in a fake.
class ContentDownloader
{
public:
    struct Result
    {
        int status = 0; // HTTP status, 200 on success; 0 when nothing was received
        juce::MemoryBlock body;
    };
    using Completion = std::function<void(const Result&)>;

    virtual ~ContentDownloader() = default;
    virtual void startAsyncDownload(const juce::URL& address, const juce::String& postData, Completion completion) = 0;
};
} // namespace Tarq
