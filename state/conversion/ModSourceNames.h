#pragma once

#include "framework/TolvenTypes.h"

// Readers and rewriters of the modulation-source names stored in the 36-byte slots of the records.
namespace Tarq
{
// A legacy bipolar name ("biLFO1", any case, whole text) becomes its plain name ("LFO1") in the 16-byte
// field, the rest of the field cleared. False, and the field untouched, for any other name.
bool convertBipolarSourceName(char (&source)[16]) noexcept;

// True when one of `count` consecutive 36-byte slots has a source containing "lfo" + (index + 1), case ignored.
bool isLfoModulationSource(int lfoIndex, const void* slots, int count) noexcept;

// An FX-group source name: 0 for "LFO1", 1 for "LFO2" (any case), -1 otherwise.
i32 findFxGroupModSource(const char* name) noexcept;
} // namespace Tarq
