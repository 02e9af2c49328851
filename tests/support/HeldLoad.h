#pragma once

// An edit made while a load on another thread holds the records, as a load holds them while its samples decode.
#include "engine/OS.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace Tarq::test
{
// Another thread takes the loads' lock, this one makes `edit`, and once it has returned (or 1.5 s have gone, for an
// edit that would wait for the load) that thread runs `load` and lets go: what the edit left to the load goes in
// then, on that thread, after the load.
inline void editDuringHeldLoad(OS& engine, const std::function<void()>& load, const std::function<void()>& edit)
{
    std::atomic<bool> held{false}, edited{false};
    std::thread loader(
        [&]
        {
            auto loads = engine.lockStateLoads();
            held = true;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            while (!edited && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            load();
            loads.unlock();
        });
    const juce::ScopeGuard join{[&]
                                {
                                    edited = true;
                                    loader.join();
                                }};
    while (!held)
        std::this_thread::yield();
    edit();
}
} // namespace Tarq::test
