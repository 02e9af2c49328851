/*
 * Finds the decibels that two panned sides lose, on average, when both play at their middle pan
 * instead.
 */
#include "content/samples/InstrumentRegion.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tarq
{
namespace
{
// A pan's (-100..100) gains on the left and the right, at equal power.
std::pair<double, double> sideGains(double pan)
{
    // Pan -100 gives angle 0 (left 1, right 0); pan 0 gives about 0.707 each.
    const double theta = (0.5 + juce::jlimit(-100.0, 100.0, pan) / 200.0) * juce::MathConstants<double>::halfPi;
    return {std::cos(theta), std::sin(theta)};
}
} // namespace

float stereoZoneGainDb(double leftPan, double rightPan)
{
    const double lowPan = std::min(leftPan, rightPan), highPan = std::max(leftPan, rightPan);
    const auto [middleLeft, middleRight] = sideGains(0.5 * (lowPan + highPan));
    constexpr double kAudible = 1.0e-3;
    // A middle pan at either extreme leaves one gain near zero, which the divisions below cannot
    // take.
    if (middleLeft < kAudible || middleRight < kAudible) return 0.0f;
    const double leftDb = 20.0 * std::log10(sideGains(lowPan).first / middleLeft);
    const double rightDb = 20.0 * std::log10(sideGains(highPan).second / middleRight);
    // Pans -100 and 100 give about 3 dB; equal pans give 0.
    return float(std::max(0.0, 0.5 * (leftDb + rightDb)));
}
} // namespace Tarq
