#pragma once

#include "dsp/analog/VFX_AnalogFilterModel.h"

namespace Tarq
{
// High-pass half of a band-stop model, placed above the cutoff by the spread; no level bend.
template <bool Steep> class VFX_AnalogFilterHPa : public VFX_AnalogFilterModel<AnalogResponse::HighHalf, Steep>
{
};
} // namespace Tarq
