#pragma once

#include "framework/TolvenTypes.h"

namespace Tarq
{
// Decides when a stereo path has gone quiet: its input silent and its output below 1/32,768 for the
// hold time, the sum of the tails of the path's stages.
class SilenceDetector
{
public:
    static constexpr f32 kThreshold = 1.0f / 32768.0f;

    SilenceDetector() { reset(); }

    void reset() noexcept;
    i32 process(f32** channels, i32 frames) noexcept;
    void addTail(i32 samples) noexcept { holdLength += samples; }
    i32 processWithTail(f32** channels, i32 frames) noexcept;
    bool isSilent() const noexcept { return silent != 0; }

    i32 holdLength = 0;
    i32 remainingHold = 0;
    u8 inputActive = 0;
    u8 outputActive = 0;
    u8 silent = 1;
};
} // namespace Tarq
