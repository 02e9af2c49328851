/*
 * Eight recirculating lines are laid out by setup in caller-owned memory, and networkStep then
 * reads, mixes and rewrites them once per sample; setup leaves the loop gain in record.param to
 * the caller.
 */
#include "dsp/reverb/HouseholderNetwork.h"

#include <algorithm>

namespace Tarq
{
std::size_t HouseholderNetwork::memoryBytes(const int delays[8]) noexcept
{
    std::size_t floats = 0;
    for (int c = 0; c < 8; ++c)
        floats += std::size_t(std::max(0, delays[c])) + 1;
    return floats * sizeof(float);
}

void HouseholderNetwork::setup(float* memory, const int delays[8]) noexcept
{
    for (int c = 0; c < 8; ++c)
    {
        record.delays[c] = std::max(0, delays[c]);
        const int L = record.delays[c] + 1;
        record.line[c] = memory;
        record.size[c] = std::uint64_t(L);
        record.sizeF[c] = float(L);
        record.writeIndex[c] = 0;
        std::fill(memory, memory + L, 0.0f);
        memory += L;
    }
}

void HouseholderNetwork::networkStep(const float* in, float* out) noexcept
{
    float y[8];
    float sum = 0.0f;
    for (int c = 0; c < 8; ++c)
    {
        const int L = int(record.size[c]);
        int r = (record.writeIndex[c] - record.delays[c]) % L;
        if (r < 0)
            r += L;
        y[c] = record.line[c][r];
        // out is written here before in is read in the second loop, so the two arrays must not
        // overlap.
        out[c] = y[c];
        sum += y[c];
    }
    // 0.25 is 2 / 8, the reflection that keeps the energy of eight lines: with all y at 1, m is 2
    // and y - m is -1.
    const float m = 0.25f * sum;
    for (int c = 0; c < 8; ++c)
    {
        record.line[c][record.writeIndex[c]] = (y[c] - m) * record.param + in[c];
        record.writeIndex[c] = (record.writeIndex[c] + 1) % int(record.size[c]);
    }
}
} // namespace Tarq
