#pragma once

#include "framework/TolvenTypes.h"

#include <span>

// The keystream that scrambles the chunk streams of component presets (effect, effect rack, trance gate,
// arpeggiator and oscillator files). Scrambling and unscrambling are the same operation.
namespace Tarq::ComponentPresetKeystream
{
struct Triple
{
    u32 seed = 0;
    u32 multiplier = 1;
    u32 addend = 1;
};

// The triple a writer uses for a 16-character header text.
Triple deriveTriple(const char* header16) noexcept;

// Walks the chunk records of the stream from its start until a zero first word or the end of the data; a
// size field that runs past the end stops the walk there, so no byte outside the span is touched.
void apply(std::span<u8> stream, const Triple& triple) noexcept;
} // namespace Tarq::ComponentPresetKeystream
