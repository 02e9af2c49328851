#include "engine/CoopWatchdog.h"

#include "engine/CoopTaskQueue.h"

CoopWatchdog::CoopWatchdog(CoopTaskQueue& q) : juce::Thread("CoopWatchdog"), queue(q) {}

CoopWatchdog::~CoopWatchdog()
{
    stop();
}

void CoopWatchdog::stop()
{
    // Never killed: a step it runs finishes, and the watchdog itself never waits on the queue. It leaves after the
    // step it is in, which the teardown waits for as long as it must, saying so when that is longer than usual.
    signalThreadShouldExit();
    notify();
    released.signal();
    if (!waitForThreadToExit(kStopWaitMs))
    {
        juce::Logger::writeToLog("watchdog still in a task step after " + juce::String(kStopWaitMs) + " ms");
        stopThread(-1);
    }
}

void CoopWatchdog::notifyReleased()
{
    if (juce::Thread::getCurrentThread() != this)
        released.signal();
}

void CoopWatchdog::run()
{
    while (!threadShouldExit())
    {
        wait(100);
        if (threadShouldExit())
            break;
        if (everyTurn)
            everyTurn();
        audioCounter += 100;
        messageCounter += 100;
        if (audioCounter.load() >= 500)
        {
            audioCounter = 0;
            while (!threadShouldExit() && queue.getState() == CoopTask::kAudioThread &&
                   queue.runStep(CoopTask::kAudioThread))
            {
            }
        }
        if (messageCounter.load() >= 500)
        {
            messageCounter = 0;
            runMessageSteps();
        }
    }
}

void CoopWatchdog::runMessageSteps()
{
    // Test the state before removing: removal waits for state 0, and after a step that hands over to the audio
    // thread only this thread may run that step.
    while (!threadShouldExit() && queue.getState() == CoopTask::kMessageThread)
    {
        queue.removeFinishedTasksIfIdle();
        // Only a release after this try wakes the wait below.
        released.reset();
        const auto step = queue.tryStep(CoopTask::kMessageThread);
        if (step == CoopTaskQueue::Step::notDue)
            return;
        // A held step is not tried again in a loop: it waits for its holder to let go, or for the next turn.
        if (step == CoopTaskQueue::Step::held && !released.wait(kHeldWaitMs))
            return;
    }
}
