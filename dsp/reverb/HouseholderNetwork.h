#pragma once

#include "dsp/reverb/DelayLines8.h"

namespace Tarq
{
// Eight-line feedback delay network mixed by a Householder reflection; `lines.param` is the loop gain.
class HouseholderNetwork
{
  public:
    // Lines of the given lengths placed from `memory`; returns the first float after them.
    float* setup(float* memory, const std::int32_t* delays) noexcept;
    void process(const float* in, float* out) noexcept;

    DelayLines8 lines;
};
} // namespace Tarq
