#include "content/samples/LoopPointDetector.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace Tarq
{
namespace
{
constexpr int kFrame = 1024;
constexpr int kHalf = kFrame / 2;
// Noise-like audio (rain, a crowd) crosses zero every few samples: minutes of it give millions of cycles and
// candidate pairs, and each pair costs two windows per channel. The search takes at most this many cycles, every
// k-th through the audio, and scores at most this many pairs, those of every k-th cycle in loudness order. Held
// tones (a minute of one below 1 kHz, 20 seconds of a high one) lie below both and are searched whole.
constexpr std::size_t kMaxCycles = std::size_t(1) << 20;
constexpr std::size_t kMaxPairs = std::size_t(1) << 18;

struct Cycle
{
    float level;
    int end;
};

float peakOf(const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max(peak, b.getMagnitude(c, 0, b.getNumSamples()));
    return peak;
}
} // namespace

std::pair<i32, i32> findLoopPoints(const juce::AudioBuffer<float>& view, float attack)
{
    const int n = view.getNumSamples();
    const int channels = view.getNumChannels();
    const int minLoop = std::min(n / 5, 44100);
    if (view.hasBeenCleared() || channels == 0 || n <= 0) return {-1, -1};
    const float peak = peakOf(view);
    if (peak < 0.001f) return {-1, -1};

    // The audio scaled to its peak, sample by sample as it is read: a copy would double what a long source takes.
    const float gain = 1.0f / peak;
    const float* x0 = view.getReadPointer(0);
    std::vector<Cycle> cycles;
    auto addCycle = [&](int start, int end)
    {
        double level = 0.0;
        if (end > start)
            for (int c = 0; c < channels; ++c)
            {
                const float* p = view.getReadPointer(c);
                double sum = 0.0;
                for (int i = start; i < end; ++i)
                {
                    const float v = p[i] * gain;
                    sum += double(v) * double(v);
                }
                level += std::sqrt(sum / double(end - start));
            }
        cycles.push_back({float(level / channels), end});
    };
    const auto upward = [&](int i) { return x0[i] * gain <= 0.0f && x0[i + 1] * gain > 0.0f; };
    std::size_t crossings = 0;
    for (int i = 0; i + 1 < n; ++i)
        if (upward(i)) ++crossings;
    const std::size_t cycleStride = crossings / kMaxCycles + 1;
    std::size_t cycle = 0;
    int start = 0;
    for (int i = 0; i + 1 < n; ++i)
        if (upward(i))
        {
            if (cycle++ % cycleStride == 0) addCycle(start, i);
            start = i;
        }
    if (cycle % cycleStride == 0) addCycle(start, std::max(n - 1, start));

    std::stable_sort(cycles.begin(), cycles.end(), [](const Cycle& a, const Cycle& b) { return a.level < b.level; });
    const float median = cycles[cycles.size() / 2].level;
    cycles.erase(std::remove_if(cycles.begin(), cycles.end(), [&](const Cycle& c) { return c.level < 0.5f * median; }),
                 cycles.end());

    // A cycle and the next three in loudness order, as a loop's start and end where they fit.
    const auto forEachPair = [&](std::size_t a, auto&& take) {
        for (std::size_t b = a; b < std::min(cycles.size(), a + 4); ++b)
        {
            const int lo = std::min(cycles[a].end, cycles[b].end), hi = std::max(cycles[a].end, cycles[b].end);
            if (lo >= kHalf && hi - lo >= minLoop && hi <= n - kHalf && float(lo) >= float(n) * attack)
                take(lo, hi);
        }
    };
    std::size_t candidates = 0;
    for (std::size_t a = 0; a < cycles.size(); ++a)
        forEachPair(a, [&](int, int) { ++candidates; });
    const std::size_t pairStride = (candidates + kMaxPairs - 1) / kMaxPairs;
    std::set<std::pair<int, int>> pairs;
    for (std::size_t a = 0; a < cycles.size() && pairs.size() < kMaxPairs; a += std::max<std::size_t>(1, pairStride))
        forEachPair(a, [&](int lo, int hi) { pairs.insert({lo, hi}); });
    if (pairs.empty()) return {0, n};

    float window[kFrame];
    juce::dsp::WindowingFunction<float>::fillWindowingTables(window, kFrame, juce::dsp::WindowingFunction<float>::hann,
                                                             true);
    std::map<float, std::pair<int, int>> table1, table2;
    std::vector<float> frameA(kFrame), frameB(kFrame);
    for (const auto& [lo, hi] : pairs)
    {
        float d = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            const float* p = view.getReadPointer(c);
            for (int k = 0; k < kFrame; ++k)
            {
                frameA[std::size_t(k)] = p[lo - kHalf + k] * gain * window[k];
                frameB[std::size_t(k)] = p[hi - kHalf + k] * gain * window[k];
            }
            for (int k = 0; k < kHalf; ++k)
            {
                const float before = frameB[std::size_t(kHalf - k)] - frameA[std::size_t(kHalf - k)];
                const float after = frameB[std::size_t(kHalf + k)] - frameA[std::size_t(kHalf + k)];
                d += before * before + after * after;
            }
        }
        const float score1 = d * (1.0f + float(hi) * 2.2675738e-06f);
        const float score2 = d * (1.0f + std::pow(float(hi) * 2.2675737e-05f, 7.0f));
        table1[score1] = {lo, hi};
        table2[score2] = {lo, hi};
    }

    const int limit = table1.begin()->second.second;
    std::erase_if(table1, [&](const auto& e) { return e.second.second > limit; });
    std::erase_if(table2, [&](const auto& e) { return e.second.second > limit; });
    if (table2.empty()) return table1.begin()->second;

    std::size_t r = table1.size();
    std::size_t position = 0;
    for (const auto& e : table1)
    {
        if (e.second == table2.begin()->second)
        {
            r = position;
            break;
        }
        ++position;
    }
    return std::next(table1.begin(), std::ptrdiff_t(r / 2))->second;
}
} // namespace Tarq
