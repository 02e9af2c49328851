/*
 * Copies each input into a private work array, transforms it there and unpacks the bins, so one
 * object must not run two transforms at once.
 */
#include "foundation/platform/RealDft.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace Tarq
{
RealDft::RealDft(int size)
{
    int order = 1;
    // Size 1000 stops at order 10, making n 1024; the order never passes 24.
    while ((1 << order) < size && order < 24)
        ++order;
    n = 1 << order;
    fft = std::make_unique<juce::dsp::FFT>(order);
    work.resize(size_t(2 * n));
}

RealDft::~RealDft() = default;

void RealDft::forward(const float* input, std::complex<float>* bins)
{
    std::copy(input, input + n, work.begin());
    std::fill(work.begin() + n, work.end(), 0.0f);
    fft->performRealOnlyForwardTransform(work.data(), true);
    for (int k = 0; k <= n / 2; ++k)
        bins[k] = {work[size_t(2 * k)], work[size_t(2 * k + 1)]};
}
} // namespace Tarq
