#pragma once

// The stage is always inlined, so an eight-lane value never passes through a call and its ABI never matters.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace Tarq
{
// One 2:1 polyphase half-band IIR stage: a first-order all-pass (in the squared delay) per branch. T is a float,
// or a vector of them for several voices' stages side by side.
template <class T>
struct HalfBandStage
{
    T xOdd{}, xEven{};
    T aOdd{};
    T yOdd{};
    T aEven{};
    T yEven{};

    // The output of one input pair.
    [[gnu::always_inline]] T step(T even, T odd) noexcept
    {
        const T a = (odd - yOdd) * aOdd + xOdd;
        xOdd = odd;
        yOdd = a;
        const T b = (even - yEven) * aEven + xEven;
        xEven = even;
        yEven = b;
        return 0.5f * (a + b);
    }
};

struct HalfBandDecimator : HalfBandStage<float>
{
    void clearHistory() noexcept { xOdd = xEven = yOdd = yEven = 0.0f; }

    // Reads 2n samples and writes n; out may be in (output i is written after inputs 2i, 2i+1 are read).
    void process(const float* in, float* out, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            out[i] = step(in[2 * i], in[2 * i + 1]);
    }
};
} // namespace Tarq
#pragma GCC diagnostic pop
