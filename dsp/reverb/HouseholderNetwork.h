#pragma once

#include "dsp/reverb/DelayDiffuser.h"

namespace Tarq
{
// Eight-line feedback delay network mixed by a Householder reflection; `record.param` is the loop gain.
class HouseholderNetwork
{
public:
    // Lines of delays[c] + 1 samples, one after another in the owner's memory, cleared.
    void setup(float* memory, const int delays[8]) noexcept;
    static std::size_t memoryBytes(const int delays[8]) noexcept;
    void networkStep(const float* in, float* out) noexcept;

    EightLineRecord record;
};
} // namespace Tarq
