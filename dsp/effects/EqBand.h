#pragma once

#include "dsp/primitives/Float4.h"

#include <complex>

namespace Tarq::fx
{
// One equaliser band: normalised biquad coefficients in four equal lanes and direct-form-I state,
// left and right in lanes 0 and 1.
struct alignas(16) EqBand
{
    Float4 b0, b1, b2, a1, a2;
    Float4 x1, x2, y1, y2;

    void clearState() noexcept { x1 = x2 = y1 = y2 = Float4{}; }
    void process(float* left, float* right, int n) noexcept;
};

// Band types; 8 (all-pass) is not offered by the editor, any other code designs a high shelf.
enum EqBandType
{
    kEqLowPass,
    kEqHighPass,
    kEqBandPass,
    kEqBandPass2,
    kEqNotch,
    kEqPeak,
    kEqLowShelf,
    kEqHighShelf,
    kEqAllPass
};

// Designs the band (cookbook formulas, double precision); leaves its state alone.
void computeBandCoefficients(EqBand& band, int type, float frequency, float gainDb, float q, float sampleRate) noexcept;
// Complex response of the band's coefficients at f cycles per sample.
std::complex<float> getBandResponse(const EqBand& band, float f) noexcept;
} // namespace Tarq::fx
