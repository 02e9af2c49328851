/*
 * Hands each message to an optional observer, then to the log; one mutex guards the observer slot.
 */
#include "tables/TableLog.h"

#include "foundation/Logging.h"

#include <mutex>

namespace Tarq
{
namespace
{
std::mutex& observerLock()
{
    // Built on first use, so static initialisers can already log.
    static std::mutex lock;
    return lock;
}

TableLog::Observer& observerSlot()
{
    static TableLog::Observer observer;
    return observer;
}

} // namespace

void TableLog::write(int level, const juce::String& message)
{
    {
        // Held while the observer runs, so it must not call write or setObserver.
        const std::lock_guard<std::mutex> hold(observerLock());
        if (observerSlot())
            observerSlot()(level, message);
    }
    // Level 7 logs as 4, though the observer saw 7.
    Logging::logMessage(message, LogLevel(juce::jlimit(0, 4, level)));
}

void TableLog::setObserver(Observer observer)
{
    const std::lock_guard<std::mutex> hold(observerLock());
    observerSlot() = std::move(observer);
}
} // namespace Tarq
