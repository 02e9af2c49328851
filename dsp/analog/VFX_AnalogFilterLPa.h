#pragma once

#include "dsp/analog/VFX_AnalogFilterModel.h"

namespace Tarq
{
// Low-pass half of a band-stop model, placed below the cutoff by the spread; no level bend.
template <bool Steep> class VFX_AnalogFilterLPa : public VFX_AnalogFilterModel<AnalogResponse::LowHalf, Steep>
{
};
} // namespace Tarq
