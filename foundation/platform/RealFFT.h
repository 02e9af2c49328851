#pragma once

#include <memory>

namespace Tarq
{
// Real FFT of one power-of-two size in the packed layout: floats 0 and 1 are the real parts of the DC and
// Nyquist terms, floats 2k and 2k+1 the real and imaginary parts of term k (1 <= k < size/2).
// Both directions are unnormalised. Plans are made at construction (not real-time safe); perform is.
class RealFFT
{
  public:
    // Throws std::invalid_argument for sizes that are not a power of two of at least 2.
    explicit RealFFT(int size);
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    int getSize() const noexcept { return size; }
    // in and out may be the same array of getSize() floats.
    void forward(const float* in, float* out) noexcept;
    void inverse(const float* in, float* out) noexcept;

  private:
    struct Plans;
    int size;
    std::unique_ptr<Plans> plans;
};
} // namespace Tarq
