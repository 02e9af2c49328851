#include "net/CrashUploads.h"

#include "foundation/Settings.h"
#include "net/CrashReporter.h"

namespace Tarq
{
namespace
{
// Message thread only, like everything that touches it.
std::unique_ptr<CrashReporter>& slot()
{
    static std::unique_ptr<CrashReporter> reporter;
    return reporter;
}
} // namespace

bool CrashUploads::runDailyCheck(const Request& request, juce::Time now)
{
    auto& settings = request.settings;
    // Reports go out only with the user they belong to; without one the day's check is not used up.
    if (settings == nullptr || settings->userId == 0 || request.updateAnnounced || slot() != nullptr
        || request.uploadUrl.isEmpty())
        return false;
    if (now.toMilliseconds() - settings->crashUploaderLastRun < juce::int64(24) * 3600 * 1000) return false;
    settings->crashUploaderLastRun = now.toMilliseconds();
    settings->save();

    slot() = std::make_unique<CrashReporter>();
    auto& reporter = *slot();
    reporter.configure("Orvel", "5.2.18", "com.tarq.orvel", settings->userId, request.uploadUrl);
    const juce::Time since(settings->lastCrashUpload);
    if (reporter.hasNewReports(since))
        reporter.start(request.startDelayMs, since,
                       [settings](bool success, juce::Time newest)
                       {
                           if (!success) return;
                           settings->lastCrashUpload = newest.toMilliseconds();
                           settings->save();
                       });
    return true;
}

void CrashUploads::endReporter()
{
    slot().reset();
}

CrashReporter* CrashUploads::getReporter()
{
    return slot().get();
}
} // namespace Tarq
