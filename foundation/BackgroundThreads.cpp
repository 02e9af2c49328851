#include "foundation/BackgroundThreads.h"

#include "foundation/Logging.h"

namespace Tarq
{
namespace
{
class JobThread : public juce::Thread
{
public:
    JobThread(const juce::String& name, BackgroundThreads::Job j) : juce::Thread(name), job(std::move(j)) {}
    ~JobThread() override { stopThread(-1); }
    void run() override { job(*this); }

private:
    BackgroundThreads::Job job;
};

// Threads past their stop bound, kept (and with them their jobs and all the jobs hold) until they end on their
// own: destroying one would wait for it, and none is ever killed. The list itself is never destroyed, as one may
// still run when the process exits.
struct Outliving
{
    std::mutex lock;
    std::vector<std::unique_ptr<juce::Thread>> threads;
};

Outliving& outliving()
{
    static auto* kept = new Outliving;
    return *kept;
}

// The ended ones go (at once: there is nothing left to wait for); the number still running.
int dropEndedOutliving()
{
    auto& kept = outliving();
    std::vector<std::unique_ptr<juce::Thread>> ended;
    int running = 0;
    {
        const std::lock_guard guard(kept.lock);
        for (auto& t : kept.threads)
            if (t->isThreadRunning())
                ++running;
            else
                ended.push_back(std::move(t));
        std::erase(kept.threads, nullptr);
    }
    return running;
}
} // namespace

BackgroundThreads::~BackgroundThreads()
{
    stopAll(kShutdownWaitMs);
}

BackgroundThreads& BackgroundThreads::forProcess()
{
    static BackgroundThreads process;
    return process;
}

bool BackgroundThreads::launch(const juce::String& name, Job job)
{
    auto thread = std::make_unique<JobThread>(name, std::move(job));
    if (!thread->startThread())
        return false;
    adopt(std::move(thread));
    return true;
}

void BackgroundThreads::adopt(std::unique_ptr<juce::Thread> thread)
{
    if (thread == nullptr)
        return;
    {
        const std::lock_guard guard(lock);
        dropFinished();
        threads.push_back(std::move(thread));
    }
    dropEndedOutliving();
}

bool BackgroundThreads::stopAll(int timeoutMs)
{
    // A job may stop the set it runs in (a job's headless engine that is the last engine to go stops the
    // process's set): it cannot wait for itself, so it is only asked, and stays for a stop from elsewhere.
    // By id, not through the framework's current-thread lookup: the process's set is stopped again at exit, after
    // that lookup's table has gone.
    const auto calling = juce::Thread::getCurrentThreadId();
    std::vector<std::unique_ptr<juce::Thread>> ending;
    {
        const std::lock_guard guard(lock);
        ending.swap(threads);
        for (auto& t : ending)
            if (t->getThreadId() == calling)
            {
                t->signalThreadShouldExit();
                threads.push_back(std::move(t));
            }
        std::erase(ending, nullptr);
    }
    for (auto& t : ending)
        t->signalThreadShouldExit();
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32(std::max(0, timeoutMs));
    bool allEnded = true;
    for (auto& t : ending)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (t->waitForThreadToExit(now < end ? int(end - now) : 0))
            continue;
        // Destroying it would wait for it; it is kept until it ends on its own.
        Logging::logMessage("Background thread \"" + t->getThreadName() + "\" did not stop in time", LogLevel::error);
        const std::lock_guard guard(outliving().lock);
        outliving().threads.push_back(std::move(t));
        allEnded = false;
    }
    dropEndedOutliving();
    return allEnded;
}

int BackgroundThreads::getNumOutliving()
{
    return dropEndedOutliving();
}

int BackgroundThreads::getNumRunning() const
{
    const std::lock_guard guard(lock);
    int n = 0;
    for (const auto& t : threads)
        n += t->isThreadRunning() ? 1 : 0;
    return n;
}

void BackgroundThreads::dropFinished()
{
    std::erase_if(threads, [](const std::unique_ptr<juce::Thread>& t) { return !t->isThreadRunning(); });
}
} // namespace Tarq
