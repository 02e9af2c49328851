#pragma once

#include "dsp/reverb/DelayLines8.h"

#include <cstddef>

namespace Tarq
{
// Four cascaded eight-channel diffusion stages: delay, Hadamard mix, fixed polarity flips.
class DelayDiffuser
{
  public:
    static constexpr int kStages = 4;

    // Bytes the four stages need for base time T ms at the rate.
    static std::size_t memoryBytes(float timeMs, float rate) noexcept;
    // Stage times T/2, T/4, T/8, T/16; the lines follow one another in `memory`.
    void setup(float* memory, float timeMs, float rate) noexcept;
    void process(const float* in, float* out) noexcept;

    static void stageStep(DelayLines8& stage, const float* in, float* out) noexcept;

    DelayLines8 stages[kStages];

  private:
    static void delaysFor(float stageMs, float rate, std::int32_t* delays) noexcept;
};
} // namespace Tarq
