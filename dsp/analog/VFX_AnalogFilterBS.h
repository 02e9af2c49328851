#pragma once

#include "dsp/analog/VFX_AnalogFilter.h"

namespace Tarq
{
// Band-stop model: a low-pass half below and a high-pass half above the cutoff run side by side on the same
// input and are summed; the third parameter spreads the halves apart, widening the stop band.
template <class LowHalf, class HighHalf> class VFX_AnalogFilterBS : public VFX_AnalogFilter
{
  public:
    VFX_AnalogFilterBS() noexcept { setSampleRate(44100.0f); }

    void setSampleRate(float rate) noexcept override
    {
        sampleRate = low.sampleRate = high.sampleRate = rate;
        invSampleRate = low.invSampleRate = high.invSampleRate = 1.0f / rate;
        low.setParameter(-1, 0.0f);
        high.setParameter(-1, 0.0f);
        setParameter(-1, 0.0f);
    }

    void setParameter(long index, float value) noexcept override
    {
        if (index >= 0 && index < 3) params[index] = value;
        low.setParameter(index, value);
        high.setParameter(index, value);
    }

    void process(float** buffers, long numSamples) noexcept override
    {
        float* left = buffers[0];
        float* right = buffers[1];
        for (long n = 0; n < numSamples; ++n)
        {
            float a[2] = {left[n], right != nullptr ? right[n] : 0.0f};
            float b[2] = {a[0], a[1]};
            low.run(&a[0], &a[1], 1);
            high.run(&b[0], &b[1], 1);
            left[n] = b[0] + a[0];
            if (right != nullptr) right[n] = b[1] + a[1];
        }
    }

    LowHalf low;
    HighHalf high;
};
} // namespace Tarq
