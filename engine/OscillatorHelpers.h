#pragma once

#include "state/records/PresetRecords.h"

#include <array>
#include <vector>

class OS;

// Oscillator-slot helpers of the editing pages that need no widgets.
namespace Tarq::OscillatorHelpers
{
// The record a released slot gets; its name becomes "OSC/".
void setReleasedSlotRecord(OS_PRESET& preset, int slot) noexcept;
// Every slot no enabled layer uses gets the released record and loses its sample data.
void removeUnusedOscillators(OS& engine);

// Where the FM page draws an operator, in grid cells, and which entries it feeds ("A" entry 3 ... "D" entry 0).
struct FMOperatorPlacement
{
    float x = 0.0f, y = 0.0f;
    char feeds[4] = {};
};
// The four placements of algorithm 0..10; empty for any other value.
std::vector<FMOperatorPlacement> getFMAlgorithmLayout(int algorithm);
} // namespace Tarq::OscillatorHelpers
