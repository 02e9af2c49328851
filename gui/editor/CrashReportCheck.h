#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace Tarq
{
class Settings;

// The once-a-day look for new crash reports of this product. The upload itself belongs to the network
// layer, reached through Reporter; one reporter is made per process at most.
class CrashReportCheck
{
public:
    class Reporter
    {
    public:
        virtual ~Reporter() = default;
        virtual void configure(const juce::String& product, const juce::String& version, const juce::String& bundleId,
                               const juce::String& uploadUrl) = 0;
        virtual bool hasNewReports(juce::Time since) = 0;
        // The completion runs on the message thread.
        virtual void start(int delayMs, juce::Time since, std::function<void(bool success, juce::Time newest)> done) = 0;
    };

    // Makes the process's reporter; by default the network layer's crash reporter.
    static std::function<std::unique_ptr<Reporter>()>& factory();
    static bool reporterExists();

    // Returns true when it started an upload pass.
    static bool run(std::shared_ptr<Settings> settings, bool newerVersionAnnounced, const juce::String& uploadUrl);

    static constexpr const char* bundleIdentifier = "com.tarq.orvel";
};
} // namespace Tarq
