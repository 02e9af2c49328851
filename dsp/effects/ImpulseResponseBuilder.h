#pragma once

#include "dsp/effects/ImpulseData.h"

#include <vector>

struct IMPULSE_PRESET;

namespace Tarq
{
// Turns a chain's raw impulse into the response the convolution reverb plays: resampled to the chain rate and
// the pitch by 4-point Hermite interpolation, scaled to floats and shaped by the three-segment envelope.
namespace ImpulseResponseBuilder
{
// Longest response built, in seconds at the chain rate: a low pitch on a long impulse is cut here.
constexpr float kMaxSeconds = 60.0f;

// Pitch byte to speed: +100 doubles, -100 halves.
float pitchFactor(int pitch) noexcept;
// Envelope gain at t (0..1) of a segment from level a to b with the given curve (0 linear).
float segmentGain(float a, float b, float curve, float t) noexcept;

// False (both arrays empty) when nothing is loaded or the rate is not usable.
bool build(const ImpulseData& impulse, const IMPULSE_PRESET& record, float chainRate, std::vector<float>& left,
           std::vector<float>& right);
} // namespace ImpulseResponseBuilder
} // namespace Tarq
