/*
 * Sizes, zeroes and frees the one sample block that both channel pointers point into.
 */
#include "dsp/effects/ImpulseData.h"

#include <new>

namespace Tarq
{
bool ImpulseData::allocate(i32 frameCount, bool stereo) noexcept
{
    release();
    if (frameCount <= 0) return false;
    const std::size_t stride = std::size_t(frameCount) + 3, channels = stereo ? 2 : 1;
    block.reset(new (std::nothrow) i16[stride * channels]());
    if (!block) return false;
    frames = frameCount;
    flags = stereo ? kStereo : 0;
    // Indices -1 to frames + 1 stay valid: 100 frames give a stride of 103.
    left = block.get() + 1;
    right = stereo ? block.get() + stride + 1 : nullptr;
    return true;
}

void ImpulseData::release() noexcept
{
    block.reset();
    left = right = nullptr;
    rate = frames = 0;
    flags = 0;
}
} // namespace Tarq
