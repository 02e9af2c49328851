#pragma once

#include "dsp/analog/TarqFX.h"

namespace Tarq
{
// Common base of the single-response and band-stop analog filter models.
class VFX_AnalogFilter : public FX<float>
{
  public:
    void setSampleRate(float rate) noexcept override;
};
} // namespace Tarq
