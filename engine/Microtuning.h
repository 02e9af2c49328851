#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Tarq
{
// Builds the 128-key pitch table of a ".scl" scale around the reference key; false when the lines hold
// no pitch (the caller then clears the tuning).
bool buildMicrotuningTable(const juce::StringArray& lines, int referenceKey, float table[128]);

// Cents of one ".scl" pitch line: a value with "." is cents, otherwise a ratio ("3/2" or "2").
double scalePitchToCents(const juce::String& line);

// Moves a note to the degree of the scale (mode 1-7 built in, 0 the custom table).
int applyScaleToNote(int note, int root, int mode, const std::int8_t customTable[12]) noexcept;
} // namespace Tarq
