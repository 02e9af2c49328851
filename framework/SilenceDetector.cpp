/*
 * Tests a stereo block's input and then its output for samples at or above the threshold. process
 * restarts the hold at 1, addTail extends it, and processWithTail, called last, reloads the
 * countdown from it. With both sides quiet, the countdown runs down to silence.
 */
#include "framework/SilenceDetector.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
bool hasSignal(f32** channels, i32 frames) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        const f32* x = channels[c];
        if (x == nullptr)
            continue;
        for (i32 i = 0; i < frames; ++i)
            if (std::fabs(x[i]) >= SilenceDetector::kThreshold)
                return true;
    }
    return false;
}
} // namespace

void SilenceDetector::reset() noexcept
{
    holdLength = remainingHold = 0;
    inputActive = outputActive = 0;
    silent = 1;
}

i32 SilenceDetector::process(f32** channels, i32 frames) noexcept
{
    holdLength = 1;
    if (hasSignal(channels, frames))
    {
        inputActive = 1;
        silent = 0;
    }
    else
    {
        inputActive = 0;
    }
    return frames;
}

i32 SilenceDetector::processWithTail(f32** channels, i32 frames) noexcept
{
    outputActive = hasSignal(channels, frames) ? 1 : 0;
    if (outputActive || inputActive)
    {
        silent = 0;
        remainingHold = holdLength;
        if (holdLength <= 0)
            silent = 1;
        return remainingHold;
    }
    // With 1,000 frames left, a quiet 512-frame block leaves 488 and the next one 0, which sets
    // silent.
    remainingHold = std::max(remainingHold - frames, 0);
    if (remainingHold > 0)
        return remainingHold;
    silent = 1;
    return 0;
}
} // namespace Tarq
