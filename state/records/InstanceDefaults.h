#pragma once

#include "state/records/InstanceRecords.h"

class Preferences;
namespace Tarq
{
class Settings;
}

// Controller numbers of the learnable functions: preset and folder steps, the 34 parameter rows, mod wheel.
void setMidiLearnDefaults(MIDILEARN_PRESET& record) noexcept;

// Fixed start values of every instance record (the preferences adjust some of them later).
void setInstanceDefaults(INSTANCE_PRESET& instance) noexcept;

// The fixed defaults, then the start values the user chose in the preferences and settings.
void setInstanceDefaultsFromPreferences(INSTANCE_PRESET& instance, const Preferences& preferences,
                                        const Tarq::Settings& settings) noexcept;
