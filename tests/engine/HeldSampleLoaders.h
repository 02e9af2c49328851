#pragma once

#include "engine/OS.h"

#include <atomic>
#include <memory>

namespace Tarq::test
{
// Sample loaders whose first job holds the load until it is let go, as a slow disk would; the jobs after it finish
// at once. `hold` arms it again.
struct HeldSampleLoaders : OS::SampleLoaderSource
{
    struct Job : juce::ThreadPoolJob
    {
        explicit Job(HeldSampleLoaders& o) : juce::ThreadPoolJob("held loader"), owner(o) {}
        JobStatus runJob() override
        {
            if (owner.holding.exchange(false))
            {
                owner.started.signal();
                owner.release.wait(10000);
            }
            return jobHasFinished;
        }
        HeldSampleLoaders& owner;
    };
    std::unique_ptr<juce::ThreadPoolJob> createLoader(OS&, int, const juce::String&) override
    {
        return std::make_unique<Job>(*this);
    }
    void decode(OS&, int, const juce::String&) override {}
    void hold()
    {
        started.reset();
        release.reset();
        holding = true;
    }
    std::atomic<bool> holding{true};
    juce::WaitableEvent started, release;
};
} // namespace Tarq::test
