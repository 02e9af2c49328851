#pragma once

#include "dsp/analog/VFX_AnalogFilterModel.h"

namespace Tarq
{
// Two-pole low-pass; the 24 dB variant adds two one-pole low-pass stages just above the cutoff and a softer saturator.
template <bool Steep> class VFX_AnalogFilterLP : public VFX_AnalogFilterModel<AnalogResponse::LowPass, Steep>
{
};
} // namespace Tarq
