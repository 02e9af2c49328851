#include "dsp/primitives/SpectrumFifo.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
SpectrumFifo::SpectrumFifo(int capacity)
    : VisualizerFifo(capacity), history(kWindow, 0.0f), scratch(kWindow, 0.0f), window(kWindow)
{
    for (int i = 0; i < kWindow; ++i)
        window[size_t(i)] = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / float(kWindow));
}

void SpectrumFifo::computeSpectrum(float* magnitudes)
{
    float left[256], right[256];
    for (int got; (got = read(left, right, 256)) > 0;)
    {
        std::move(history.begin() + got, history.end(), history.begin());
        for (int i = 0; i < got; ++i)
            history[size_t(kWindow - got + i)] = mode == Stereo ? 0.5f * (left[i] + right[i]) : left[i];
    }
    for (int i = 0; i < kWindow; ++i)
        scratch[size_t(i)] = history[size_t(i)] * window[size_t(i)];
    fft.forward(scratch.data(), scratch.data());
    const float norm = 4.0f / float(kWindow);
    magnitudes[0] = std::fabs(scratch[0]) * norm * 0.5f;
    for (int k = 1; k < kBins; ++k)
        magnitudes[k] = std::hypot(scratch[size_t(2 * k)], scratch[size_t(2 * k + 1)]) * norm;
}
} // namespace Tarq
