#pragma once

#include "state/records/InstanceRecords.h"
#include "state/records/PresetRecords.h"

// One pass over records that came from outside (decoded states, component presets): every field that later
// code uses as an index or a count is clamped to its range (or its "none"), every text field is terminated and
// every float is made finite. Run after each decode and each component-preset load; returns the number of
// fields it had to change.
int sanitizePreset(OS_PRESET& preset) noexcept;
int sanitizeInstance(INSTANCE_PRESET& instance) noexcept;
