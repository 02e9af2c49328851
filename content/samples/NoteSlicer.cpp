/*
 * Cuts a recording into notes in two passes over a copy scaled to its peak. The first turns each
 * hop of audio into one spectral level, and Gaussian smoothing evens out the resulting curve. The
 * second walks the samples: it finds an onset, settles the start on a zero crossing, reads the
 * note's end off the smoothed curve, and waits for a quiet run before it looks for the next onset.
 * Onsets and pauses are judged by sample level and ends by the curve, so the two sensitivities act
 * on different scales.
 */
#include "content/samples/NoteSlicer.h"

#include "foundation/platform/RealFFT.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
int powerOfTwoAtLeast(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

float largestAbs(const std::vector<float>& v)
{
    float m = 0.0f;
    for (const float x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

void normalise(std::vector<float>& v)
{
    // An all-zero curve stays as it is, since there is no maximum to divide by.
    const float m = largestAbs(v);
    if (m > 0.0f)
        for (auto& x : v)
            x /= m;
}

bool upward(const float* x, int i)
{
    // Zero counts as below, so the first positive sample after silence is a crossing. The test
    // reads x[i + 1], so i may be at most the length minus 2.
    return x[i] <= 0.0f && x[i + 1] > 0.0f;
}
} // namespace

std::vector<float> makeGaussianKernel(int taps, float sigma)
{
    // One or two taps would make half 0 and the step below a division by zero; they get a flat
    // kernel instead, of at least one tap.
    if (taps < 3)
    {
        const float centre = 1.0f / std::sqrt(2.0f * juce::MathConstants<float>::pi * sigma * sigma);
        return std::vector<float>(std::size_t(std::max(taps, 1)), centre);
    }
    const bool odd = (taps & 1) != 0;
    const int half = odd ? (taps - 1) / 2 : taps / 2 - 1;
    // The outermost taps lie at 3 sigma: 31 taps with sigma 4 give half = 15 and a step of 0.8, so
    // the last tap stands at 12.
    const float step = 3.0f * sigma / float(half);
    auto tap = [&](int j)
    {
        const float t = float(j) * step;
        return std::exp(-(t * t) / ((2.0f * sigma) * (2.0f * sigma))) /
               std::sqrt(2.0f * juce::MathConstants<float>::pi * sigma * sigma);
    };
    std::vector<float> k;
    for (int j = -half; j <= 0; ++j)
        k.push_back(tap(j));
    // An even count has no middle tap, so the centre value goes in twice to keep the kernel
    // symmetrical.
    if (!odd) k.push_back(tap(0));
    for (int j = 1; j <= half; ++j)
        k.push_back(tap(j));
    return k;
}

std::vector<float> gaussianSmooth(const std::vector<float>& curve, int taps, float sigma)
{
    const auto kernel = makeGaussianKernel(taps, sigma);
    const int h = taps / 2;
    const int length = int(curve.size());
    std::vector<float> out(curve.size(), 0.0f);
    for (int i = 0; i < length; ++i)
    {
        float sum = 0.0f;
        int used = 0;
        for (int t = 0; t <= 2 * h && t < int(kernel.size()); ++t)
        {
            const int at = i - h + t;
            if (at < 1 || at > length - 1) continue; // index 0 never contributes
            sum += curve[std::size_t(at)] * kernel[std::size_t(t)];
            ++used;
        }
        // The sum is divided by the number of taps that fell inside the curve, not by their
        // weights, so the result's scale differs from the input's and the caller normalises again.
        out[std::size_t(i)] = used > 0 ? sum / float(used) : 0.0f;
    }
    return out;
}

std::vector<SampleSlice> sliceByNotes(const juce::AudioBuffer<float>& view, int rate,
                                      const std::function<bool(float)>& progress, float ss, float es)
{
    std::vector<SampleSlice> slices;
    const int channels = view.getNumChannels();
    const int n = view.getNumSamples();
    if (view.hasBeenCleared() || channels == 0 || n < 2 || rate <= 0) return slices;
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        peak = std::max(peak, view.getMagnitude(c, 0, n));
    if (peak < 0.001f) return slices;

    juce::AudioBuffer<float> x(channels, n);
    for (int c = 0; c < channels; ++c)
    {
        // Scaling to the peak makes the fixed thresholds below relative to the loudest sample.
        // Residue under 0.0001 becomes exact zero, so it gives no crossings of its own.
        x.copyFrom(c, 0, view.getReadPointer(c), n, 1.0f / peak);
        float* p = x.getWritePointer(c);
        for (int i = 0; i < n; ++i)
            if (std::fabs(p[i]) < 0.0001f) p[i] = 0.0f;
    }
    // Progress runs from 0 towards 1 twice, once for the spectral pass and once for the search.
    auto report = [&](int pos)
    {
        if (progress) progress(float(pos) / float(n));
    };

    // At 44100 Hz this gives a hop of 256 and a transform of 1024, so neighbouring frames overlap
    // by three quarters.
    const int hop = powerOfTwoAtLeast(11289600 / rate);
    const int fftSize = std::max(2, powerOfTwoAtLeast(45158400 / rate));
    // Below 22 kHz the 11 kHz limit lies beyond what the transform gives.
    const int maxBin = std::min(int(float(fftSize) * 11000.0f / float(rate)), fftSize / 2);

    std::vector<float> window(static_cast<std::size_t>(fftSize));
    juce::dsp::WindowingFunction<float>::fillWindowingTables(window.data(), std::size_t(fftSize),
                                                             juce::dsp::WindowingFunction<float>::hann, true);
    RealFFT fft(fftSize);
    std::vector<float> frame(static_cast<std::size_t>(fftSize * channels)), spectrum(static_cast<std::size_t>(fftSize));
    std::vector<float> e;
    for (int pos = 0; pos < n; pos += hop)
    {
        report(pos);
        std::fill(frame.begin(), frame.end(), 0.0f);
        const int count = std::min(n - pos, fftSize);
        float loudest = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            const float* p = x.getReadPointer(c, pos);
            for (int i = 0; i < count; ++i)
            {
                frame[std::size_t(c * fftSize + i)] = p[i];
                loudest = std::max(loudest, std::fabs(p[i]));
            }
        }
        float energy = 0.0f;
        // A silent frame would give 0 in every bin anyway, so it skips the transform.
        if (loudest > 0.0f)
        {
            std::vector<float> best(std::size_t(maxBin), 0.0f);
            for (int c = 0; c < channels; ++c)
            {
                float* f = frame.data() + c * fftSize;
                for (int i = 0; i < fftSize; ++i)
                    f[i] *= window[std::size_t(i)];
                fft.forward(f, spectrum.data());
                for (int k = 1; k <= maxBin; ++k)
                {
                    // The transform packs the real value of the highest bin into spectrum[1],
                    // where bin 0 would have its imaginary part.
                    const float re = k == fftSize / 2 ? spectrum[1] : spectrum[std::size_t(2 * k)];
                    const float im = k == fftSize / 2 ? 0.0f : spectrum[std::size_t(2 * k + 1)];
                    const float mag = std::hypot(re, im) / (2.0f * float(fftSize));
                    const float level = mag > 0.0f ? std::max(20.0f * std::log10(mag), -70.0f) : -70.0f;
                    // Each bin keeps its loudest channel as decibels above a floor of -70, so a
                    // level of -50 dB adds 20 to the frame's energy.
                    best[std::size_t(k - 1)] =
                        std::max(best[std::size_t(k - 1)], std::clamp(level + 70.0f, 0.0f, 70.0f));
                }
            }
            for (const float v : best)
                energy += v;
        }
        e.push_back(energy);
    }
    normalise(e);
    auto s = gaussianSmooth(e, 31, 4.0f);
    normalise(s);

    // Higher sensitivity lowers the thresholds: the start's runs from 0.02 down to 0.001, the
    // end's from 0.1 down to 0.001.
    const float startThr = 0.02f - 0.019f * ss;
    const float endThr = 0.1f - 0.099f * es;
    const float* x0 = x.getReadPointer(0);
    auto loudness = [&](int i)
    {
        float m = 0.0f;
        for (int c = 0; c < channels; ++c)
            m = std::max(m, std::fabs(x.getReadPointer(c)[i]));
        return m;
    };
    const int frames = int(s.size());
    const int quietRun = int(float(rate) * 0.1f);

    int pos = 0, prevEnd = 0;
    while (pos < n)
    {
        report(pos);
        int p = pos;
        while (p < n && loudness(p) < 0.1f)
            ++p;
        if (p >= n) break;

        int cand = -1;
        for (int i = p; i <= n - 2; ++i)
            if (upward(x0, i))
            {
                cand = i;
                break;
            }
        // Without a crossing after the onset the last sample stands in.
        if (cand < 0) cand = n - 1;
        for (;;)
        {
            int prev = 0;
            for (int j = std::min(cand - 1, n - 2); j >= 1; --j)
                if (x0[j] <= 0.0f && x0[j + 1] >= 0.0f)
                {
                    prev = j;
                    break;
                }
            if (cand <= 1) prev = 0;
            float m = 0.0f;
            for (int i = prev; i < cand; ++i)
                m = std::max(m, loudness(i));
            // The start moves back one crossing at a time while the stretch between is quiet in
            // every channel and lies beyond the previous end. The stretch that holds the loud
            // onset stops it, and so does reaching 0.
            if (prev > prevEnd && m < startThr)
                cand = prev;
            else
                break;
        }
        const int start = cand;

        const int f = p / hop;
        int k = -1;
        for (int i = f + 1; i < frames; ++i)
            if (s[std::size_t(i)] <= endThr)
            {
                k = i;
                break;
            }
        // A curve that never falls to the threshold lets the note run to the end of the audio; the
        // clamp keeps the crossing test inside it.
        if (k < 0) k = std::max(frames, f + 1);
        const int e0 = std::clamp(k * hop, 0, n - 2);
        int end = 0;
        for (int i = e0; i >= 1; --i)
            if (upward(x0, i))
            {
                end = i;
                break;
            }
        // The end is searched backwards and may land at or before the start; such a note gives no
        // slice.
        if (end > start) slices.push_back({u32(start), u32(end)});
        prevEnd = end;

        // The onset is louder than the threshold, so the quiet run always ends beyond it.
        int q = end, quiet = 0;
        while (q < n - 1 && quiet < quietRun)
        {
            ++q;
            quiet = loudness(q) <= startThr ? quiet + 1 : 0;
        }
        if (q >= n - 1) break;
        pos = q;
    }
    return slices;
}
} // namespace Tarq
