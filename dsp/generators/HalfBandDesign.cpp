/*
 * Turns a transition width into elliptic all-pass coefficients: designHalfBand derives the modulus
 * k and nome q once, then halfBandCoefficient evaluates two fast-converging theta series for each
 * section.
 */
#include "dsp/generators/HalfBandDesign.h"

#include <cmath>

namespace Tarq
{
namespace
{
constexpr double kPi = 3.141592653589793;

// Squares x once per bit of n and multiplies in the set ones, so n = 6 gives x^2 * x^4; n = 0
// gives 1, which the first sine term needs.
double integerPower(double x, long long n)
{
    double result = 1.0;
    while (n > 0)
    {
        if (n & 1) result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}
} // namespace

void designHalfBand(double* coefficients, int numCoefficients, double transition)
{
    if (numCoefficients <= 0) return;
    // A transition strictly between 0 and 0.5 keeps k between 0 and 1; 0.1 gives about 0.528.
    const double t = std::tan(-transition * kPi / 2.0 + kPi / 4.0);
    const double k = t * t;
    const double r = std::pow(1.0 - k * k, 0.25);
    const double e = (0.5 - 0.5 * r) / (r + 1.0);
    const double e4 = e * e * e * e;
    const double q = e * (((150.0 * e4 + 15.0) * e4 + 2.0) * e4 + 1.0);
    const int order = 2 * numCoefficients + 1;
    for (int i = 0; i < numCoefficients; ++i)
        coefficients[i] = halfBandCoefficient(i, order, k, q);
}

double halfBandCoefficient(int index, int order, double k, double q)
{
    const long long c = index + 1;
    double num = 0.0;
    for (long long j = 0;; ++j)
    {
        const double sign = (j & 1) ? -1.0 : 1.0;
        const double term = sign * integerPower(q, j * (j + 1)) * std::sin(double((2 * j + 1) * c) * kPi / order);
        num += term;
        if (std::fabs(term) <= 1e-100) break;
    }
    num *= std::pow(q, 0.25);
    double den = 0.0;
    for (long long j = 1;; ++j)
    {
        const double sign = (j & 1) ? -1.0 : 1.0;
        const double term = sign * integerPower(q, j * j) * std::cos(double(2 * j * c) * kPi / order);
        den += term;
        if (std::fabs(term) <= 1e-100) break;
    }
    // The factor 2 common to both series cancels in num / den, leaving 0.5 for the cosine term at
    // j = 0.
    den += 0.5;
    const double w = num / den;
    const double w2 = w * w;
    const double x = std::sqrt((1.0 - w2 / k) * (1.0 - w2 * k)) / (w2 + 1.0);
    return (1.0 - x) / (1.0 + x);
}
} // namespace Tarq
