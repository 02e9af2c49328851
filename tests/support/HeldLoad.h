#pragma once

// An edit made while a load on another thread holds the records, as a load holds them while its samples decode.
#include "engine/OS.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace Tarq::test
{
// When the other thread's load rewrites the records: after the edit has returned, or as it starts (the load then
// installs its sound while the edit runs, and holds the lock until it has returned; the editor still shows the sound
// before, as in the rest of a load after its install).
enum class HeldLoadOrder
{
    loadAfterEdit,
    loadDuringEdit
};

// Another thread takes the loads' lock, this one makes `edit` while it holds it, and that thread runs `load` (after the
// edit has returned, or as it starts) and lets go once both are done: what the edit left to the load goes in then, on that
// thread, after the load. Meanwhile this thread goes on as a message thread does while a host loads on a thread of
// its own: its timers, async updates and paints (the ones the edit asked for among them) run while the load rewrites
// the records, so that a read of them there, or in the edit while the load runs, is seen under the thread
// sanitizer. An edit that waits for the load is let through after 20 s; false then.
inline bool editDuringHeldLoad(OS& engine, const std::function<void()>& load, const std::function<void()>& edit,
                               HeldLoadOrder order = HeldLoadOrder::loadAfterEdit)
{
    std::atomic<bool> held{false}, edited{false}, loaded{false}, waitedFor{false};
    std::thread loader(
        [&]
        {
            auto loads = engine.lockStateLoads();
            // Relaxed: nothing orders the load's writes and the edit's reads but what the product does itself.
            held.store(true, std::memory_order_relaxed);
            if (order == HeldLoadOrder::loadDuringEdit) load();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!edited && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            waitedFor = !edited;
            if (order == HeldLoadOrder::loadAfterEdit) load();
            loads.unlock();
            loaded = true;
        });
    const juce::ScopeGuard join{[&]
                                {
                                    edited = true;
                                    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
                                    const bool pumps = messages != nullptr && messages->isThisTheMessageThread();
                                    while (!loaded)
                                        if (pumps)
                                            messages->runDispatchLoopUntil(5);
                                        else
                                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    loader.join();
                                }};
    while (!held.load(std::memory_order_relaxed))
        std::this_thread::yield();
    edit();
    edited = true;
    return !waitedFor;
}
} // namespace Tarq::test
