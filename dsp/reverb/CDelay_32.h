#pragma once

#include <cstddef>
#include <vector>

namespace Tarq
{
// Pre-delay line of the algorithmic reverb: exchanges one sample per step; lengths 0 and 1 delay by one.
class CDelay_32
{
public:
    static constexpr int kCapacity = 50000;

    CDelay_32() : line(kCapacity, 0.0f) {}
    virtual ~CDelay_32() = default;

    void setLength(int samples) noexcept;
    void clear() noexcept;
    float exchange(float in) noexcept
    {
        const float out = line[std::size_t(position)];
        line[std::size_t(position)] = in;
        if (++position >= (length > 1 ? length : 1))
            position = 0;
        return out;
    }
    void process(float* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] = exchange(x[i]);
    }

    std::vector<float> line;
    int position = 0;
    int length = 0;
};
} // namespace Tarq
