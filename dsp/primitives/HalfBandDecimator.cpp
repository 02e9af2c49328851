#include "dsp/primitives/HalfBandDecimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>

namespace Tarq
{
namespace
{
// Pairs of taps beside the centre: the filter has 4K - 1 taps, every other one 0.
constexpr int kPairs = 36;

// A Kaiser-windowed half-band (cut at a quarter of the input rate), its gain at 0 Hz made exactly 1 so that it
// keeps the half-band symmetry: c[j] is the tap 2j + 1 either side of the centre, whose tap is 1/2.
struct HalfBand
{
    std::array<float, kPairs> c{};
    HalfBand()
    {
        constexpr double beta = 11.0;
        const auto bessel0 = [](double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 64; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        std::array<double, kPairs> taps{};
        double sum = 0.0;
        for (int j = 0; j < kPairs; ++j)
        {
            const int k = 2 * j + 1;
            const double r = double(k) / double(2 * kPairs);
            const double window = bessel0(beta * std::sqrt(1.0 - r * r)) / bessel0(beta);
            taps[size_t(j)] = ((j & 1) != 0 ? -1.0 : 1.0) / (juce::MathConstants<double>::pi * k) * window;
            sum += taps[size_t(j)];
        }
        for (int j = 0; j < kPairs; ++j)
            c[size_t(j)] = float(taps[size_t(j)] * 0.25 / sum);
    }
};

// out[n] = x[2n] / 2 + sum c[j] (x[2n - 2j - 1] + x[2n + 2j + 1]): the odd input frames, with kPairs of silence
// either side, are gathered a piece at a time so that the sums run over contiguous frames.
bool halveChannel(const float* in, int inFrames, float* out, int outFrames, const std::function<bool()>& shouldStop)
{
    static const HalfBand filter;
    constexpr int kPiece = 1024;
    std::array<float, kPiece + 2 * kPairs> odd{};
    std::array<float, kPiece> sum{};
    for (int first = 0; first < outFrames; first += kPiece)
    {
        if (shouldStop && (first & ((kPiece << 8) - 1)) == 0 && shouldStop()) return false;
        const int count = std::min(kPiece, outFrames - first);
        for (int i = 0; i < count + 2 * kPairs; ++i)
        {
            const int m = first - kPairs + i, at = 2 * m + 1;
            odd[size_t(i)] = m >= 0 && at < inFrames ? in[at] : 0.0f;
        }
        for (int n = 0; n < count; ++n)
            sum[size_t(n)] = 0.5f * in[2 * (first + n)];
        for (int j = 0; j < kPairs; ++j)
        {
            const float c = filter.c[size_t(j)];
            const float* before = odd.data() + kPairs - 1 - j;
            const float* after = odd.data() + kPairs + j;
            for (int n = 0; n < count; ++n)
                sum[size_t(n)] += c * (before[n] + after[n]);
        }
        std::copy_n(sum.data(), count, out + first);
    }
    return true;
}
} // namespace

bool halveRate(juce::AudioBuffer<float>& result, const juce::AudioBuffer<float>& source, int octaves,
               const std::function<bool()>& shouldStop)
{
    result.setSize(0, 0);
    if (octaves <= 0)
    {
        result.makeCopyOf(source);
        return true;
    }
    const int channels = source.getNumChannels();
    juce::AudioBuffer<float> half(channels, source.getNumSamples() / 2);
    for (int c = 0; c < channels; ++c)
        if (!halveChannel(source.getReadPointer(c), source.getNumSamples(), half.getWritePointer(c),
                          half.getNumSamples(), shouldStop))
            return false;
    if (octaves == 1)
    {
        result = std::move(half);
        return true;
    }
    return halveRate(result, half, octaves - 1, shouldStop);
}
} // namespace Tarq
