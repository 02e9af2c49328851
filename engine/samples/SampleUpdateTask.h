#pragma once

#include "engine/CoopTaskQueue.h"
#include "engine/OrvelOscillator.h"

#include <memory>

class OS;
namespace Tarq
{
class SampleEditorEngine;
}

// Brings an oscillator's slot up to date with an edited user sample while the engine plays: the copy is
// rebuilt in a message-thread step (which the watchdog runs when the message thread does not come), swapped in on
// the audio thread between two blocks, and the old audio is released afterwards. The rebuild reads a copy of the
// sample editor's model taken when the task is made, so the editor can go on editing meanwhile.
class SampleUpdateTask : public CoopTask
{
  public:
    // Message thread.
    SampleUpdateTask(OS& engine, int oscillator);

    // Rebuilds (message thread, or the watchdog), swaps (audio thread) and releases (message thread), in turn. A
    // rebuild that finds a load writing the slot, or a swap that finds the engine lock held, is held back
    // (kHeld); a slot that was loaded again since the task was made, or holds another sample than the editor's
    // model, is left as it is.
    std::uint32_t step(int stepCounter) override;

    OS& engine;
    int oscillator;
    int result = 0; // what the rebuild returned: 0 nothing built, 1 built, 2 error, 3 a variation without zones
    // Owned by the task until it ends; a task the queue drops frees what it holds where it is deleted, which
    // is never the audio thread.
    ORVEL_OSCILLATOR newSlot;
    ORVEL_OSCILLATOR oldSlot;

  private:
    enum class Copy
    {
        made,
        held, // a load may be writing the slot: tried again once it lets go
        stale // the slot no longer holds the sample the edit was made for, as the edit found it
    };
    // The copy of the live slot the rebuild starts from.
    Copy copyLiveSlot();

    enum class Stage
    {
        rebuild,
        swap,
        release
    };
    Stage stage = Stage::rebuild;
    char rebuiltFrom[ORVEL_OSCILLATOR::kNameSize] = {}; // the slot's sample when the rebuild started
    Tarq::u32 releasesBefore = 0;                        // the slot's count of releases when the task was made
    std::shared_ptr<Tarq::SampleEditorEngine> snapshot;  // the sample editor's model when the task was made
};

namespace OSHelpers
{
// Queues a cooperative task and runs its first message-thread step on the calling thread.
void queueCoopTask(OS& engine, std::unique_ptr<CoopTask> task, bool replaceLast);

namespace Samples
{
// Follows an edit of the user sample the oscillator plays; an index outside 0..63 does nothing.
void updateSampleSlot(OS& engine, int oscillator);
} // namespace Samples
} // namespace OSHelpers
