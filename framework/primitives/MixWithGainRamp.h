#pragma once

namespace Tarq
{
// Adds source into destination with a gain moving exponentially from startGain toward targetGain
// (g += (target - g) * coefficient per sample); returns the gain reached. When start and target are
// within 2^-14 the target is used as a constant: plain addition near 1, nothing below 2^-14.
float mixWithGainRamp(float* destination, const float* source, int n, float startGain, float coefficient,
                      float targetGain) noexcept;

// Both channels of a pair, each exactly as mixWithGainRamp mixes it, gains[c] moving towards targets[c]. While
// both ramp, the two recursions share one loop and overlap instead of running one after the other; so do the
// two products once both have settled. The two sources may be one buffer.
void mixPairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                          const float* coefficients, const float* targets) noexcept;

// As mixPairWithGainRamps into a pair of zeros, for a destination that holds nothing yet: every sample written.
void writePairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                            const float* coefficients, const float* targets) noexcept;

// Adds into destination what writePairWithGainRamps would have written into a pair of its own, sample for sample
// the same sums, without that pair.
void addWrittenPairWithGainRamps(float* const* destination, const float* const* source, int n, float* gains,
                                 const float* coefficients, const float* targets) noexcept;
} // namespace Tarq
