#pragma once

#include "tools/PresetProcessor.h"

struct ExpansionRunContext;

namespace Tarq::Tools
{
// The per-preset step of an expansion run: reports (or, with optimize, repairs) effects and parts that add
// nothing to the sound, then with optimize makes the sample references self-contained. Error when a sample
// reference cannot be put right; otherwise Unchanged when simulating, else Changed.
Preset_Processor::ProcessResult fixExpansionPreset(const juce::File& file, OS_PRESET& preset,
                                                   ExpansionRunContext& context);
} // namespace Tarq::Tools
