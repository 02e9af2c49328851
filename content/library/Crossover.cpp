/*
 * Splits audio into a low and a high band, and estimates quantiles of a stream without storing its
 * values. The crossover keeps four filter states per channel between calls, so consecutive blocks
 * join without a break. The estimator first collects one value per marker, then only moves its
 * markers as further values arrive.
 */
#include "content/library/Crossover.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tagger
{
Crossover::Crossover(int channels) : states(size_t(std::max(0, channels))) {}

void Crossover::process(const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& low,
                        juce::AudioBuffer<float>& high)
{
    low.setNotClear();
    high.setNotClear();
    const int n = input.getNumSamples();
    if (states.empty() || n <= 0)
        return;
    // Worked out on each call, so a new cutoff or sample rate applies from the next block. At 500
    // Hz and 44100 Hz, g is about 0.0356.
    const float g = float(std::tan(juce::MathConstants<double>::pi * double(cutoff) / sampleRate));
    constexpr float r2 = 1.4142135f;
    const float h = 1.0f / (1.0f + r2 * g + g * g);
    const int channels = std::min({int(states.size()), input.getNumChannels(), low.getNumChannels(),
                                   high.getNumChannels()});
    const int length = std::min({n, low.getNumSamples(), high.getNumSamples()});
    for (int c = 0; c < channels; ++c)
    {
        auto& s = states[size_t(c)];
        const float* x = input.getReadPointer(c);
        float* lo = low.getWritePointer(c);
        float* hi = high.getWritePointer(c);
        for (int j = 0; j < length; ++j)
        {
            // Read before either output is written, which is what lets an output share the input's
            // buffer.
            const float in = x[j];
            // Multiplying by h solves the filter's feedback loop directly, without a one-sample
            // delay.
            const float yH = (in - (r2 + g) * s.s1 - s.s2) * h;
            const float yB = s.s1 + g * yH;
            s.s1 = g * yH + yB;
            const float yL = s.s2 + g * yB;
            s.s2 = g * yB + yL;
            // The second stage filters the first one's low-pass output with states of its own.
            const float yH2 = (yL - (r2 + g) * s.s3 - s.s4) * h;
            const float yB2 = s.s3 + g * yH2;
            s.s3 = g * yH2 + yB2;
            const float yL2 = s.s4 + g * yB2;
            s.s4 = g * yB2 + yL2;
            lo[j] = yL2;
            hi[j] = yH - r2 * yB + yL - yL2;
        }
    }
}
} // namespace tagger

// For p = 0.5 the sorted increments are 0, 0.25, 0.5, 0.75 and 1, and the desired positions 1 to
// 5. Sorting puts p at index 2, where result() looks for it.
P2QuantileEstimator::P2QuantileEstimator(double p)
{
    startWithEndMarkers();
    double* added = addMarkers(3);
    added[0] = p;
    added[1] = p / 2;
    added[2] = (1 + p) / 2;
    for (int i = 1; i < markers; ++i)
        for (int j = i; j > 0 && dn[size_t(j - 1)] > dn[size_t(j)]; --j)
            std::swap(dn[size_t(j - 1)], dn[size_t(j)]);
    for (int i = 0; i < markers; ++i)
        np[size_t(i)] = (markers - 1) * dn[size_t(i)] + 1;
}

void P2QuantileEstimator::startWithEndMarkers()
{
    markers = 2;
    q.assign(2, 0.0);
    dn = {0.0, 1.0};
    np = {1.0, 2.0};
    n.assign(2, 0);
    count = 0;
}

void P2QuantileEstimator::reset()
{
    startWithEndMarkers();
}

// The pointer is good only until the next call, because growing the array may move it.
double* P2QuantileEstimator::addMarkers(int k)
{
    const int first = markers;
    markers += std::max(0, k);
    q.resize(size_t(markers), 0.0);
    dn.resize(size_t(markers), 0.0);
    np.resize(size_t(markers), 0.0);
    n.resize(size_t(markers), 0);
    return dn.data() + first;
}

void P2QuantileEstimator::add(double x)
{
    const int m = markers;
    // Until each marker has a value, samples are just stored; the last of them triggers the sort
    // and sets the positions to 1..m.
    if (count < m)
    {
        q[size_t(count++)] = x;
        if (count == m)
        {
            std::sort(q.begin(), q.end());
            for (int i = 0; i < m; ++i)
                n[size_t(i)] = i + 1;
        }
        return;
    }
    ++count;
    int k;
    if (x < q[0])
    {
        q[0] = x;
        k = 1;
    }
    else if (x >= q[size_t(m - 1)])
    {
        q[size_t(m - 1)] = x;
        k = m - 1;
    }
    else
    {
        k = 1;
        while (k < m - 1 && !(q[size_t(k)] > x))
            ++k;
    }
    // Markers above the new value move up one place. With five markers, a value between q[1] and
    // q[2] gives k = 2, so markers 2 to 4 move.
    for (int i = k; i < m; ++i)
        ++n[size_t(i)];
    for (int i = 0; i < m; ++i)
        np[size_t(i)] += dn[size_t(i)];
    // The end markers are left out, as they hold the minimum and maximum.
    for (int i = 1; i + 1 < m; ++i)
    {
        const double d = np[size_t(i)] - n[size_t(i)];
        const int up = n[size_t(i + 1)] - n[size_t(i)];
        const int down = n[size_t(i - 1)] - n[size_t(i)];
        // A marker moves only when it is a full place off and the gap on that side is at least 2,
        // so no two markers share a position.
        if (!((d >= 1 && up >= 2) || (d <= -1 && down <= -2)))
            continue;
        const int s = d >= 0 ? 1 : -1;
        const double qi = q[size_t(i)], qp = q[size_t(i + 1)], qm = q[size_t(i - 1)];
        const double ni = n[size_t(i)], np1 = n[size_t(i + 1)], nm1 = n[size_t(i - 1)];
        // A parabola through the three neighbouring markers. It is used only if it falls strictly
        // between the neighbours; otherwise a straight line is used, which keeps the heights in
        // order.
        const double candidate =
            qi + s / (np1 - nm1) * ((ni - nm1 + s) * (qp - qi) / (np1 - ni) + (np1 - ni - s) * (qi - qm) / (ni - nm1));
        if (qm < candidate && candidate < qp)
            q[size_t(i)] = candidate;
        else
            q[size_t(i)] = qi + s * (q[size_t(i + s)] - qi) / (n[size_t(i + s)] - ni);
        n[size_t(i)] += s;
    }
}

double P2QuantileEstimator::result()
{
    if (markers != 5)
        throw std::runtime_error("Multiple quantiles in use");
    return result(dn[2]);
}

double P2QuantileEstimator::result(double p)
{
    const int m = markers;
    if (count >= m)
    {
        // Picks the inner marker nearest to p; on a tie the lower one stays.
        int c = 1;
        for (int i = 2; i <= m - 2; ++i)
            if (std::abs(dn[size_t(i)] - p) < std::abs(dn[size_t(c)] - p))
                c = i;
        return q[size_t(c)];
    }
    if (count <= 0)
        return 0.0;
    // Sorts only the values stored so far, and add() can still append after them.
    std::sort(q.begin(), q.begin() + count);
    if (count < 3)
        return q[size_t(count - 1)];
    // With four values and p = 0.5, i = 2 matches exactly, so the third smallest is returned.
    int c = 1;
    for (int i = 2; i <= count - 1; ++i)
        if (std::abs(double(i) / count - p) < std::abs(double(c) / count - p))
            c = i;
    return q[size_t(c)];
}
