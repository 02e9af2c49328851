/*
 * Sizes and lays out eight rings in one caller-owned buffer: both methods count a negative delay
 * as 0 and add one slot, so place uses as many floats as floatsFor reports for equal delays.
 */
#include "dsp/reverb/DelayLines8.h"

#include <algorithm>

namespace Tarq
{
std::size_t DelayLines8::floatsFor(const std::int32_t* d) noexcept
{
    std::size_t total = 0;
    for (int c = 0; c < kLines; ++c)
        total += std::size_t(std::max(0, d[c])) + 1;
    return total;
}

float* DelayLines8::place(float* memory) noexcept
{
    for (int c = 0; c < kLines; ++c)
    {
        delays[c] = std::max(0, delays[c]);
        size[c] = std::uint64_t(delays[c]) + 1;
        sizeFloat[c] = float(size[c]);
        line[c] = memory;
        std::fill_n(memory, size[c], 0.0f);
        memory += size[c];
        writeIndex[c] = 0;
    }
    return memory;
}
} // namespace Tarq
