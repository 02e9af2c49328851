/*
 * Stores the rate with its inverse, then resets the model through index -1.
 */
#include "dsp/analog/VFX_AnalogFilter.h"

namespace Tarq
{
void VFX_AnalogFilter::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    setParameter(-1, 0.0f);
}
} // namespace Tarq
