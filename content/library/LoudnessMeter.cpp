/*
 * Measures loudness after ITU-R BS.1770, and the loudness range, from a stream of audio blocks.
 * processBlock() filters and squares the samples and sums them into short bins, a ring of three
 * seconds per channel. Each completed bin gives new momentary (400 ms) and short-term (3 s)
 * values, and every 100 ms gatingUpdate() enters these into histograms for the integrated value
 * and the range. The bin sizes rest on the sample rate given to prepare(); reset() clears the
 * readings but keeps the sizes.
 */
#include "content/library/LoudnessMeter.h"

#include <cmath>

namespace Tarq
{
namespace
{
// The BS.1770 pre-filter (high shelf) and RLB high-pass at 48 kHz with their analog prototypes.
const SecondOrderIIRFilter::Design kPreFilter{1.53512485958697,   -2.69169618940638, 1.19839281085285,
                                              -1.69065929318241,  0.73248077421585,  0.7071752369554193,
                                              1.5848647011308554, 1.2587209302325613, 1.000000000000008,
                                              0.11008497038849221};
const SecondOrderIIRFilter::Design kRlbFilter{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621,
                                              0.5003270373250421, 1.0049948987146884, 0, 0,
                                              0.0024959607321996717};

// Loudness in tenths as a histogram key, rounded to the nearest, since int() alone cuts towards
// zero: -23.06 gives -231 and -23.04 gives -230.
int keyOf(double loudness)
{
    const double tenth = 10.0 * loudness;
    return int(tenth > 0 ? tenth + 0.5 : tenth - 0.5);
}
} // namespace

void SecondOrderIIRFilter::prepare(double fs, int channels)
{
    numChannels = std::max(0, channels);
    z1.assign(size_t(numChannels), 0.0);
    z2.assign(size_t(numChannels), 0.0);
    // At 48 kHz the listed coefficients are used as they are. For other rates they are worked out
    // again from the analog values; scaling by 48000 / fs inside the tangent keeps the corner at
    // the same frequency in Hz.
    if (fs == 48000.0)
    {
        b0 = design.b0, b1 = design.b1, b2 = design.b2, a1 = design.a1, a2 = design.a2;
        return;
    }
    const double K = std::tan(design.arctanK * 48000.0 / fs);
    const double a0 = 1.0 + K / design.Q + K * K;
    b0 = (design.VH + design.VB * K / design.Q + design.VL * K * K) / a0;
    b1 = 2.0 * (design.VL * K * K - design.VH) / a0;
    b2 = (design.VH - design.VB * K / design.Q + design.VL * K * K) / a0;
    a1 = 2.0 * (K * K - 1.0) / a0;
    a2 = (1.0 - K / design.Q + K * K) / a0;
}

// Filters in place. The two delay values of the channel carry over to the next block, so the
// result does not depend on how the audio is cut up.
void SecondOrderIIRFilter::process(float* samples, int count, int channel) noexcept
{
    if (channel < 0 || channel >= numChannels)
        return;
    double s1 = z1[size_t(channel)], s2 = z2[size_t(channel)];
    for (int i = 0; i < count; ++i)
    {
        const double w = double(samples[i]) - a1 * s1 - a2 * s2;
        const double y = b0 * w + b1 * s1 + b2 * s2;
        s2 = s1;
        s1 = w;
        samples[i] = std::abs(y) <= 1e-8 ? 0.0f : float(y);
    }
    z1[size_t(channel)] = s1;
    z2[size_t(channel)] = s2;
}

LoudnessMeter::LoudnessMeter() : preFilter(kPreFilter), rlbFilter(kRlbFilter)
{
    prepare(2, 512, 20, 44100.0);
}

void LoudnessMeter::prepare(int channels, int blockSize, int requestRate, double fs)
{
    numChannels = std::max(0, channels);
    work.setSize(numChannels, std::max(0, blockSize));
    preFilter.prepare(fs, numChannels);
    rlbFilter.prepare(fs, numChannels);

    // The bin rate is rounded up to a multiple of 10, then raised until it divides the sample
    // rate, so that a bin holds whole samples. 44100 Hz with a request of 20 keeps 20, at 2205
    // samples per bin; 22050 Hz moves on to 30, at 735. If none fits, 10 is used.
    int r = requestRate < 10 ? 10 : ((requestRate + 9) / 10) * 10;
    const auto whole = juce::int64(fs);
    while (whole % r != 0)
    {
        r += 10;
        if (r > fs / 2)
        {
            r = 10;
            break;
        }
    }
    rate = r;
    binsIn3s = 3 * r;
    samplesPerBin = int(fs / r);
    samplesIn3s = binsIn3s * samplesPerBin;
    binsIn400ms = int(0.4 * r);
    samplesIn400ms = samplesPerBin * binsIn400ms;
    binsIn100ms = int(0.1 * r);
    bins.assign(size_t(numChannels), std::vector<double>(size_t(binsIn3s), 0.0));
    average3s.assign(size_t(numChannels), 0.0);
    average400ms.assign(size_t(numChannels), 0.0);
    weights.assign(size_t(numChannels), 1.0);
    // The surround channels of a five-channel layout count 1.41 times, as in BS.1770; with stereo
    // the loop body does not run.
    for (int c = 3; c <= 4 && c < numChannels; ++c)
        weights[size_t(c)] = 1.41;
    reset();
}

void LoudnessMeter::reset()
{
    for (auto& channel : bins)
        std::fill(channel.begin(), channel.end(), 0.0);
    std::fill(average3s.begin(), average3s.end(), 0.0);
    std::fill(average400ms.begin(), average400ms.end(), 0.0);
    currentBin = samplesInBin = 0;
    // Starts at 1 because binCompleted() tests before it counts: at rate 20, where 100 ms is two
    // bins, gating runs on the second bin.
    binsSinceGate = 1;
    histogram.clear();
    rangeHistogram.clear();
    relativeGate = rangeGate = Gate{};
    integrated = shortTerm = maxShortTerm = momentary = maxMomentary = rangeStart = rangeEnd = -300.0f;
}

void LoudnessMeter::processBlock(const juce::AudioBuffer<float>& block)
{
    if (holdRangeOnSilence)
        blockIsSilent = block.getMagnitude(0, block.getNumSamples()) < 1e-12f;
    const int n = block.getNumSamples();
    // Only the channels the meter was prepared for are measured.
    const int channels = std::min(numChannels, block.getNumChannels());
    if (n <= 0 || channels <= 0 || samplesPerBin <= 0)
        return;
    work.setSize(channels, n, false, false, true);
    for (int c = 0; c < channels; ++c)
    {
        work.copyFrom(c, 0, block, c, 0, n);
        auto* x = work.getWritePointer(c);
        preFilter.process(x, n, c);
        rlbFilter.process(x, n, c);
        for (int i = 0; i < n; ++i)
            x[i] *= x[i];
    }
    for (int i = 0; i < n;)
    {
        // A block may end inside a bin or fill several. With 2205 samples per bin and blocks of
        // 512, the fifth block gives 157 samples to the first bin and 355 to the second.
        const int take = std::min(n - i, samplesPerBin - samplesInBin);
        for (int c = 0; c < channels; ++c)
        {
            const auto* x = work.getReadPointer(c, i);
            double sum = 0;
            for (int k = 0; k < take; ++k)
                sum += double(x[k]);
            bins[size_t(c)][size_t(currentBin)] += sum;
        }
        samplesInBin += take;
        i += take;
        if (samplesInBin == samplesPerBin)
        {
            binCompleted();
            samplesInBin = 0;
        }
    }
}

void LoudnessMeter::binCompleted()
{
    double weighted3s = 0, weighted400 = 0;
    for (int c = 0; c < numChannels; ++c)
    {
        const auto& b = bins[size_t(c)];
        double all = 0;
        for (double v : b)
            all += v;
        double recent = 0;
        for (int k = 0; k < binsIn400ms; ++k)
            recent += b[size_t((currentBin - k + binsIn3s) % binsIn3s)];
        // Divides by the full window even before it has filled, so the readings climb during the
        // first three seconds.
        average3s[size_t(c)] = all / double(samplesIn3s);
        average400ms[size_t(c)] = samplesIn400ms > 0 ? recent / double(samplesIn400ms) : 0.0;
        weighted3s += weights[size_t(c)] * average3s[size_t(c)];
        weighted400 += weights[size_t(c)] * average400ms[size_t(c)];
    }
    const auto loudnessOf = [](double power) {
        return power > 0 ? float(std::max(-300.0, -0.691 + 10.0 * std::log10(power))) : -300.0f;
    };
    shortTerm = loudnessOf(weighted3s);
    maxShortTerm = std::max(maxShortTerm, shortTerm);
    momentary = loudnessOf(weighted400);
    maxMomentary = std::max(maxMomentary, momentary);

    if (binsSinceGate == binsIn100ms)
    {
        binsSinceGate = 1;
        gatingUpdate();
    }
    else
        ++binsSinceGate;

    // Moves on after the averages are taken, then empties the new bin, which held the oldest part
    // of the window.
    currentBin = (currentBin + 1) % binsIn3s;
    for (auto& channel : bins)
        channel[size_t(currentBin)] = 0.0;
}

void LoudnessMeter::gatingUpdate()
{
    double p = 0, p3 = 0;
    for (int c = 0; c < numChannels; ++c)
    {
        p += weights[size_t(c)] * average400ms[size_t(c)];
        p3 += weights[size_t(c)] * average3s[size_t(c)];
    }
    // Silence is held at 1e-9, which is -90.691, so the logarithm stays finite and the value stays
    // under the -70 gate below.
    p = std::max(p, 1e-9);
    const double L = 10.0 * std::log10(p) - 0.691;
    if (L > -70)
    {
        ++relativeGate.count;
        relativeGate.sum += p;
        // The mean is taken over powers, not decibels, of the blocks above -70. The -10.691 joins
        // the relative gate of 10 below that mean with the 0.691 offset.
        relativeGate.threshold = 10.0 * std::log10(relativeGate.sum / relativeGate.count) - 10.691;
    }
    if (L > -100)
        ++histogram[keyOf(L)];
    if (!histogram.empty() && relativeGate.threshold < histogram.rbegin()->first * 0.1)
    {
        double power = 0;
        double counted = 0;
        // Sums from the gate upwards and turns the keys back into power. A gate of -33.07 starts
        // at key -330, because int() cuts towards zero.
        for (auto it = histogram.lower_bound(int(10.0 * relativeGate.threshold)); it != histogram.end(); ++it)
        {
            power += it->second * std::pow(10.0, (it->first / 10.0 + 0.691) / 10.0);
            counted += it->second;
        }
        integrated = counted > 0 ? float(10.0 * std::log10(std::max(power, 1e-9) / counted) - 0.691) : -300.0f;
    }

    p3 = std::max(p3, 1e-9);
    const double L3 = 10.0 * std::log10(p3) - 0.691;
    if (L3 > -70)
    {
        ++rangeGate.count;
        rangeGate.sum += p3;
        // The same scheme on three-second values, with the gate 20 below the mean.
        rangeGate.threshold = 10.0 * std::log10(rangeGate.sum / rangeGate.count) - 20.691;
    }
    if (L3 > -100)
        ++rangeHistogram[keyOf(L3)];
    // The range histogram is already updated here; just the two ends of the range stay put during
    // silence.
    if (holdRangeOnSilence && blockIsSilent)
        return;
    if (!rangeHistogram.empty() && rangeGate.threshold < rangeHistogram.rbegin()->first * 0.1)
    {
        const auto first = rangeHistogram.lower_bound(int(10.0 * rangeGate.threshold));
        if (first == rangeHistogram.end())
            return;
        double total = 0;
        for (auto it = first; it != rangeHistogram.end(); ++it)
            total += it->second;
        // The range runs from the 10th percentile to the 95th, the latter counted down from the
        // top. With 200 entries, the start is where 20 are reached from below and the end where 10
        // are reached from above.
        double running = 0;
        for (auto it = first; it != rangeHistogram.end(); ++it)
            if ((running += it->second) >= 0.1 * total)
            {
                rangeStart = float(it->first * 0.1);
                break;
            }
        running = 0;
        for (auto it = rangeHistogram.rbegin(); it != rangeHistogram.rend() && it->first >= first->first; ++it)
            if ((running += it->second) >= 0.05 * total)
            {
                rangeEnd = float(it->first * 0.1);
                break;
            }
    }
}
} // namespace Tarq
