#pragma once

#include <array>
#include <vector>

// Streaming estimate of one quantile with the P-square algorithm (five markers), in constant memory.
class QuantileEstimator
{
public:
    explicit QuantileEstimator(double quantile);

    void add(double x);
    // Meaningful from two observations on; with fewer the single value (or 0) is returned.
    double result() const;
    int count() const noexcept { return observations; }

private:
    double p;
    int observations = 0;
    std::vector<double> first; // the first five observations
    std::array<double, 5> heights{};
    std::array<double, 5> positions{};
    std::array<double, 5> desired{};
    std::array<double, 5> increments{};
};
