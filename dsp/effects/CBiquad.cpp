/*
 * Turns a filter type, frequency, q and gain into normalised coefficients for CBiquad::process.
 * Each setter stores its inputs and runs compute again, so the coefficients follow the stored
 * settings. The sample history is left alone by the setters; clear zeroes it.
 */
#include "dsp/effects/CBiquad.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace libFX
{
void CBiquad::set(int t, float f, float qIn, float gainDb, bool bandwidth, float rate) noexcept
{
    type = t;
    frequency = f;
    q = qIn;
    gain = gainDb;
    bandwidthMode = bandwidth;
    sampleRate = rate;
    compute();
}

void CBiquad::setGain(float gainDb) noexcept
{
    gain = gainDb;
    compute();
}

void CBiquad::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    compute();
}

void CBiquad::clear() noexcept
{
    for (auto& ch : state)
        std::fill(std::begin(ch), std::end(ch), 0.0f);
}

void CBiquad::compute() noexcept
{
    const double f = std::clamp(double(frequency), 5.0, 22000.0);
    const double w = 2.0 * M_PI * f / double(sampleRate);
    const double sn = std::sin(w), cs = std::cos(w);
    // In bandwidth mode q is a width in octaves, otherwise it is the usual Q and must not be zero.
    const double alpha = bandwidthMode ? sn * std::sinh(std::log(2.0) / 2.0 * double(q) * w / sn) : sn / (2.0 * q);
    // Half the decibels, because the peaking and shelf responses reach A squared: 6 dB gives A
    // near 1.41 and a gain near 2.
    const double A = std::pow(10.0, double(gain) / 40.0);
    // Treats q as a plain Q whatever the bandwidth flag says.
    const double shelf = std::sqrt(A) * sn / double(q);
    double n0, n1, n2, d0, d1, d2;
    switch (type)
    {
    case kLowPass:
        n0 = n2 = (1 - cs) / 2, n1 = 1 - cs, d0 = 1 + alpha, d1 = -2 * cs, d2 = 1 - alpha;
        break;
    case kHighPass:
        n0 = n2 = (1 + cs) / 2, n1 = -(1 + cs), d0 = 1 + alpha, d1 = -2 * cs, d2 = 1 - alpha;
        break;
    case kBandPass:
        // With a plain Q this peaks at a gain of q, while the next case peaks at 1.
        n0 = sn / 2, n1 = 0, n2 = -sn / 2, d0 = 1 + alpha, d1 = -2 * cs, d2 = 1 - alpha;
        break;
    case kBandPassPeak:
        n0 = alpha, n1 = 0, n2 = -alpha, d0 = 1 + alpha, d1 = -2 * cs, d2 = 1 - alpha;
        break;
    case kNotch:
        n0 = 1, n1 = -2 * cs, n2 = 1, d0 = 1 + alpha, d1 = -2 * cs, d2 = 1 - alpha;
        break;
    case kAllPass:
        n0 = 1 - alpha, n1 = -2 * cs, n2 = 1 + alpha, d0 = 1 + alpha, d1 = -2 * cs, d2 = 1 - alpha;
        break;
    case kPeaking:
        n0 = 1 + alpha * A, n1 = -2 * cs, n2 = 1 - alpha * A, d0 = 1 + alpha / A, d1 = -2 * cs, d2 = 1 - alpha / A;
        break;
    case kLowShelf:
        n0 = A * ((A + 1) - (A - 1) * cs + shelf);
        n1 = 2 * A * ((A - 1) - (A + 1) * cs);
        n2 = A * ((A + 1) - (A - 1) * cs - shelf);
        d0 = (A + 1) + (A - 1) * cs + shelf;
        d1 = -2 * ((A - 1) + (A + 1) * cs);
        d2 = (A + 1) + (A - 1) * cs - shelf;
        break;
    // Any type without a case of its own ends here as a high shelf.
    default:
        n0 = A * ((A + 1) + (A - 1) * cs + shelf);
        n1 = -2 * A * ((A - 1) + (A + 1) * cs);
        n2 = A * ((A + 1) + (A - 1) * cs - shelf);
        d0 = (A + 1) - (A - 1) * cs + shelf;
        d1 = 2 * ((A - 1) - (A + 1) * cs);
        d2 = (A + 1) - (A - 1) * cs - shelf;
        break;
    }
    // Dividing by d0 makes the leading feedback term 1, which is why process has no factor for it.
    b0 = float(n0 / d0), b1 = float(n1 / d0), b2 = float(n2 / d0), a1 = float(d1 / d0), a2 = float(d2 / d0);
}
} // namespace libFX
