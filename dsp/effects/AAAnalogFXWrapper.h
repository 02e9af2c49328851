#pragma once

#include "dsp/analog/FX.h"
#include "framework/IEffect.h"

#include <cmath>
#include <new>

namespace Tarq::fx
{
// Turns an analog model into an effect. The tag only tells the instantiations apart.
// Models with delay buffers are allocated by the chain under the engine lock; the others run at once.
template <typename Model, typename Tag> class AAAnalogFXWrapper : public IEffect
{
  public:
    AAAnalogFXWrapper()
    {
        for (int i = 0; i < model.getNumParameters(); ++i)
            model.setParameter(i, model.defaults[i]);
        allocated = !model.needsBuffers();
    }
    ~AAAnalogFXWrapper() override { model.freeBuffers(); }

    bool needsLockToAllocate() noexcept override { return model.needsBuffers(); }

    void allocate() override
    {
        try
        {
            model.allocateBuffers();
            allocated = true;
        }
        catch (const std::bad_alloc&)
        {
            model.freeBuffers(); // without all of its buffers the model never runs
            allocated = false;
        }
    }

    void release() override
    {
        allocated = false;
        model.freeBuffers();
    }

    void reset() noexcept override
    {
        model.setSampleRate(sampleRate);
        if (allocated && model.needsBuffers()) model.clearBuffers();
    }

    std::int32_t getTailSamples() noexcept override { return model.getTailSamples(); }

    void setSampleRate(float rate) noexcept override
    {
        if (!(rate > 0.0f)) return;
        IEffect::setSampleRate(rate);
        model.setSampleRate(rate);
    }

    void skip(int numSamples) noexcept override
    {
        if (allocated) model.skipSamples(numSamples);
    }

    void setParameter(int index, float value) noexcept override
    {
        if (index < 0 || index >= FX<float>::kMaxParameters) return;
        const float stored = model.params[index];
        // A value that is not a number would poison every derived value of the model.
        if (std::isfinite(value)) model.setParameter(index, value);
        if (!(value == stored)) parametersChanged = true;
    }

    float getParameter(int index) noexcept override
    {
        return index >= 0 && index < FX<float>::kMaxParameters ? model.params[index] : 0.0f;
    }

    void process(float** channels, int numSamples) noexcept override
    {
        if (allocated && numSamples > 0) model.process(channels, numSamples);
    }

    Model& getModel() noexcept { return model; }

  private:
    Model model;
};
} // namespace Tarq::fx
