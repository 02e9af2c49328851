#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Tarq
{
class CrashReporter;
class Settings;

// The daily crash check and the process-wide slot of its reporter.
class CrashUploads
{
  public:
    struct Request
    {
        std::shared_ptr<Settings> settings;
        juce::String uploadUrl; // from the configuration; empty means no upload
        bool updateAnnounced = false;
        int startDelayMs = 30000;
    };

    // Returns whether a reporter was created (at most one per process and one check in 24 hours; no check
    // without the settings' user id, an address or while a newer version is announced). The
    // reporter starts only when a report is newer than the last successful upload; a successful pass
    // stores the newest report time.
    static bool runDailyCheck(const Request& request, juce::Time now = juce::Time::getCurrentTime());
    // Ends a waiting or running pass and empties the slot; every engine base calls it as it goes.
    static void endReporter();
    static CrashReporter* getReporter();
};
} // namespace Tarq
