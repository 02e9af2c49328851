#pragma once

#include "engine/records/InstanceRecords.h"

// Controller numbers of the learnable functions: preset and folder steps, the 34 parameter rows, mod wheel.
void setMidiLearnDefaults(MIDILEARN_PRESET& record) noexcept;

// Fixed start values of every instance record (the preferences adjust some of them later).
void setInstanceDefaults(INSTANCE_PRESET& instance) noexcept;
