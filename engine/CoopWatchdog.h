#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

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
    // What held a step back was let go (a load's lock): a held step is tried again now, not at the next turn.
    // Only another thread's release counts: the watchdog's own, after a try that found the engine lock held,
    // would have it try again at once, in a loop, for as long as that lock is held.
    void notifyReleased();
    // Called at every turn, before the queue's steps; set before the thread starts, it must not throw.
    void setEveryTurn(std::function<void()> work) { everyTurn = std::move(work); }

    std::atomic<std::uint32_t> audioCounter{0};
    std::atomic<std::uint32_t> messageCounter{0};

private:
    void runMessageSteps();
    // The longest a held message step waits for its release before the watchdog goes back to its turns.
    static constexpr int kHeldWaitMs = 500;

    CoopTaskQueue& queue;
    juce::WaitableEvent released;
    std::function<void()> everyTurn;
};
