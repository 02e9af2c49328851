#pragma once

#include "dsp/analog/VFX_AnalogFilterModel.h"

namespace Tarq
{
// Two-pole band-pass core; the 24 dB variant adds two low-pass stages above and two high-pass stages below the cutoff.
template <bool Steep> class VFX_AnalogFilterBP : public VFX_AnalogFilterModel<AnalogResponse::BandPass, Steep>
{
};
} // namespace Tarq
