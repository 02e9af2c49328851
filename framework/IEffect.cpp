/*
 * Holds the defaults that effects share, mainly for their smoothers, which are borrowed by pointer
 * and must outlive their use here.
 */
#include "framework/IEffect.h"

namespace Tarq
{
void IEffect::setSmoothers(const std::vector<EffectSmoother*>& list)
{
    if (&list != &smoothers)
        smoothers = list;
}

bool IEffect::consumeParametersChanged() noexcept
{
    const bool changed = parametersChanged;
    parametersChanged = false;
    return changed;
}

void IEffect::reset() noexcept
{
    for (auto* s : smoothers)
        s->current = s->target;
}

void IEffect::setSampleRate(float rate)
{
    sampleRate = rate;
    rateRatio = 44100.0f / rate;
    for (auto* s : smoothers)
    {
        s->ratio = rateRatio;
        // At 88200 Hz the ratio of 0.5 halves the coefficient, so a glide takes about the same
        // time.
        s->coefficient = s->baseCoefficient * rateRatio;
    }
}

juce::String IEffect::getParameterText(int, float value)
{
    return juce::String(value, 2);
}
} // namespace Tarq
