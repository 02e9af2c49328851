/*
 * Computes two kinds of spectrum from the queued samples. computeSpectrum drains the queue into a
 * sliding history and analyses the newest 2048 samples, however few are new, while getSpectrum
 * waits for a full window and analyses the oldest 2048. Both work in the shared scratch buffer, so
 * they must not run at the same time.
 */
#include "dsp/primitives/SpectrumFifo.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
SpectrumFifo::SpectrumFifo(int size)
    : VisualizerFifo(size), history(kWindow, 0.0f), scratch(kWindow, 0.0f), window(kWindow), frame(kWindow, 0.0f)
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
    // Bin 0 has no mirrored negative frequency, so it takes half the factor of the other bins.
    magnitudes[0] = std::fabs(scratch[0]) * norm * 0.5f;
    for (int k = 1; k < kBins; ++k)
        magnitudes[k] = std::hypot(scratch[size_t(2 * k)], scratch[size_t(2 * k + 1)]) * norm;
}

namespace
{
// Blackman-Harris, normalised so its values sum to the window length; shared by all queues.
const std::vector<float>& blackmanHarris()
{
    static const std::vector<float> table = []
    {
        auto w = std::vector<float>(size_t(SpectrumFifo::kWindow));
        double sum = 0.0;
        for (int i = 0; i < SpectrumFifo::kWindow; ++i)
        {
            const double x = 2.0 * M_PI * double(i) / double(SpectrumFifo::kWindow - 1);
            w[size_t(i)] = float(0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x));
            sum += w[size_t(i)];
        }
        for (auto& v : w)
            v = float(v * SpectrumFifo::kWindow / sum);
        return w;
    }();
    return table;
}
} // namespace

bool SpectrumFifo::getSpectrum(float* decibels, int advance)
{
    // A queue holds one sample less than its capacity, so this can succeed only with a capacity of
    // at least 2049.
    if (getNumReady() < kWindow) return false;
    // Unlike the plain average in computeSpectrum, peek mixes a stereo queue through the mid/side
    // blend.
    peek(frame.data(), kWindow);
    const auto& w = blackmanHarris();
    for (int i = 0; i < kWindow; ++i)
        scratch[size_t(i)] = frame[size_t(i)] * w[size_t(i)];
    fft.forward(scratch.data(), scratch.data());
    // Keeps the logarithm finite: a silent bin reads about -379 dB.
    constexpr float tiny = 1.1754944e-38f;
    const float norm = 1.0f / float(kWindow);
    decibels[0] = 20.0f * std::log10(std::sqrt(scratch[0] * norm * scratch[0] * norm + tiny));
    for (int k = 1; k < kBins; ++k)
    {
        const float re = scratch[size_t(2 * k)] * norm, im = scratch[size_t(2 * k + 1)] * norm;
        decibels[k] = 20.0f * std::log10(std::sqrt(re * re + im * im + tiny));
    }
    // An advance below 2048 makes successive windows overlap; 512 keeps 1536 samples for the next
    // call.
    drop(std::max(0, advance));
    return true;
}
} // namespace Tarq
