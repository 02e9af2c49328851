#include "tables/TableLog.h"

#include <iostream>
#include <mutex>

namespace Tarq
{
namespace
{
std::mutex& observerLock()
{
    static std::mutex lock;
    return lock;
}

TableLog::Observer& observerSlot()
{
    static TableLog::Observer observer;
    return observer;
}

const char* levelTag(int level)
{
    static const char* const tags[] = {"DLOG", "LOG ", "INFO", "WARN", "ERR "};
    return level >= 0 && level < 5 ? tags[level] : "LOG ";
}
} // namespace

void TableLog::write(int level, const juce::String& message)
{
    {
        const std::lock_guard<std::mutex> hold(observerLock());
        if (observerSlot())
            observerSlot()(level, message);
    }
    const auto time = juce::Time::getCurrentTime().formatted("%H:%M:%S");
    std::cerr << time << ": " << levelTag(level) << " - " << message << std::endl;
}

void TableLog::setObserver(Observer observer)
{
    const std::lock_guard<std::mutex> hold(observerLock());
    observerSlot() = std::move(observer);
}
} // namespace Tarq
