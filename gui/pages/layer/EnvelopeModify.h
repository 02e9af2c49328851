#pragma once

#include "state/records/LayerRecords.h"

// The envelope page's "Modify" menu: each works in place on the record's points in use (at most 128).
namespace Tarq::EnvelopeModify
{
void half(MULTISTAGE_ENV_PRESET& record) noexcept;
void doubleTime(MULTISTAGE_ENV_PRESET& record) noexcept;
// Times to the nearest x-grid line (ties to even); a grid below 1 counts as 1.
void quantize(MULTISTAGE_ENV_PRESET& record) noexcept;
// Mirrors in time; each segment keeps its shape, so its bend moves to the other end and changes sign.
void invertX(MULTISTAGE_ENV_PRESET& record) noexcept;
void invertY(MULTISTAGE_ENV_PRESET& record) noexcept;
} // namespace Tarq::EnvelopeModify
