#pragma once

#include "engine/CoopTaskQueue.h"

class OS;

// Tells the audio side that a period of editing the user samples has ended: on the audio thread, between two
// blocks, every slot's sample-player and wavetable pairs raise their end-of-edit flag.
class EndEditTask : public CoopTask
{
  public:
    explicit EndEditTask(OS& e) : engine(e) {}

    std::uint32_t step(int stepCounter) override;

    OS& engine;
};

namespace OSHelpers::Samples
{
// Queues the task and runs its message-thread step; the audio thread (or the watchdog, without audio) runs
// the rest.
void endEditing(OS& engine);
} // namespace OSHelpers::Samples
