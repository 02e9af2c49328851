#pragma once

#include "dsp/effects/IEffect.h"

namespace Tarq::fx
{
// Stands in for an effect that is not built yet: keeps its parameters and leaves the audio untouched.
class PassThroughEffect : public IEffect
{
  public:
    static constexpr int kMaxParameters = 64;

    PassThroughEffect() noexcept;

    void allocate() override { allocated = true; }
    void release() override { allocated = false; }
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float**, int) noexcept override {}

  private:
    float params[kMaxParameters];
};
} // namespace Tarq::fx
