/*
 * Turns a sample into two curves, one value per hop, and derives attack positions from them.
 * analyse mixes the channels, takes a windowed DFT around each hop position and reduces the
 * weighted dB bins to energy (their sum) and flux (their rise over recent frames). findOnsets
 * compares both curves, scaled by their maxima, with thresholds and then returns to the raw
 * samples to place each onset. It relies on the sizes and curves stored by analyse, so analyse
 * must run first, with the same channels and rate.
 */
#include "framework/TransientDetector.h"

#include "foundation/platform/RealDft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace Tarq
{
namespace
{
// Rounds up, so 470 gives 512 while 512 stays; anything below 2 gives 1. The cap at 2^24 keeps the
// shift from overflowing.
int nextPowerOfTwo(int v) noexcept
{
    int p = 1;
    while (p < v && p < (1 << 24))
        p <<= 1;
    return p;
}

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 1536000;
} // namespace

// The rate must be positive, as it is a divisor. 44100 gives hop 128, DFT 512 and 127 bins (11000
// / 86.13 cut down); 96000 gives 64, 256 and 29.
void TransientDetector::sizesForRate(int rate, int& hop, int& dft, int& bins) noexcept
{
    hop = nextPowerOfTwo(std::max(5644800 / rate, 1));
    dft = std::max(nextPowerOfTwo(std::max(22579200 / rate, 1)), 4);
    // The weighting reads bins 1..K of the DFT, which has only dft / 2 above DC.
    bins = std::min(int(11000.0f / (float(rate) / float(dft))), dft / 2);
}

void TransientDetector::analyse(const Channels& channels, int rate)
{
    spectra.clear();
    flux.clear();
    energy.clear();
    peak = largestValue = largestFlux = largestEnergy = 0.0f;
    channelCount = int(channels.size());
    length = channels.empty() ? 0 : std::max(channels[0].second, 0);
    // A refused input leaves empty curves and zero maxima, which make findOnsets return no onsets.
    if (length == 0 || rate < kMinRate || rate > kMaxRate)
    {
        length = 0;
        return;
    }
    sizesForRate(rate, hopSize, dftSize, binCount);
    binFrequency = float(rate) / float(dftSize);

    for (const auto& [data, n] : channels)
        for (int i = 0; i < std::min(n, length); ++i)
            peak = std::max(peak, std::fabs(data[i]));

    RealDft dft(dftSize);
    std::vector<float> frame(static_cast<size_t>(dftSize));
    std::vector<std::complex<float>> bins(static_cast<size_t>(dftSize / 2 + 1));
    // Samples above half the peak are compressed to a quarter of their excess: with a peak of 1,
    // 0.9 becomes 0.5 + 0.4 * 0.25 = 0.6.
    const float h = peak * 0.5f;
    const int N = dftSize;
    for (int P = 0; P < length; P += hopSize)
    {
        std::fill(frame.begin(), frame.end(), 0.0f);
        const int count = std::min(length - P, N);
        for (int i = 0; i < count; ++i)
        {
            // The frame is centred on P, where the window is largest. At P = 0 and N = 512 the
            // first 256 slots lie before the sample and stay zero.
            const int j = P - N / 2 + i;
            if (j < 0 || j >= length)
                continue;
            for (const auto& [data, n] : channels)
            {
                if (j >= n)
                    continue;
                const float x = data[j];
                const float a = std::fabs(x);
                frame[size_t(i)] += a <= h ? x : std::copysign(h + (a - h) * 0.25f, x);
            }
        }
        for (int i = 0; i < N; ++i)
            frame[size_t(i)] *= float(0.5 - 0.5 * std::cos(kTwoPi * double(i) / double(N - 1)));
        dft.forward(frame.data(), bins.data());

        std::vector<float> values(static_cast<size_t>(binCount));
        for (int b = 0; b < binCount; ++b)
        {
            // The + 1 skips DC, so values[0] holds DFT bin 1.
            const float re = bins[size_t(b + 1)].real() / float(2 * N);
            const float im = bins[size_t(b + 1)].imag() / float(2 * N);
            float v = 0.0f;
            // Parts this small lie below -70 dB and would give 0 anyway, so the logarithm is
            // skipped.
            if (std::fabs(re) >= 1e-5f || std::fabs(im) >= 1e-5f)
            {
                const float m = std::sqrt(re * re + im * im);
                const float d = m > 0.0f ? std::max(20.0f * std::log10(m), -100.0f) : -100.0f;
                // The weight falls from 2 at the lowest bin to just above 1 at the highest. A
                // magnitude of 0.01 is -40 dB, hence 30, and counts as 60 in bin 0.
                v = (2.0f - float(b) / float(binCount)) * std::clamp(d + 70.0f, 0.0f, 70.0f);
            }
            values[size_t(b)] = v;
            largestValue = std::max(largestValue, v);
        }
        spectra.push_back(std::move(values));
    }

    const size_t frames = spectra.size();
    flux.assign(frames, 0.0f);
    energy.assign(frames, 0.0f);
    for (size_t f = 0; f < frames; ++f)
    {
        float e = 0.0f;
        for (float v : spectra[f])
            e += v;
        energy[f] = e;
        // The first frame is treated as following silence, so a sample that starts loud can be
        // picked at frame 0.
        if (f == 0)
        {
            flux[f] = e;
        }
        else
        {
            const size_t back = std::min<size_t>(f, 5);
            float sum = 0.0f;
            for (int b = 0; b < binCount; ++b)
            {
                float mean = 0.0f;
                for (size_t k = 1; k <= back; ++k)
                    mean += spectra[f - k][size_t(b)];
                mean /= float(back);
                // Only rises over the mean of up to five earlier frames count: 40 after a mean of
                // 10 adds 30, while a fall adds nothing.
                sum += std::max(0.0f, spectra[f][size_t(b)] - mean);
            }
            flux[f] = sum;
        }
        largestFlux = std::max(largestFlux, flux[f]);
        largestEnergy = std::max(largestEnergy, energy[f]);
    }
}

float TransientDetector::levelAt(const Channels& channels, std::int64_t i) const noexcept
{
    if (i < 0 || i >= length)
        return 0.0f;
    float sum = 0.0f;
    for (const auto& [data, n] : channels)
    {
        if (i >= n)
            continue;
        const float a = std::fabs(data[i]);
        // Each channel is gated at 0.01 on its own, so low noise counts as silence when onsets are
        // placed.
        sum += a < 0.01f ? 0.0f : a;
    }
    return sum;
}

float TransientDetector::meanLevel(const Channels& channels, std::int64_t start, std::int64_t end) const noexcept
{
    // Both ends are inclusive. A start before the sample shortens the mean, and an end before it
    // gives 0.
    start = std::max<std::int64_t>(start, 0);
    if (end < start)
        return 0.0f;
    float sum = 0.0f;
    for (std::int64_t i = start; i <= end; ++i)
        sum += levelAt(channels, i);
    return sum / float(end - start + 1);
}

std::vector<std::uint32_t> TransientDetector::findOnsets(const Channels& channels, int rate, float sensitivity) const
{
    std::vector<std::uint32_t> onsets;
    if (length < hopSize || hopSize < 1 || (largestFlux <= 0.0f && largestEnergy <= 0.0f))
        return onsets;
    // The root makes low settings act faster: 0.25 gives q = 0.5, hence thresholds 0.5 and 0.0525
    // and a rise of 2.25. At 1 the flux threshold is 0, so every frame passes and only the gap
    // limits the picks.
    const float q = std::sqrt(std::clamp(sensitivity, 0.0f, 1.0f));
    const float fluxThreshold = 1.0f - q;
    const float energyThreshold = 0.1f - 0.095f * q;
    const float rise = 3.0f - 1.5f * q;
    const std::int64_t gap = std::int64_t(double(rate) * 0.05);
    // At 44100 the product is just under 31 and is cut to 30; the | 1 makes it 31.
    const std::int64_t width = std::int64_t(double(rate) * 0.00070294784) | 1;
    const int N = dftSize;
    // Lets a pick at position 0 pass the gap test.
    std::int64_t last = -gap;

    const int frameCount = std::min(length / hopSize, int(flux.size()));
    for (int f = 0; f < frameCount; ++f)
    {
        const float fn = largestFlux > 0.0f ? flux[size_t(f)] / largestFlux : 0.0f;
        const float en = largestEnergy > 0.0f ? energy[size_t(f)] / largestEnergy : 0.0f;
        const float ep = f > 0 && largestEnergy > 0.0f ? energy[size_t(f - 1)] / largestEnergy : 0.0f;
        if (!(fn >= fluxThreshold || (en > energyThreshold && en > ep * rise)))
            continue;
        const std::int64_t P = std::int64_t(f) * hopSize;
        if (P < last + gap)
            continue;

        std::int64_t Q = P;
        if (N >= 4)
        {
            // Finds the loudest sample in the half DFT length from P; on a tie the earliest wins.
            float best = levelAt(channels, P);
            for (std::int64_t i = P + 1; i < P + N / 2; ++i)
            {
                const float l = levelAt(channels, i);
                if (l > best)
                {
                    best = l;
                    Q = i;
                }
            }
        }

        std::int64_t onset = Q;
        const float m = meanLevel(channels, Q - width, Q);
        float reference = m;
        // Walks back from the loudest point and moves the onset at each large enough drop. From a
        // mean of 0.4 the first drop must go below 0.2; reaching 0.1 sets the next limit to 0.01 /
        // 0.4 = 0.025, the same fourfold ratio again. A mean of 0 also makes the threshold 0,
        // which no level can undercut, so the division never sees a zero reference.
        float threshold = m * 0.5f;
        for (int j = 1; j < N; ++j)
        {
            const float l = meanLevel(channels, Q - j - width, Q - j);
            if (l < threshold)
            {
                threshold = l * l / reference;
                reference = l;
                onset = Q - j;
            }
        }
        // The walk can step before the sample, where the mean is 0 and counts as a drop.
        onset = std::max<std::int64_t>(onset, 0);
        onsets.push_back(std::uint32_t(onset));
        last = onset;
    }
    return onsets;
}
} // namespace Tarq
