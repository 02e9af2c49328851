/*
 * Raises the end-of-edit flag on each slot's generator pairs as a queued two-step task. Step 0
 * touches nothing and only asks for the audio thread; step 1 sets the flags there and finishes.
 */
#include "engine/samples/EndEditTask.h"

#include "engine/OS.h"
#include "engine/samples/SampleUpdateTask.h"

#include <memory>

namespace
{
template <typename Generator> void raiseEditEnded(Generator* main, Generator* second) noexcept
{
    // Only a complete pair: the two play the same data.
    if (main == nullptr || second == nullptr) return;
    // A half-built pair is left alone, so the two flags never differ through this task.
    main->editEnded = 1;
    second->editEnded = 1;
}
} // namespace

std::uint32_t EndEditTask::step(int stepCounter)
{
    if (stepCounter == 0) return kAudioThread;
    if (stepCounter == 1)
        for (auto& slot : engine.oscillators)
        {
            raiseEditEnded(slot.sampleMain.get(), slot.sampleOctave.get());
            raiseEditEnded(slot.wavetableMain.get(), slot.wavetableOctave.get());
        }
    return kFinished;
}

namespace OSHelpers::Samples
{
void endEditing(OS& engine)
{
    queueCoopTask(engine, std::make_unique<EndEditTask>(engine), true);
}
} // namespace OSHelpers::Samples
