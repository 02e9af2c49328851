/*
 * Estimates a quantile from a stream by tracking five markers, each with a height (a value) and a
 * position (a rank). The first five observations are stored and sorted to seed the markers; after
 * that, add shifts them towards their desired ranks and no further values are stored. result reads
 * the marker nearest the quantile, or the stored values while there are fewer than five.
 */
#include "tools/QuantileEstimator.h"

#include <algorithm>
#include <cmath>

QuantileEstimator::QuantileEstimator(double quantile) : p(quantile)
{
    // How far each desired rank moves per observation: for p = 0.5 that is 0, 0.25, 0.5, 0.75 and
    // 1.
    increments = {0.0, p / 2.0, p, (1.0 + p) / 2.0, 1.0};
}

void QuantileEstimator::add(double x)
{
    ++observations;
    if (observations <= 5)
    {
        first.push_back(x);
        if (observations == 5)
        {
            std::sort(first.begin(), first.end());
            for (int i = 0; i < 5; ++i)
            {
                heights[std::size_t(i)] = first[std::size_t(i)];
                positions[std::size_t(i)] = double(i + 1);
            }
            desired = {1.0, 1.0 + 2.0 * p, 1.0 + 4.0 * p, 3.0 + 2.0 * p, 5.0};
        }
        return;
    }
    // k is the cell that x falls into, 0 to 3; values outside the range stretch an end marker
    // first. Markers above k gain one rank.
    int k = 0;
    if (x < heights[0])
    {
        heights[0] = x;
        k = 0;
    }
    else if (x >= heights[4])
    {
        heights[4] = std::max(heights[4], x);
        k = 3;
    }
    else
        while (k < 3 && x >= heights[std::size_t(k + 1)])
            ++k;
    for (int i = k + 1; i < 5; ++i)
        positions[std::size_t(i)] += 1.0;
    for (int i = 0; i < 5; ++i)
        desired[std::size_t(i)] += increments[std::size_t(i)];
    for (std::size_t i = 1; i <= 3; ++i)
    {
        const double d = desired[i] - positions[i];
        // Moves only where a free rank lies towards the target, so positions stay distinct and the
        // divisions below never meet zero.
        if ((d >= 1.0 && positions[i + 1] - positions[i] > 1.0) || (d <= -1.0 && positions[i - 1] - positions[i] < -1.0))
        {
            const double s = d >= 0 ? 1.0 : -1.0;
            const double n0 = positions[i - 1], n1 = positions[i], n2 = positions[i + 1];
            const double q0 = heights[i - 1], q1 = heights[i], q2 = heights[i + 1];
            const double parabolic =
                q1 + s / (n2 - n0) * ((n1 - n0 + s) * (q2 - q1) / (n2 - n1) + (n2 - n1 - s) * (q1 - q0) / (n1 - n0));
            // The curve may overshoot a neighbour; the straight line towards marker j then keeps
            // the heights in order.
            if (q0 < parabolic && parabolic < q2)
                heights[i] = parabolic;
            else
            {
                const std::size_t j = s > 0 ? i + 1 : i - 1;
                heights[i] = q1 + s * (heights[j] - q1) / (positions[j] - n1);
            }
            positions[i] += s;
        }
    }
}

double QuantileEstimator::result() const
{
    if (observations >= 5)
    {
        std::size_t best = 0;
        const double probabilities[5] = {0.0, p / 2.0, p, (1.0 + p) / 2.0, 1.0};
        for (std::size_t i = 1; i < 5; ++i)
            if (std::abs(probabilities[i] - p) < std::abs(probabilities[best] - p))
                best = i;
        return heights[best];
    }
    if (observations == 0)
        return 0.0;
    auto sorted = first;
    std::sort(sorted.begin(), sorted.end());
    const int n = int(sorted.size());
    int j = n >= 2 ? 1 : 0;
    // With four values and p = 0.5, index 2 wins because 2/4 equals p.
    for (int i = 2; i < n; ++i)
        if (std::abs(double(i) * (1.0 / n) - p) < std::abs(double(j) * (1.0 / n) - p))
            j = i;
    return sorted[std::size_t(j)];
}
