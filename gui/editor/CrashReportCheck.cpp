/*
 * Starts a background upload of new crash reports, at most once in 24 hours and once per process.
 * run() passes its refusals first, then stamps the settings, builds a reporter through factory()
 * and starts it only if there are reports newer than the last upload. The reporter outlives run(),
 * held by a process-wide object that the framework deletes at shutdown.
 */
#include "gui/editor/CrashReportCheck.h"

#include "foundation/Settings.h"
#include "net/CrashReporter.h"

#include <juce_events/juce_events.h>

namespace Tarq
{
namespace
{
class NetReporter : public CrashReportCheck::Reporter
{
public:
    void configure(const juce::String& product, const juce::String& version, const juce::String& bundleId,
                   const juce::String& url) override
    {
        reporter.configure(product, version, bundleId, 0, url);
    }
    bool hasNewReports(juce::Time since) override { return reporter.hasNewReports(since); }
    void start(int delayMs, juce::Time since, std::function<void(bool, juce::Time)> done) override
    {
        reporter.start(delayMs, since, std::move(done));
    }

private:
    CrashReporter reporter;
};

struct ProcessReporter;
ProcessReporter* processReporter = nullptr;

// Lives until the framework shuts down, before the message loop goes away.
struct ProcessReporter : juce::DeletedAtShutdown
{
    ~ProcessReporter() override { processReporter = nullptr; }
    std::unique_ptr<CrashReportCheck::Reporter> reporter;
};
} // namespace

// Returned by reference, so a caller can put in another maker before run() calls it.
std::function<std::unique_ptr<CrashReportCheck::Reporter>()>& CrashReportCheck::factory()
{
    static std::function<std::unique_ptr<Reporter>()> make = [] { return std::make_unique<NetReporter>(); };
    return make;
}

bool CrashReportCheck::reporterExists()
{
    return processReporter != nullptr;
}

bool CrashReportCheck::run(std::shared_ptr<Settings> settings, bool newerVersion, const juce::String& url)
{
    jassert(juce::MessageManager::existsAndIsCurrentThread());
    if (settings == nullptr) return false;
    const auto now = juce::Time::getCurrentTime();
    // A run 23 hours after the last is refused, one after 24 passes. A clock set back gives a
    // negative difference, which is refused too.
    if (now - juce::Time(settings->crashUploaderLastRun) < juce::RelativeTime::hours(24)) return false;
    if (newerVersion || reporterExists() || url.isEmpty()) return false;
    // Stamped after the refusals, so they don't use up the day, but before the search, so a run
    // that finds nothing does.
    settings->crashUploaderLastRun = now.toMilliseconds();
    settings->save();

    processReporter = new ProcessReporter();
    processReporter->reporter = factory()();
    auto& reporter = *processReporter->reporter;
    reporter.configure("Orvel", "5.2.18", bundleIdentifier, url);
    const juce::Time since(settings->lastCrashUpload);
    // The reporter stays, so later runs in this process are refused.
    if (!reporter.hasNewReports(since)) return false;
    // The callback shares ownership of the settings, which keeps them alive until it runs. On
    // failure lastCrashUpload keeps its value, so a later run searches from the same time.
    reporter.start(30000, since,
                   [settings](bool success, juce::Time newest)
                   {
                       if (!success) return;
                       settings->lastCrashUpload = newest.toMilliseconds();
                       settings->save();
                   });
    return true;
}
} // namespace Tarq
