/*
 * Maps a control to coefficients for a one-pole low-pass with unity gain at DC.
 */
#include "dsp/analog/VFX_PanLaw.h"

#include "dsp/primitives/DspMath.h"

void vfxOnePoleFromControl(float v, float sampleRate, float& a, float& b) noexcept
{
    const float f = 16.351599f * Tarq::powFloat(2.0f, 10.0f * v);
    const float w = 6.2831855f * f, K = 3.0f * sampleRate;
    a = (K - w) / (K + w);
    b = w / (K + w);
}
