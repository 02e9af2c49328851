/*
 * Checks the queue that runs a task step by step on alternating threads, and the watchdog that
 * runs the steps when neither thread calls. Scripted tasks write each step to a log, so a test
 * compares one list to see what ran and in which order. A finished task stays at the head until it
 * is removed, which is why the loops here pair runStep with removeFinishedTasks.
 */
#include "engine/CoopTaskQueue.h"
#include "engine/CoopWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Steps return the phases given; records which steps ran.
class ScriptedTask : public CoopTask
{
public:
    // The script needs one phase for each step and must end with kFinished, since step n reads
    // entry n unchecked. The log belongs to the test and must outlive the task.
    ScriptedTask(std::vector<std::uint32_t> script, std::vector<int>* log, int id)
        : phases(std::move(script)), ran(log), tag(id)
    {
    }
    std::uint32_t step(int n) override
    {
        // Task 1's step 2 is logged as 12, so one number names both.
        ran->push_back(tag * 10 + n);
        return phases[size_t(n)];
    }
    std::vector<std::uint32_t> phases;
    std::vector<int>* ran;
    int tag;
};

// The same behaviour under another class, for the check that replacing looks at the class.
class OtherTask : public ScriptedTask
{
public:
    using ScriptedTask::ScriptedTask;
};

std::unique_ptr<CoopTask> task(std::vector<std::uint32_t> script, std::vector<int>& log, int id)
{
    return std::make_unique<ScriptedTask>(std::move(script), &log, id);
}
} // namespace

TEST(CoopTaskQueue, StepsAlternateBetweenMessageAndAudioThreads)
{
    CoopTaskQueue q;
    std::vector<int> log;
    // Each phase returned says where the next step is due: step 0 runs on the message thread and
    // asks for the audio thread, step 1 runs there and asks back, step 2 finishes.
    auto t = task({CoopTask::kAudioThread, CoopTask::kMessageThread, CoopTask::kFinished}, log, 1);
    q.addTask(t, false);
    EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(q.waitAndRunStep(CoopTask::kMessageThread));
    EXPECT_FALSE(q.runStep(CoopTask::kMessageThread)); // due on the audio thread now
    EXPECT_TRUE(q.runStep(CoopTask::kAudioThread));
    EXPECT_FALSE(q.runStep(CoopTask::kAudioThread));
    // The editor tick: remove finished, run while steps run.
    do
        q.removeFinishedTasks();
    while (q.runStep(CoopTask::kMessageThread));
    EXPECT_EQ(log, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(q.size(), 0u);
    EXPECT_EQ(q.getState(), 0u);
}

TEST(CoopTaskQueueThreaded, ReplaceLastKeepsOnlyTheNewerTaskOfTheSameClass)
{
    CoopTaskQueue q;
    std::vector<int> log;
    auto running = task({CoopTask::kAudioThread, CoopTask::kFinished}, log, 1);
    q.addTask(running, false);
    q.runStep(CoopTask::kMessageThread); // head now waits for the audio thread
    std::thread audio([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        q.runStep(CoopTask::kAudioThread);
    });
    auto a = task({CoopTask::kFinished}, log, 2);
    q.addTask(a, false); // waits for the audio step, then drops the finished head
    audio.join();
    auto b = task({CoopTask::kFinished}, log, 3);
    // Task 2 is still waiting and of the same class, so task 3 takes its place and 20 never
    // reaches the log. Task 4 is of another class and is added behind task 3.
    q.addTask(b, true);
    auto c = std::make_unique<OtherTask>(std::vector<std::uint32_t>{CoopTask::kFinished}, &log, 4);
    std::unique_ptr<CoopTask> cBase = std::move(c);
    q.addTask(cBase, true);
    // When no step runs, the finished head is removed and the next task tried once; the loop ends
    // when that fails too.
    while (q.runStep(CoopTask::kMessageThread) || (q.removeFinishedTasks(), q.runStep(CoopTask::kMessageThread)))
    {
    }
    EXPECT_EQ(log, (std::vector<int>{10, 11, 30, 40}));
}

TEST(CoopWatchdogThreaded, RunsStepsWhenNoThreadReports)
{
    CoopTaskQueue q;
    std::vector<int> log;
    auto t = task({CoopTask::kAudioThread, CoopTask::kMessageThread, CoopTask::kFinished}, log, 1);
    q.addTask(t, false);
    CoopWatchdog dog(q);
    dog.startThread();
    // The deadline only keeps a failing run from hanging; normally the loop ends when the queue is
    // empty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (q.size() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Stopped before the log is read, since the watchdog's thread writes to it.
    dog.stopThread(500);
    EXPECT_EQ(log, (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(q.size(), 0u);
}
