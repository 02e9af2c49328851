#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Tarq
{
// Threads that go on after whoever started them has gone (a closed editor's tool, an import): what they work
// on keeps them, and when it goes it asks them to stop and joins them, with a bound on the whole wait.
class BackgroundThreads
{
public:
    // The job checks thread.threadShouldExit() where it can stop early. It owns what it uses (copies, shared
    // pointers) or reaches it through weak references, never by a plain pointer or reference: a thread that does
    // not stop within the bound outlives whoever launched it.
    using Job = std::function<void(juce::Thread& thread)>;

    BackgroundThreads() = default;
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    // Runs the job on a thread of its own; false when the thread could not start (the job then never runs).
    bool launch(const juce::String& name, Job job);
    // Keeps a started thread until it has ended; it is asked to stop only by stopAll.
    void adopt(std::unique_ptr<juce::Thread> thread);
    // Asks every thread to stop and waits at most timeoutMs for all of them; false when one still runs. Such a
    // thread is neither waited for without end nor killed: it is logged and kept, with its job, until it ends.
    // Called from one of the threads, that one is asked but not waited for: it stays in the set.
    bool stopAll(int timeoutMs);
    int getNumRunning() const;
    // Threads of the process that outlived their bound and still run (those that ended meanwhile go now).
    static int getNumOutliving();

    // The process's own, for work over no engine (expansion import and export): the last engine stops it.
    static BackgroundThreads& forProcess();

    static constexpr int kShutdownWaitMs = 20000;

private:
    void dropFinished();

    mutable std::mutex lock;
    std::vector<std::unique_ptr<juce::Thread>> threads;
};
} // namespace Tarq
