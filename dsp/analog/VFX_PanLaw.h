#pragma once

#include <cmath>

// The analog models' pan of a wet pair A (left bus) and B (right bus): the far side's bus leaks into the near
// side as the pan moves off centre. `unity` is 1 (or the float just above it, for the phaser).
inline void vfxPanWet(float pan, float leftPan, float rightPan, float unity, float A, float B, float& L,
                      float& R) noexcept
{
    if (pan >= 0.5f)
    {
        L = A * leftPan;
        R = B * rightPan + (rightPan - unity) * A;
    }
    else
    {
        L = A * leftPan + (leftPan - unity) * B;
        R = B * rightPan;
    }
}

// The one-pole low-pass of a 0..1 control on the 16.35 Hz * 2^(10 v) law, bilinear with K = 3 * rate:
// y = a * y + 2 b * x.
void vfxOnePoleFromControl(float v, float sampleRate, float& a, float& b) noexcept;

// Constant-power pan gains (1 each at the centre) and the width law's cross and direct shares.
template <typename G> void vfxPanTargets(float v, G& leftPan, G& rightPan) noexcept
{
    leftPan.target = std::cos(1.5707964f * v) * 1.4142135f;
    rightPan.target = std::sin(1.5707964f * v) * 1.4142135f;
}

template <typename G> void vfxWidthTargets(float v, G& cross, G& direct) noexcept
{
    cross.target = 0.5f - 0.5f * v;
    direct.target = 1.0f - cross.target;
}
