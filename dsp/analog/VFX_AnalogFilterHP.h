#pragma once

#include "dsp/analog/VFX_AnalogFilterModel.h"

namespace Tarq
{
// High-pass from the saturated input minus the core's low-pass; one (12 dB) or two (24 dB) one-pole high-pass stages
// steepen the low end.
template <bool Steep> class VFX_AnalogFilterHP : public VFX_AnalogFilterModel<AnalogResponse::HighPass, Steep>
{
};
} // namespace Tarq
