#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace Tarq
{
// A message-thread timer that runs a callback; restarting replaces the pending interval.
class LambdaTimer : public juce::Timer
{
public:
    std::function<void()> onTimer;
    void timerCallback() override
    {
        if (onTimer) onTimer();
    }
};
} // namespace Tarq
