#include "foundation/platform/BitstreamPitchDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Tarq
{
namespace
{
// Frames whose best match leaves more than this share of bits different carry no pitch.
constexpr float kMinPeriodicity = 0.8f;
// How far into the dip, as a share of its depth, a shorter period may lie and still be preferred.
constexpr float kOctaveTolerance = 0.15f;
} // namespace

BitstreamPitchDetector::BitstreamPitchDetector(float lowestHz, float highestHz, float sampleRate, float hysteresisDb)
    : rate(sampleRate), hysteresis(std::pow(10.0f, hysteresisDb / 20.0f))
{
    minLag = std::max(1, int(std::floor(sampleRate / highestHz)));
    maxLag = std::max(minLag + 2, int(std::ceil(sampleRate / lowestHz)) + 1);
    compareBits = 64;
    while (compareBits < maxLag + 1)
        compareBits <<= 1;
    windowBits = 2 * compareBits;
    bits.assign(std::size_t(windowBits / 64 + 1), 0);
}

bool BitstreamPitchDetector::operator()(float s)
{
    if (s > hysteresis)
        state = true;
    else if (s < -hysteresis)
        state = false;
    auto& word = bits[std::size_t(filled >> 6)];
    const auto mask = std::uint64_t(1) << (filled & 63);
    word = state ? (word | mask) : (word & ~mask);
    if (++filled < windowBits) return false;

    analyse();
    // Overlap by half: the second half becomes the first.
    const std::size_t half = std::size_t(compareBits / 64);
    std::copy(bits.begin() + std::ptrdiff_t(half), bits.begin() + std::ptrdiff_t(2 * half), bits.begin());
    std::fill(bits.begin() + std::ptrdiff_t(half), bits.end(), 0);
    filled = compareBits;
    return true;
}

int BitstreamPitchDetector::mismatches(int lag) const noexcept
{
    int count = 0;
    const int q = lag >> 6, r = lag & 63;
    for (int k = 0; k < compareBits / 64; ++k)
    {
        const std::uint64_t a = bits[std::size_t(k)];
        std::uint64_t b = bits[std::size_t(k + q)] >> r;
        if (r != 0) b |= bits[std::size_t(k + q + 1)] << (64 - r);
        count += std::popcount(a ^ b);
    }
    return count;
}

void BitstreamPitchDetector::analyse()
{
    std::vector<int> counts(std::size_t(maxLag + 2), 0);
    int best = compareBits, highest = 0;
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        counts[std::size_t(lag)] = mismatches(lag);
        if (lag <= maxLag) highest = std::max(highest, counts[std::size_t(lag)]);
        if (lag >= minLag && lag <= maxLag) best = std::min(best, counts[std::size_t(lag)]);
    }
    periodicity = 1.0f - float(best) / float(compareBits);
    // Hardly any sign changes (silence, a lone step), or no clear dip: nothing periodic.
    const int depth = highest - best;
    if (counts[1] < 4 || periodicity < kMinPeriodicity || depth < compareBits / 10)
    {
        period = -1.0f;
        frequency = 0.0f;
        return;
    }
    // Long runs of equal bits match well at short lags; the period is the first dip after the
    // mismatch has risen, so that half and double periods are not taken for it.
    const int high = best + depth / 2;
    const int threshold = best + int(kOctaveTolerance * float(depth));
    int lag = 1;
    while (lag <= maxLag && counts[std::size_t(lag)] < high)
        ++lag;
    while (lag <= maxLag && (lag < minLag || counts[std::size_t(lag)] > threshold))
        ++lag;
    if (lag > maxLag)
    {
        period = -1.0f;
        frequency = 0.0f;
        return;
    }
    while (lag < maxLag && counts[std::size_t(lag + 1)] <= counts[std::size_t(lag)])
        ++lag;
    if (lag <= minLag)
    {
        period = float(lag);
    }
    else
    {
        // The mismatch count grows linearly either side of the true period: meet the two slopes.
        const float a = float(counts[std::size_t(lag - 1)]), b = float(counts[std::size_t(lag)]),
                    c = float(counts[std::size_t(lag + 1)]);
        float offset = 0.0f;
        if (a >= c && a > b)
            offset = (a - c) / (2.0f * (a - b));
        else if (c > a && c > b)
            offset = (a - c) / (2.0f * (c - b));
        period = float(lag) + std::clamp(offset, -0.5f, 0.5f);
    }
    const float raw = rate / period;
    // Follow steady pitches smoothly; jump at once to a new note.
    frequency = frequency > 0.0f && std::fabs(raw / frequency - 1.0f) < 0.03f ? 0.5f * (frequency + raw) : raw;
}
} // namespace Tarq
