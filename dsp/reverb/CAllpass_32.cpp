/*
 * Runs samples through an allpass filter built on one circular delay line, whose position carries
 * over between calls.
 */
#include "dsp/reverb/CAllpass_32.h"

#include <algorithm>
#include <iterator>

namespace Tarq
{
CAllpass_32::CAllpass_32() noexcept { std::fill(std::begin(line), std::end(line), 0.0f); }

void CAllpass_32::setLength(int n) noexcept
{
    length = std::clamp(n, 10, kCapacity);
    if (position >= length)
        position = 0;
    // Clears the unused tail so that a later, longer setting does not play back old samples.
    std::fill(line + length, line + kCapacity, 0.0f);
}

void CAllpass_32::process(const float* in, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float w = line[position] - gain * x;
        line[position] = gain * w + x;
        out[i] = w;
        if (++position == length)
            position = 0;
    }
    clean = false;
}

void CAllpass_32::clear() noexcept
{
    std::fill(std::begin(line), std::end(line), 0.0f);
    clean = true;
}
} // namespace Tarq
