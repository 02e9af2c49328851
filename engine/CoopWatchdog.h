#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

class CoopTaskQueue;

// Runs the queue's steps itself when the audio or message thread has not reported for 500 ms.
class CoopWatchdog : public juce::Thread
{
public:
    explicit CoopWatchdog(CoopTaskQueue& queue);
    ~CoopWatchdog() override;

    void run() override;
    // Signals and joins; safe to call twice.
    void stop();
    // How long a stop waits before it says the watchdog is still busy.
    static constexpr int kStopWaitMs = 200;

    std::atomic<std::uint32_t> audioCounter{0};
    std::atomic<std::uint32_t> messageCounter{0};

private:
    CoopTaskQueue& queue;
};
