#pragma once

namespace Tarq
{
// One 2:1 polyphase half-band IIR stage: a first-order all-pass (in the squared delay) per branch.
struct HalfBandDecimator
{
    float xOdd = 0.0f, xEven = 0.0f;
    float aOdd = 0.0f;
    float yOdd = 0.0f;
    float aEven = 0.0f;
    float yEven = 0.0f;

    void clearHistory() noexcept { xOdd = xEven = yOdd = yEven = 0.0f; }

    // Reads 2n samples and writes n; out may be in (output i is written after inputs 2i, 2i+1 are read).
    void process(const float* in, float* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const float even = in[2 * i], odd = in[2 * i + 1];
            const float a = (odd - yOdd) * aOdd + xOdd;
            xOdd = odd;
            yOdd = a;
            const float b = (even - yEven) * aEven + xEven;
            xEven = even;
            yEven = b;
            out[i] = 0.5f * (a + b);
        }
    }
};
} // namespace Tarq
