/*
 * Designs, runs and evaluates one second-order equaliser section. The design turns a type,
 * frequency, gain and Q into five coefficients, divides them by a0 and copies them across the
 * vector lanes. The sample loop then filters left and right together, carrying the last two inputs
 * and outputs from one block to the next. The response function reads the same coefficients from
 * lane 0, so a drawn curve matches what the loop does. A redesign leaves the filter history as it
 * is, which lets the coefficients change between blocks without a restart.
 */
#include "dsp/effects/EqBand.h"

#include <algorithm>
#include <cmath>

namespace Tarq::fx
{
void computeBandCoefficients(EqBand& band, int type, float frequency, float gainDb, float qIn,
                             float sampleRate) noexcept
{
    // For shelves Q acts as a slope and stops at 1, which keeps the root in beta real. With A = 2
    // and q = 8 the term would be 5 * (1/8 - 1) + 4 = -0.375, the case the max with 0 catches for
    // unknown type codes, since they take the limit of 8 but still reach the shelf formula.
    const bool shelf = type == kEqLowShelf || type == kEqHighShelf;
    double q = std::min(double(qIn), shelf ? 1.0 : 8.0);
    q = std::max(q, type == kEqLowPass ? 0.1 : 0.01);
    // The lower limit keeps sn away from zero, as alphaBW divides by it. The upper one stays below
    // half the sample rate for rates above 36000 Hz.
    const double f = std::clamp(double(frequency), 10.0, 18000.0);
    const double w0 = 2.0 * M_PI * f / double(sampleRate);
    const double sn = std::sin(w0), cs = std::cos(w0);
    // A is the square root of the linear gain G: 12 dB gives A = 1.995 and G = 3.98. The peak
    // multiplies alpha by A above and divides by A below, so its centre gain comes out as A * A =
    // G.
    const double A = std::pow(10.0, double(gainDb) / 40.0);
    const double G = std::pow(10.0, double(gainDb) / 20.0);
    const double alphaQ = sn / (2.0 * q);
    // Here q is a bandwidth in octaves, so a larger value widens the band, while in alphaQ a
    // larger value narrows the resonance.
    const double alphaBW = sn * std::sinh(std::log(2.0) / 2.0 * q * w0 / sn);
    const double beta = sn * std::sqrt(std::max(0.0, (A * A + 1.0) * (1.0 / q - 1.0) + 2.0 * A));

    double b0, b1, b2, a0, a1, a2;
    switch (type)
    {
    case kEqLowPass:
        b0 = b2 = (1.0 - cs) / 2.0, b1 = 1.0 - cs;
        a0 = 1.0 + alphaQ, a1 = -2.0 * cs, a2 = 1.0 - alphaQ;
        break;
    case kEqHighPass:
        b0 = b2 = (1.0 + cs) / 2.0, b1 = -(1.0 + cs);
        a0 = 1.0 + alphaQ, a1 = -2.0 * cs, a2 = 1.0 - alphaQ;
        break;
    case kEqBandPass:
        b0 = G * sn / 2.0, b1 = 0.0, b2 = -G * sn / 2.0;
        a0 = 1.0 + alphaBW / G, a1 = -2.0 * cs, a2 = 1.0 - alphaBW / G;
        break;
    case kEqBandPass2:
        b0 = G * alphaBW, b1 = 0.0, b2 = -G * alphaBW;
        a0 = 1.0 + alphaBW / G, a1 = -2.0 * cs, a2 = 1.0 - alphaBW / G;
        break;
    case kEqNotch:
        b0 = 1.0, b1 = -2.0 * cs, b2 = 1.0;
        a0 = 1.0 + alphaBW, a1 = -2.0 * cs, a2 = 1.0 - alphaBW;
        break;
    case kEqPeak:
        b0 = 1.0 + alphaBW * A, b1 = -2.0 * cs, b2 = 1.0 - alphaBW * A;
        a0 = 1.0 + alphaBW / A, a1 = -2.0 * cs, a2 = 1.0 - alphaBW / A;
        break;
    case kEqLowShelf:
        b0 = A * ((A + 1.0) - (A - 1.0) * cs + beta);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
        b2 = A * ((A + 1.0) - (A - 1.0) * cs - beta);
        a0 = (A + 1.0) + (A - 1.0) * cs + beta;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
        a2 = (A + 1.0) + (A - 1.0) * cs - beta;
        break;
    case kEqAllPass:
        // The numerator is the denominator in reverse order (b0 = a2, b2 = a0), so the magnitude
        // is 1 at every frequency and only the phase turns.
        b0 = 1.0 - alphaQ, b1 = -2.0 * cs, b2 = 1.0 + alphaQ;
        a0 = 1.0 + alphaQ, a1 = -2.0 * cs, a2 = 1.0 - alphaQ;
        break;
    default: // high shelf
        b0 = A * ((A + 1.0) + (A - 1.0) * cs + beta);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
        b2 = A * ((A + 1.0) + (A - 1.0) * cs - beta);
        a0 = (A + 1.0) - (A - 1.0) * cs + beta;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
        a2 = (A + 1.0) - (A - 1.0) * cs - beta;
        break;
    }
    // Dividing by a0 lets the sample loop assume a leading 1. Rounding to float waits until here,
    // because 1 - cs loses most of its digits in single precision at low frequencies.
    band.b0 = splat4(float(b0 / a0));
    band.b1 = splat4(float(b1 / a0));
    band.b2 = splat4(float(b2 / a0));
    band.a1 = splat4(float(a1 / a0));
    band.a2 = splat4(float(a2 / a0));
}

std::complex<float> getBandResponse(const EqBand& band, float f) noexcept
{
    // Evaluates the transfer function on the unit circle with z1 = exp(-jw). For 1000 Hz at 44100
    // Hz the caller passes f = 0.0227.
    const float w = 2.0f * float(M_PI) * f;
    const std::complex<float> z1(std::cos(w), -std::sin(w));
    const std::complex<float> z2(std::cos(2.0f * w), -std::sin(2.0f * w));
    const std::complex<float> num = band.b0[0] + band.b1[0] * z1 + band.b2[0] * z2;
    const std::complex<float> den = 1.0f + band.a1[0] * z1 + band.a2[0] * z2;
    return num / den;
}

void EqBand::process(float* left, float* right, int n) noexcept
{
    Float4 px1 = x1, px2 = x2, py1 = y1, py2 = y2;
    for (int i = 0; i < n; ++i)
    {
        const Float4 x = stereo4(left[i], right[i]);
        const Float4 y = b0 * x + b1 * px1 + b2 * px2 - a1 * py1 - a2 * py2;
        // The older sample must be moved before the newer one is overwritten, for the inputs and
        // the outputs alike.
        px2 = px1, px1 = x, py2 = py1, py1 = y;
        left[i] = y[0];
        right[i] = y[1];
    }
    // The denormal guard of the biquad sections.
    x1 = px1, x2 = px2, y1 = py1 + splat4(1e-24f) - splat4(1e-24f), y2 = py2;
}
} // namespace Tarq::fx
