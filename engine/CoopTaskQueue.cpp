/*
 * Passes the head task's steps between two threads without a blocking lock. state repeats the
 * phase in which the head is due, so a thread can see without claiming anything whether it has
 * work, while stepping is the claim that guards the list and a running step. A finished head
 * leaves state at 0 but keeps its place, and the task behind it does not run until one of the
 * removing calls or addTask drops it.
 */
#include "engine/CoopTaskQueue.h"

#include "foundation/CriticalRegion.h"

#include <chrono>
#include <thread>
#include <typeinfo>

namespace
{
void sleepOneMillisecond()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool sameKind(const CoopTask& a, const CoopTask& b)
{
    // On references to a polymorphic class typeid gives the dynamic type, so different subclasses
    // differ here.
    return typeid(a) == typeid(b);
}
} // namespace

CoopTaskQueue::Step CoopTaskQueue::tryStep(std::uint32_t phase) noexcept
{
    if (state.load() != phase)
        return Step::notDue;
    bool expected = false;
    if (!stepping.compare_exchange_strong(expected, true))
        return Step::notDue;
    auto result = Step::notDue;
    // Tested again under the claim, since another thread may have run the step after the first
    // test.
    if (state.load() == phase && !tasks.empty() && tasks.front()->phase == phase)
    {
        auto& head = *tasks.front();
        // The step runs inside the claim, so it must not call addTask or removeFinishedTasks on
        // this queue: claimIdle would wait for this very step.
        const std::uint32_t next = head.step(int(head.counter));
        if (next == CoopTask::kHeld)
            result = Step::held;
        else
        {
            head.phase = next;
            ++head.counter;
            // A finished task reads as idle, which is what claimIdle waits for.
            state = next == CoopTask::kFinished ? 0u : next;
            result = Step::ran;
        }
    }
    stepping = false;
    return result;
}

bool CoopTaskQueue::waitAndRunStep(std::uint32_t phase)
{
    for (;;)
    {
        switch (tryStep(phase))
        {
        case Step::ran:
            return true;
        case Step::held:
            return false;
        case Step::notDue:
            break;
        }
        if (audioStepHeldBack())
            return false;
        sleepOneMillisecond();
    }
}

bool CoopTaskQueue::audioStepHeldBack() const noexcept
{
    return state.load() == CoopTask::kAudioThread && audioStepLock != nullptr && audioStepLock->isHeld()
           && !stepping.load();
}

void CoopTaskQueue::claimIdle()
{
    for (;;)
    {
        // Sampled before the claim, because audioStepHeldBack is false as soon as stepping is set
        // and could not confirm it afterwards.
        const bool heldBack = audioStepHeldBack();
        if (state.load() == 0 || heldBack)
        {
            bool expected = false;
            if (stepping.compare_exchange_strong(expected, true))
            {
                // A step another thread ran meanwhile may have handed over to the audio thread.
                if (state.load() == 0 || heldBack)
                    return;
                stepping = false;
            }
        }
        sleepOneMillisecond();
    }
}

void CoopTaskQueue::dropFinishedHead()
{
    while (!tasks.empty() && tasks.front()->phase == CoopTask::kFinished)
        tasks.pop_front();
    taskCount = tasks.size();
}

void CoopTaskQueue::removeFinishedTasks()
{
    claimIdle();
    dropFinishedHead();
    stepping = false;
}

void CoopTaskQueue::removeFinishedTasksIfIdle()
{
    if (state.load() != 0)
        return;
    bool expected = false;
    if (!stepping.compare_exchange_strong(expected, true))
        return;
    if (state.load() == 0)
        dropFinishedHead();
    stepping = false;
}

void CoopTaskQueue::addTask(std::unique_ptr<CoopTask>& task, bool replaceLast)
{
    if (task == nullptr)
        return;
    // Behind a head whose audio-thread step is held back, the task waits for it in the queue: only the head runs.
    claimIdle();
    // Must come before the new task is queued, or a finished head would keep it from its turn.
    dropFinishedHead();
    // A task that has started already is never replaced.
    const bool canReplace = replaceLast && !tasks.empty() && tasks.back()->counter == 0
                            && sameKind(*tasks.back(), *task);
    // A new task must start in phase 0, since state is not updated here. The caller's pointer is
    // null afterwards.
    if (canReplace)
        tasks.back() = std::move(task);
    else
        tasks.push_back(std::move(task));
    taskCount = tasks.size();
    stepping = false;
}
