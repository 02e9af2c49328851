/*
 * Rewrites a recording made of equal cycles as mono audio in the job's own buffer, leaving the
 * source untouched. The setup must succeed first: it checks the lengths and stores a pointer to
 * the source, which has to stay alive until processing ends. Processing then reduces to one
 * channel, changes the cycle count, normalises and smooths the edges, each step working on what
 * the one before left. Blending runs through the transforms, whose method depends on whether the
 * length is a power of two.
 */
#include "content/samples/WavetableCycleJob.h"

#include "state/records/UserSampleRecords.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
using cf = std::complex<float>;
using cd = std::complex<double>;

// Transforms the even and odd positions separately by recursion, then joins them pair by pair with
// a rotating factor. The length must be a power of two, which fft checks, because each level
// halves it exactly.
void radix2(std::vector<cf>& x)
{
    const std::size_t n = x.size();
    if (n < 2) return;
    std::vector<cf> even(n / 2), odd(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i)
    {
        even[i] = x[2 * i];
        odd[i] = x[2 * i + 1];
    }
    radix2(even);
    radix2(odd);
    for (std::size_t k = 0; k < n / 2; ++k)
    {
        const float angle = float(k) * -6.2831855f * (1.0f / float(n));
        const cf t = cf(std::cos(angle), std::sin(angle)) * odd[k];
        x[k] = even[k] + t;
        x[k + n / 2] = even[k] - t;
    }
}

// Iterative power-of-two transform in double precision for the chirp method.
void transform(std::vector<cd>& x, bool inverse)
{
    const std::size_t n = x.size();
    // Puts the values into bit-reversed order, which the in-place passes below need; j counts up
    // with its carry running from the top bit down. Of eight values, index 1 (001) trades places
    // with 4 (100), and i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = (inverse ? 2.0 : -2.0) * M_PI / double(len);
        const cd w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len)
        {
            cd v(1.0);
            for (std::size_t k = 0; k < len / 2; ++k, v *= w)
            {
                const cd a = x[i + k], b = x[i + k + len / 2] * v;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

// Any length through a convolution with a chirp (Bluestein).
void chirpTransform(std::vector<cf>& x)
{
    const std::size_t n = x.size();
    // The convolution is circular, so it needs room for 2n - 1 terms or its ends would wrap into
    // the result: 3 values need 5, which makes m 8.
    std::size_t m = 1;
    while (m < 2 * n - 1)
        m <<= 1;
    std::vector<cd> chirp(n);
    for (std::size_t k = 0; k < n; ++k)
    {
        // The chirp repeats whenever k * k grows by 2n, so the remainder gives the same factor
        // while the angle stays below 2 pi and keeps its precision.
        const double angle = M_PI * double((k * k) % (2 * n)) / double(n);
        chirp[k] = cd(std::cos(angle), -std::sin(angle));
    }
    std::vector<cd> a(m), b(m);
    for (std::size_t k = 0; k < n; ++k)
        a[k] = cd(x[k]) * chirp[k];
    b[0] = std::conj(chirp[0]);
    // Negative lags sit at the far end of the circular buffer, and the chirp is the same for k and
    // -k, so each factor is stored twice.
    for (std::size_t k = 1; k < n; ++k)
        b[k] = b[m - k] = std::conj(chirp[k]);
    transform(a, false);
    transform(b, false);
    for (std::size_t i = 0; i < m; ++i)
        a[i] *= b[i];
    transform(a, true);
    // transform leaves its inverse unscaled, so the division by m is done here.
    for (std::size_t k = 0; k < n; ++k)
        x[k] = cf(a[k] * chirp[k] / double(m));
}

float peakOf(const juce::AudioBuffer<float>& b, int start, int count)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
    {
        const auto range = b.findMinMax(c, start, count);
        peak = std::max({peak, std::fabs(range.getStart()), std::fabs(range.getEnd())});
    }
    return peak;
}
} // namespace

void fft(std::vector<cf>& values)
{
    const std::size_t n = values.size();
    if (n < 2) return;
    if ((n & (n - 1)) == 0)
        radix2(values);
    else
        chirpTransform(values);
}

void ifft(std::vector<cf>& values)
{
    // Conjugating before and after turns the forward transform into the inverse; dividing by the
    // length makes ifft undo fft.
    for (auto& v : values)
        v = std::conj(v);
    fft(values);
    const float n = float(values.size());
    for (auto& v : values)
        v = std::conj(v) / n;
}

void blendCycles(float f, const float* a, int lengthA, const float* b, int lengthB, float* destination,
                 int lengthDestination)
{
    const int n = lengthA;
    std::vector<cf> A(std::size_t(std::max(n, 0))), B(A.size());
    for (int k = 0; k < n; ++k)
    {
        A[std::size_t(k)] = cf(a[k], 0.0f);
        B[std::size_t(k)] = cf(k < lengthB ? b[k] : 0.0f, 0.0f);
    }
    fft(A);
    fft(B);
    for (std::size_t k = 0; k < A.size(); ++k)
        A[k] = f * B[k] + (1.0f - f) * A[k];
    ifft(A);
    for (int k = 0; k < std::min(n, lengthDestination); ++k)
        destination[k] = A[std::size_t(k)].real();
}

