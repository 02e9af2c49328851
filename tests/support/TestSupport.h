#pragma once

#include "foundation/Paths.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace Tarq::test
{
// A fresh, empty folder under ORVEL_HOME for one test.
inline juce::File scratchFolder(const juce::String& name)
{
    auto f = Paths::cacheFolder().getChildFile("tests").getChildFile(name);
    f.deleteRecursively();
    f.createDirectory();
    return f;
}

// Runs the message loop until the condition holds or the time is up; returns the condition.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}
} // namespace Tarq::test
