#pragma once

#include "dsp/primitives/DspMath.h"

namespace Tarq::fx
{
// cos and sin of v * pi/2 for v in 0..1: the mix, pan and width laws of the effects.
inline float quarterCos(float v) noexcept
{
    return quarterWaveCos(v * 1.5707964f);
}

inline float quarterSin(float v) noexcept
{
    return quarterWaveSin(v * 1.5707964f);
}
} // namespace Tarq::fx
