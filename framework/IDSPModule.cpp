/*
 * Supplies the default set-up of a voice module: rate and tuning factors, scratch buffers and
 * lookup of parameters by name.
 */
#include "framework/IDSPModule.h"

#include <algorithm>
#include <iterator>
#include <strings.h>

namespace Tarq
{
bool IDSPModule::init()
{
    setTuning(440.0);
    return initialised;
}

void IDSPModule::setSampleRate(float rate)
{
    sampleRate = rate;
    rateRatio = 44100.0f / rate;
}

// Slices one block into equal buffers, so base must hold kNumBuffers * length floats and stay
// alive while they are used; null clears the pointers.
void IDSPModule::setBuffers(float* base, int length)
{
    for (int k = 0; k < kNumBuffers; ++k)
        buffers[k] = base != nullptr ? base + k * length : nullptr;
}

void IDSPModule::setTuning(double hz)
{
    // Every refresh hands each generator the tuning while the render reads it: only a new tuning is stored.
    const double increment = hz * 2.10673097625e-7, ratio = hz * 0.0022727272727272726;
    if (tuningHz != hz) tuningHz = hz;
    if (noteZeroIncrement != increment) noteZeroIncrement = increment;
    if (tuningRatio != ratio) tuningRatio = ratio;
}

// Ignores case and stops at the first null name, so an override of getParameterName must number
// its names without gaps and end with null.
int IDSPModule::findParameter(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0;; ++i)
    {
        const char* candidate = getParameterName(i);
        if (candidate == nullptr)
            return -1;
        if (::strcasecmp(candidate, name) == 0)
            return i;
    }
}

void ParamBuffer::reset()
{
    std::fill(std::begin(values), std::end(values), 0.0f);
}
} // namespace Tarq
