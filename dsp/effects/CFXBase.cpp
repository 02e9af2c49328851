/*
 * Supplies two block helpers for stereo effects: the silence count that isActive() compares with
 * silenceTimeout, and the bypass copy. Both expect two channel pointers, and a channel processed
 * in place is not copied.
 */
#include "dsp/effects/CFXBase.h"

#include <algorithm>
#include <cmath>

namespace libFX
{
void CFXBase::trackSilence(float** outputs, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        if (std::fabs(outputs[0][i]) <= 1e-10f && std::fabs(outputs[1][i]) <= 1e-10f)
            ++silentSamples;
        else
        {
            silentSamples = 0;
            return;
        }
    }
}

bool CFXBase::passIfBypassed(float** inputs, float** outputs, int numSamples) noexcept
{
    if (!isBypassed()) return false;
    for (int ch = 0; ch < 2; ++ch)
        if (inputs[ch] != outputs[ch]) std::copy_n(inputs[ch], numSamples, outputs[ch]);
    return true;
}
} // namespace libFX
