#pragma once

#include <complex>
#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

namespace Tarq
{
// Unnormalised forward DFT of real input whose size is a power of two; JUCE's FFT behind it.
class RealDft
{
public:
    // Sizes that are no power of two of at least 2 are rounded up to one.
    explicit RealDft(int size);
    ~RealDft();
    RealDft(const RealDft&) = delete;
    RealDft& operator=(const RealDft&) = delete;

    int size() const noexcept { return n; }
    // size() real samples in, size() / 2 + 1 bins out.
    void forward(const float* input, std::complex<float>* bins);

private:
    int n = 2;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> work;
};
} // namespace Tarq
