/*
 * Turns gain and pan into one target gain per channel at the start of a block, then glides both
 * channel gains toward them on every sample to avoid clicks.
 */
#include "dsp/effects/Tool.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/Limit.h"

namespace Tarq::fx
{
Tool::Tool()
{
    smoothers = {&left, &right};
    allocated = true;
}

void Tool::setParameter(int index, float value) noexcept
{
    if (index >= 0 && index < kNumParams && params[index] == value) return;
    // The limit keeps the pan position within 0 to 1 and the gain base from going negative.
    if (index == kGain || index == kPan) storeShared(params[index], limit(value, -1.0f, 1.0f));
    parametersChanged = true;
}

float Tool::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Tool::process(float** channels, int n) noexcept
{
    // theta = (pan + 1) pi/4 is a quarter wave at (pan + 1) / 2.
    const float position = (params[kPan] + 1.0f) * 0.5f;
    // Square law: -1 is silence, 0 is unity and 1 is a gain of 4.
    const float g = (1.0f + params[kGain]) * (1.0f + params[kGain]);
    // The factor of root two makes the centre unity, since both quarter waves are 0.707 there.
    left.target = 1.4142135f * quarterCos(position) * g;
    right.target = 1.4142135f * quarterSin(position) * g;
    for (int i = 0; i < n; ++i)
    {
        left.current += (left.target - left.current) * left.coefficient;
        right.current += (right.target - right.current) * right.coefficient;
        channels[0][i] *= left.current;
        channels[1][i] *= right.current;
    }
}
} // namespace Tarq::fx
