#pragma once

namespace Tarq
{
// Coefficients of a polyphase half-band IIR low-pass (elliptic, order 2N + 1) made of first-order all-pass
// sections split into two branches. transition is the transition band as a fraction of the sample rate.
void designHalfBand(double* coefficients, int numCoefficients, double transition);

double halfBandCoefficient(int index, int order, double k, double q);
} // namespace Tarq