bool setUpWavetableJob(WavetableCycleJob& job, const juce::AudioBuffer<float>& source, const SAMPLE_PRESET& zone,
                       const WAVETABLE_PRESET& settings)
{
    const i32 span = zone.end - zone.loopStart;
    const i32 cycle = settings.cycleLength >= 1 ? settings.cycleLength : span;
    // Both values are divisors further down, so they must be positive first. A zone without a loop
    // span fails even when the settings give a cycle length.
    if (cycle < 1 || span < 1) return false;
    // A zone from 0 to 8192 whose loop starts at 6144 has a span of 2048 and so counts 4 cycles.
    const i32 quotient = (zone.end - zone.start) / span;
    job.source = &source;
    job.cycleLength = cycle;
    job.inputCycles = settings.inputCycles >= 1 ? settings.inputCycles : quotient;
    job.outputCycles = settings.outputCycles >= 1 ? settings.outputCycles : quotient;
    job.stereoToMono = settings.stereoToMono;
    job.smoothing = settings.smoothing;
    job.normalization = settings.normalization;
    // Stored settings may name any count: each output cycle is a transform of the cycle length, and their audio
    // is allocated at once, so no more are made than the dialog offers or the zone holds.
    constexpr i32 kMostOfferedCycles = 256;
    if (job.outputCycles > std::max(kMostOfferedCycles, (zone.end - zone.start) / cycle)) return false;
    return job.inputCycles >= 1 && job.outputCycles >= 1;
}

void processWavetableCycles(WavetableCycleJob& job)
{
    const auto& src = *job.source;
    const int length = src.getNumSamples();
    if (src.getNumChannels() == 1)
        job.output.makeCopyOf(src);
    else
    {
        job.output.setSize(1, length);
        if (src.hasBeenCleared() || src.getNumChannels() == 0)
            job.output.clear();
        else if (job.stereoToMono == 2)
        {
            job.output.copyFrom(0, 0, src, 0, 0, length);
            job.output.addFrom(0, 0, src, 1, 0, length);
        }
        else
            job.output.copyFrom(0, 0, src, job.stereoToMono == 1 ? 1 : 0, 0, length);
    }

    const int F = job.cycleLength, ci = job.inputCycles, co = job.outputCycles;
    // Stored options could name more cycles than the audio holds; such cycles are never read.
    const bool fits = F > 0 && ci > 0 && i64(ci) * F <= job.output.getNumSamples();
    if (ci != co && co > 0 && fits)
    {
        juce::AudioBuffer<float> cycles(1, co * F);
        const float* in = job.output.getReadPointer(0);
        for (int j = 0; j < co; ++j)
        {
            // Spreads the outputs evenly from the first input cycle to the last: going from 4 to 7
            // steps by 0.5, so output 1 is half of cycle 0 and half of cycle 1. A single output
            // takes cycle 0, which also avoids dividing by zero.
            float p = co == 1 ? 0.0f : float(j) * float(ci - 1) * (1.0f / float(co - 1));
            p = std::clamp(p, 0.0f, float(std::max(ci - 1, 0)));
            const int i0 = int(p);
            const int i1 = std::min(i0 + 1, ci - 1);
            blendCycles(p - float(i0), in + i0 * F, F, in + i1 * F, F, cycles.getWritePointer(0, j * F), F);
        }
        job.output = std::move(cycles);
    }
    // After blending the buffer holds co cycles, otherwise still the input's; the division caps
    // the count so that the loops below stay inside the audio.
    const int cycleCount = F > 0 ? std::min(ci == co || !fits ? ci : co, job.output.getNumSamples() / F) : 0;

    if (!job.output.hasBeenCleared())
    {
        if (job.normalization == 1)
        {
            const float peak = peakOf(job.output, 0, job.output.getNumSamples());
            // Near silence keeps its level, since the gain would be 1000 or more.
            if (peak > 0.001f) job.output.applyGain(1.0f / peak);
        }
        else if (job.normalization == 2)
            for (int j = 0; j < cycleCount; ++j)
            {
                const float peak = peakOf(job.output, j * F, F);
                if (peak > 0.001f) job.output.applyGain(j * F, F, 1.0f / peak);
            }
    }

    // Each edge is a thirty-second of the cycle: 2048 samples give 64, and a cycle shorter than 32
    // gives 0 and is not smoothed.
    const int n = int(float(F) * 0.03125f);
    if (n < 1 || job.smoothing == 0) return;
    for (int j = 0; j < cycleCount; ++j)
    {
        if (job.smoothing == 1)
            for (int c = 0; c < job.output.getNumChannels(); ++c)
            {
                float* x = job.output.getWritePointer(c, j * F);
                for (int i = 0; i < n; ++i)
                {
                    x[i] *= float(i) / float(n);
                    x[F - n + i] *= 1.0f - float(i) / float(n);
                }
            }
        else if (job.smoothing == 2)
        {
            float* x = job.output.getWritePointer(0, j * F);
            // Half the jump between the cycle's ends, taken before either changes. Ends of 0.5 and
            // -0.5 give d = 0.5: the first sample moves to 0 and the last to just below it, so the
            // repeating cycle joins near the midpoint.
            const float d = (x[0] - x[F - 1]) * 0.5f;
            for (int i = 0; i < n; ++i)
            {
                x[i] += (float(i) / float(n) - 1.0f) * d;
                x[F - n + i] += (float(i) / float(n)) * d;
            }
        }
    }
}
} // namespace Tarq
