#pragma once

// Measurements of rendered audio for the DSP tests: spectra, peak frequency, zero-crossing pitch, levels.
#include "foundation/platform/RealFFT.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TestAudio
{
// Amplitude of each bin 0..n/2 (a sine of amplitude a on a bin reads a). With hann, the window's gain is undone.
inline std::vector<double> amplitudeSpectrum(const float* x, int n, bool hann = false)
{
    std::vector<float> in(x, x + n), out(static_cast<size_t>(n));
    double windowGain = 1.0;
    if (hann)
    {
        for (int i = 0; i < n; ++i)
            in[size_t(i)] *= float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / n));
        windowGain = 0.5;
    }
    Tarq::RealFFT fft(n);
    fft.forward(in.data(), out.data());
    std::vector<double> amp(static_cast<size_t>(n / 2 + 1));
    amp[0] = std::fabs(out[0]) / n / windowGain;
    amp[size_t(n / 2)] = std::fabs(out[1]) / n / windowGain;
    for (int k = 1; k < n / 2; ++k)
        amp[size_t(k)] = 2.0 * std::hypot(out[size_t(2 * k)], out[size_t(2 * k + 1)]) / n / windowGain;
    return amp;
}

inline double toDb(double a)
{
    return 20.0 * std::log10(std::max(a, 1e-30));
}

// Frequency of the strongest bin above 20 Hz, refined by parabolic interpolation of the log magnitudes.
inline double peakFrequency(const float* x, int n, double rate)
{
    const auto amp = amplitudeSpectrum(x, n, true);
    // Below about 20 Hz is DC leakage, not pitch.
    const size_t first = std::max<size_t>(1, size_t(20.0 * n / rate));
    size_t best = first;
    for (size_t k = first + 1; k + 1 < amp.size(); ++k)
        if (amp[k] > amp[best]) best = k;
    double shift = 0.0;
    if (best + 1 < amp.size())
    {
        const double a = std::log(amp[best - 1] + 1e-30), b = std::log(amp[best] + 1e-30),
                     c = std::log(amp[best + 1] + 1e-30);
        const double d = a - 2.0 * b + c;
        shift = d != 0.0 ? 0.5 * (a - c) / d : 0.0;
    }
    return (double(best) + shift) * rate / n;
}

// Pitch from the rising zero crossings, with linear interpolation between samples.
inline double zeroCrossingFrequency(const float* x, int n, double rate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (int i = 1; i < n; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0.0)
                first = t;
            else
                ++count;
            last = t;
        }
    return count > 0 ? count * rate / (last - first) : 0.0;
}

// Strongest component between the harmonics of f (more than guardBins from each), relative to the fundamental.
inline double aliasingDb(const std::vector<double>& amp, double f, int n, double rate, double guardBins,
                         size_t firstBin = 4)
{
    const double bin = f * n / rate;
    double worst = 0.0;
    for (size_t k = firstBin; k < amp.size(); ++k)
    {
        const double h = double(k) / bin;
        if (std::fabs(h - std::round(h)) * bin > guardBins) worst = std::max(worst, amp[k]);
    }
    return toDb(worst) - toDb(amp[size_t(std::lround(bin))]);
}

// Share of the energy (from firstBin up) that lies within guardBins of a harmonic of f.
inline double harmonicShare(const std::vector<double>& amp, double f, int n, double rate, double guardBins,
                            size_t firstBin = 4)
{
    const double bin = f * n / rate;
    double on = 0.0, total = 0.0;
    for (size_t k = firstBin; k < amp.size(); ++k)
    {
        const double h = double(k) / bin, e = amp[k] * amp[k];
        total += e;
        if (std::fabs(h - std::round(h)) * bin <= guardBins) on += e;
    }
    return total > 0.0 ? on / total : 0.0;
}

// Power-weighted mean frequency (Hz) of the spectrum above DC: how bright a sound is.
inline double spectralCentroid(const float* x, int n, double rate)
{
    const auto amp = amplitudeSpectrum(x, n, true);
    double power = 0.0, weighted = 0.0;
    for (size_t k = 1; k < amp.size(); ++k)
    {
        const double e = amp[k] * amp[k];
        power += e;
        weighted += e * double(k) * rate / n;
    }
    return power > 0.0 ? weighted / power : 0.0;
}

inline double rms(const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(x[i]) * x[i];
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}

inline float peak(const float* x, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::fabs(x[i]));
    return p;
}

inline bool allFinite(const float* x, int n)
{
    return std::all_of(x, x + n, [](float v) { return std::isfinite(v); });
}
} // namespace TestAudio
