// Work that goes on after whoever started it: stopped at its next step and joined, and a thread that does not
// stop in time keeps what it uses until it ends.
#include "foundation/BackgroundThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace Tarq;

namespace
{
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
} // namespace

TEST(BackgroundThreadsThreaded, AJobThatChecksStopsAtItsNextStepAndIsJoined)
{
    BackgroundThreads threads;
    std::atomic<int> steps{0};
    ASSERT_TRUE(threads.launch("Steps", [&steps](juce::Thread& thread) {
        while (!thread.threadShouldExit())
        {
            ++steps;
            juce::Thread::sleep(1);
        }
    }));
    ASSERT_TRUE(waitFor([&] { return steps.load() > 0; }));
    EXPECT_EQ(threads.getNumRunning(), 1);
    EXPECT_TRUE(threads.stopAll(1000));
    EXPECT_EQ(threads.getNumRunning(), 0);
    const int stopped = steps.load();
    juce::Thread::sleep(20);
    EXPECT_EQ(steps.load(), stopped) << "nothing runs after the join";
}

TEST(BackgroundThreadsThreaded, AThreadPastItsBoundKeepsWhatItUsesUntilItEnds)
{
    auto used = std::make_shared<int>(58);
    const std::weak_ptr<int> watch = used;
    std::atomic<bool> finish{false};
    std::atomic<int> read{0};
    {
        BackgroundThreads threads;
        // A job that does not look at the stop request: it ends only when the test lets it.
        ASSERT_TRUE(threads.launch("Stubborn", [used, &finish, &read](juce::Thread&) {
            while (!finish.load())
                juce::Thread::sleep(1);
            read = *used;
        }));
        used.reset();
        EXPECT_FALSE(threads.stopAll(30)) << "it still runs past the bound";
    }
    // Its launcher is gone; the thread is neither killed nor released with what it holds.
    EXPECT_FALSE(watch.expired());
    EXPECT_GE(BackgroundThreads::getNumOutliving(), 1);
    finish = true;
    ASSERT_TRUE(waitFor([&] { return read.load() == 58; }));
    EXPECT_TRUE(waitFor([] { return BackgroundThreads::getNumOutliving() == 0; }));
    EXPECT_TRUE(watch.expired()) << "what the job held goes once it has ended";
}

// A job whose own headless engine is the last engine to go stops the process's set from inside it.
TEST(BackgroundThreadsThreaded, AJobThatStopsItsOwnSetGoesOnAtOnceAndIsJoinedLater)
{
    BackgroundThreads threads;
    std::atomic<bool> asked{false}, done{false};
    ASSERT_TRUE(threads.launch("SelfStop", [&threads, &asked, &done](juce::Thread& thread) {
        threads.stopAll(BackgroundThreads::kShutdownWaitMs);
        asked = thread.threadShouldExit();
        done = true;
    }));
    ASSERT_TRUE(waitFor([&] { return done.load(); }, BackgroundThreads::kShutdownWaitMs / 2))
        << "the job waited for itself";
    EXPECT_TRUE(asked) << "it is asked to stop as the others are";
    EXPECT_EQ(BackgroundThreads::getNumOutliving(), 0) << "it is not given up as outliving its bound";
    EXPECT_TRUE(threads.stopAll(1000));
    EXPECT_EQ(threads.getNumRunning(), 0);
}
