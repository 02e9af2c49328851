#pragma once

namespace Tarq
{
// Schroeder all-pass of 10..1,000 samples with inline memory.
class CAllpass_32
{
public:
    static constexpr int kCapacity = 1000;

    CAllpass_32() noexcept;
    virtual ~CAllpass_32() = default;

    void setLength(int n) noexcept;
    // in and out may be the same array.
    void process(const float* in, float* out, int n) noexcept;
    void clear() noexcept;

    bool clean = true;
    int length = 200;
    float gain = -0.5f;
    float line[kCapacity];
    int position = 0;
};
} // namespace Tarq
