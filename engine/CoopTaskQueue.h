#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

namespace Tarq
{
class CriticalRegion;
}

// A task whose steps run on the message thread (phase 0) or the audio thread (phase 1) in turn.
class CoopTask
{
public:
    static constexpr std::uint32_t kMessageThread = 0;
    static constexpr std::uint32_t kAudioThread = 1;
    static constexpr std::uint32_t kFinished = 0xFFFFFFFFu;
    // Returned by a step that could not do its work now because another thread holds what it needs (a load
    // holding the slots): it did nothing, is not counted, and is due again in the same phase.
    static constexpr std::uint32_t kHeld = 0xFFFFFFFEu;

    virtual ~CoopTask() = default;
    // Does the work of step `counter`; returns the phase of the next step.
    virtual std::uint32_t step(int counter) = 0;

    std::uint32_t phase = kMessageThread;
    std::uint32_t counter = 0;
};

// The engine's queue of cooperative tasks: only the head task runs, one step at a time.
class CoopTaskQueue
{
public:
    CoopTaskQueue() = default;
    // `lock` is what the audio thread's steps take (the engine lock): what holds it holds them back.
    explicit CoopTaskQueue(const Tarq::CriticalRegion& lock) : audioStepLock(&lock) {}
    ~CoopTaskQueue() = default;

    // Both wait while a step is due on the audio thread, for that thread or the watchdog to run it, but never for
    // the lock it needs: while a thread holds that (a load decoding), a task goes in behind the step that waits.
    // replaceLast replaces a last task of the same kind that has not begun.
    void addTask(std::unique_ptr<CoopTask>& task, bool replaceLast);
    void removeFinishedTasks();
    // Does nothing unless the queue is idle right now: for the watchdog, which must never wait.
    void removeFinishedTasksIfIdle();
    enum class Step
    {
        ran,
        notDue, // no step due in this phase (or another thread is running one)
        held    // the head's step is due but held back by another thread; it did nothing
    };
    // Never waits: safe on the audio thread.
    Step tryStep(std::uint32_t phase) noexcept;
    // True when a step ran; a held step did not.
    bool runStep(std::uint32_t phase) noexcept { return tryStep(phase) == Step::ran; }
    // Waits until a step is due in the phase and runs it; false, at once, when that step is held back, or when the
    // audio thread's step it waits for is: the caller never waits for what holds it (a load), the watchdog or the
    // next tick runs it after.
    bool waitAndRunStep(std::uint32_t phase);
    std::uint32_t getState() const noexcept { return state.load(); }
    // Readable from any thread while the queue changes.
    std::size_t size() const noexcept { return taskCount.load(); }

private:
    // Waits until no step is due or running, or only an audio-thread step that the lock holds back, then holds
    // the queue for a change of its list.
    void claimIdle();
    // An audio-thread step is due and cannot be made: a thread holds its lock outside a step (a step running
    // holds it only for its own work).
    bool audioStepHeldBack() const noexcept;
    void dropFinishedHead();

    const Tarq::CriticalRegion* audioStepLock = nullptr;
    std::atomic<std::uint32_t> state{0};
    // Claimed by whoever runs a step or changes the list: the watchdog, the thread in charge and a caller
    // adding a task never touch the queue together. The audio thread only tries it.
    std::atomic<bool> stepping{false};
    std::deque<std::unique_ptr<CoopTask>> tasks;
    std::atomic<std::size_t> taskCount{0};
};
