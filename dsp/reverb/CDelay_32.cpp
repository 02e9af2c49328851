/*
 * Sets the delay's length and empties it; slots past the length are zeroed so that lengthening
 * later replays no old samples.
 */
#include "dsp/reverb/CDelay_32.h"

#include <algorithm>

namespace Tarq
{
void CDelay_32::setLength(int samples) noexcept
{
    length = std::clamp(samples, 0, kCapacity);
    std::fill(line.begin() + length, line.end(), 0.0f);
    if (position >= std::max(length, 1))
        position = 0;
}

void CDelay_32::clear() noexcept
{
    std::fill(line.begin(), line.end(), 0.0f);
}
} // namespace Tarq
