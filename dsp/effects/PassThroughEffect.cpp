/*
 * Stores up to 64 parameter values and flags actual changes, while indices outside the range are
 * ignored or read as zero.
 */
#include "dsp/effects/PassThroughEffect.h"

#include <algorithm>

namespace Tarq::fx
{
PassThroughEffect::PassThroughEffect() noexcept
{
    // Starting at -1 makes a first setting of 0 count as a change.
    std::fill(std::begin(params), std::end(params), -1.0f);
}

void PassThroughEffect::setParameter(int index, float value) noexcept
{
    if (index < 0 || index >= kMaxParameters || params[index] == value) return;
    params[index] = value;
    parametersChanged = true;
}

float PassThroughEffect::getParameter(int index) noexcept
{
    return index >= 0 && index < kMaxParameters ? params[index] : 0.0f;
}
} // namespace Tarq::fx
