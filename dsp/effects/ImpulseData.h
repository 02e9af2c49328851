#pragma once

#include "framework/TolvenTypes.h"

#include <memory>

namespace Tarq
{
// The raw impulse a chain keeps: 16-bit samples at their own rate. One block holds the channels one after the
// other, each with one zero sample before and two after, for the 4-point interpolation of the response build.
struct ImpulseData
{
    static constexpr u8 kStereo = 2;

    i32 rate = 0;
    i32 frames = 0;
    u8 flags = 0;
    i16* left = nullptr;  // null when nothing is loaded
    i16* right = nullptr; // null for a mono impulse

    // Zeroed storage for frames samples per channel; false (nothing held) when memory runs out.
    bool allocate(i32 frameCount, bool stereo) noexcept;
    void release() noexcept;
    bool isLoaded() const noexcept { return left != nullptr && frames > 0; }
    bool isStereo() const noexcept { return (flags & kStereo) != 0 && right != nullptr; }

  private:
    std::unique_ptr<i16[]> block;
};
} // namespace Tarq
